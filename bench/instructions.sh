#!/bin/sh
# Counts CPU instructions with callgrind: unlike time, the count does not drift
# with the load of the machine. Each figure counts two runs of a program that
# differ only in the amount of work (N and 2N frames), so start-up and exit
# cancel out, and prints the difference per unit of work.
#
# Every path is measured on the sample answer and on the real-looking frames
# (frames/RealLookingFrames.h: dates, text values, manufacturer data,
# warnings). The script fails when a figure is over its budget, or when a run
# fails; the figures are printed either way.
#
# Usage: bench/instructions.sh [BUILD]
#   BUILD: a Release build with ZORVIK_BUILD_BENCH=ON (default build-release);
#   `make instructions` makes it and installs valgrind first.
#
# To add a figure: count the two runs with `instructions`, then `report` them.
set -eu

build=${1:-build-release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
over=0

# instructions COMMAND...: the instructions that COMMAND executes.
instructions() {
  if ! valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" >/dev/null 2>"$work/valgrind.log"; then
    cat "$work/valgrind.log" >&2
    echo "instructions.sh: failed: $*" >&2
    exit 1
  fi
  sed -n 's/^summary: //p' "$work/callgrind.out"
}

# report LABEL UNIT UNITS FEW MANY [BUDGET]: prints (MANY - FEW) / UNITS, the
# instructions of one UNIT, and whether that is within BUDGET.
report() {
  per_unit=$((($5 - $4) / $3))
  if [ -n "${6:-}" ] && [ "$per_unit" -gt "$6" ]; then
    echo "$1: $per_unit instructions per $2 -- OVER the budget of $6"
    over=1
  else
    echo "$1: $per_unit instructions per $2${6:+ (budget $6)}"
  fi
}

# The set of real-looking frames has 72 frames: counts that are multiples of
# it take every frame equally often.
frames=720

# The decoder as callers use it: a fresh TMbusHelper per frame, construction included.
# 5,000: records of a few hundred bytes whose byte lists take the heap only
# when long, in a list sized for the frame and allocated for each decoder,
# cost about 780 instructions more than records of 1,288 bytes that held every
# list in place in a list recycled between decoders (4,123): the allocation
# and its release are some 260 of them, the lists' test of where their bytes
# lie the rest.
for set in sample real; do
  arg=$([ "$set" = real ] && echo real || true)
  few=$(instructions "$build/bench/decoder_calls" "$frames" $arg)
  many=$(instructions "$build/bench/decoder_calls" "$((2 * frames))" $arg)
  report "AnswerFromSlave, $set" frame "$frames" "$few" "$many" 5000
done

# The command line end to end: reading lines, hex, decoding, the format, writing.
# Warnings go to standard error, as they would in a batch run.
for set in sample real; do
  "$build/bench/frame_lines" "$frames" "$set" > "$work/few.txt"
  "$build/bench/frame_lines" "$((2 * frames))" "$set" > "$work/many.txt"
  # JSON without the field map is a record document like the other formats:
  # some 7,400 bytes and 16 records of 33 members each for the sample, of
  # which the writing is some 21,000 instructions and reading and decoding
  # the dump 7,000 (the aim of 20,000 is not reached: each member is already
  # one check for room and a copy of its name). With --fields it carries the
  # map that explains every byte (some 11,200 bytes of the sample's 17,450):
  # the decoder's walk that names and explains the fields is some 12,500 more
  # and writing its 75 fields some 14,400; the meanings of single bytes
  # are written when the first is asked for and kept as strings, some 900
  # more than when they were worked out while compiling. Explain writes the same map
  # for people in one walk: some 9,000 bytes and 77 lines a frame, each
  # field's name and meaning kept once until the columns' widths are known,
  # then every line laid out in blanks and its cells written at their columns
  # through the run's cursor, its hex straight from the frame's bytes (78,500
  # while its cells went through std::string appends and a meaning quoting
  # the frame through QString; 916,000 when its lines were built as QString).
  # Of its 49,000, reading and decoding the dump are some 7,000 and the
  # decoder's walk that names and explains the fields some 12,500; the rest
  # is a name and a meaning kept for each of 75 fields (some 13,300) and the
  # lines laid out and written. Each name comes with the columns it takes,
  # counted while compiling: counting them a byte at a time for every field
  # cost some 6,000 (54,800).
  # Text writes its numbers in the regional settings through the decoder's
  # writer of short decimals, the one the JSON takes too: some 1,100
  # instructions a frame more than a writer of its own (40,400). It counts
  # its cells' widths a byte at a time, some 550 more than eight bytes at a
  # time with bit tricks (41,500).
  for case in "-f json:30000" "-f json --fields:57000" "-f explain:50000" "-f tsv:30000" "-f text:43000"; do
    options=${case%:*}
    few=$(instructions "$build/cli/zorvik-decode" --lines $options "$work/few.txt")
    many=$(instructions "$build/cli/zorvik-decode" --lines $options "$work/many.txt")
    report "zorvik-decode --lines $options, $set" frame "$frames" "$few" "$many" "${case##*:}"
    [ "$options" = "-f tsv" ] && lines_tsv=$per_unit
  done
  # --find reads the same lines as a log: its token reader classes each
  # character once and reads a run of two-digit tokens in a loop of its own,
  # each with its separator at once, some 9 instructions a byte where the dump
  # reader spends 7, and an accepted frame's ID comes from its decoder. What a
  # found frame costs beyond that (its bytes and place handed over, the byte,
  # time and ID columns) leaves --find at most 3,000 instructions above
  # reading one dump a line (2,150 for the sample; 3,100 while each token
  # was read apart, 17,000 while the reader spent 40 a byte and the header
  # was read again for the ID).
  few=$(instructions "$build/cli/zorvik-decode" --find -f tsv "$work/few.txt")
  many=$(instructions "$build/cli/zorvik-decode" --find -f tsv "$work/many.txt")
  report "zorvik-decode --find -f tsv, $set" frame "$frames" "$few" "$many" "$((lines_tsv + 3000))"
done

# Memory: a record, a decoder holding the sample answer, and the peak of a
# batch of 100,000 lines, which must not grow with the batch.
status=0
"$build/bench/decoder_memory" || status=$?
[ "$status" -eq 0 ] || over=1
"$build/bench/frame_lines" 100000 real > "$work/batch.txt"
peak=$(/usr/bin/time -f %M "$build/cli/zorvik-decode" --lines -f json "$work/batch.txt" 2>&1 >/dev/null | tail -n 1)
if [ "$peak" -gt 16384 ]; then
  echo "zorvik-decode --lines -f json, 100,000 lines: peak $peak KiB -- OVER the budget of 16384"
  over=1
else
  echo "zorvik-decode --lines -f json, 100,000 lines: peak $peak KiB (budget 16384)"
fi

# The window: «Анализ» on the 261-byte frame of 80 records, with the repaint
# (window_timings runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise).
# 26,500,000: the press itself is some 5,600,000; the window it repaints grew
# a filter bar over the list of frames and the «История» tab (23,900,000 before).
if [ -x "$build/bench/window_timings" ]; then
  presses=20
  few=$(instructions "$build/bench/window_timings" --analyses "$presses")
  many=$(instructions "$build/bench/window_timings" --analyses "$((2 * presses))")
  report "«Анализ» in the window, 261-byte frame" press "$presses" "$few" "$many" 26500000
  # Start-up is a time, not a count: it is held here so that this check
  # fails on it too (window_timings exits 2 when it is over its budget).
  status=0
  "$build/bench/window_timings" --start-up || status=$?
  if [ "$status" -eq 2 ]; then
    over=1
  elif [ "$status" -ne 0 ]; then
    echo "instructions.sh: the window did not start" >&2
    exit 1
  fi
fi

if [ "$over" -ne 0 ]; then
  echo "instructions.sh: a figure is over its budget" >&2
  exit 1
fi
