#!/bin/sh
# Four screenshots of the window under a virtual display, for checking its
# look by eye: at start, after «Анализ» (Ctrl+Enter in the dump), with
# record 12 selected, its bytes lit in the dump, and after a frame without its
# stop byte was rejected, the sample's header greyed as the previous frame's.
# Usage: scripts/screenshots.sh [DIR]
set -eu
dir=${1:-/tmp}
here=$(dirname "$0")
sh "$here/install-packages.sh" xvfb xauth imagemagick xdotool
make -C "$here/.." build >/dev/null

# The window has no window manager to focus it: a click into the dump does.
export ZORVIK=$(cd "$here/.." && pwd)/build/app/zorvik DIR=$dir
xvfb-run -a -s '-screen 0 1280x800x24' sh -c '
  "$ZORVIK" & app=$!
  sleep 3; import -window root "$DIR/zorvik-start.png"
  xdotool mousemove 640 190 click 1 key ctrl+Return
  sleep 1; import -window root "$DIR/zorvik-analysed.png"
  xdotool key Tab Tab Tab Tab
  for i in 1 2 3 4 5 6 7 8 9 10 11; do xdotool key Down; done
  sleep 1; import -window root "$DIR/zorvik-record12.png"
  xdotool mousemove 640 190 click 1 key ctrl+End BackSpace BackSpace ctrl+Return
  sleep 1; import -window root "$DIR/zorvik-rejected.png"
  xdotool key Return
  kill $app'
ls "$dir"/zorvik-*.png
