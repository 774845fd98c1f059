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
# 4,150: reading records as EN 13757-3 writes them (idle fillers skipped, integers
# signed, every DIFE read, the length byte's coding) costs the sample's 16 records
# about 8 instructions each over the 3,956 of the decoder that misread them.
for set in sample real; do
  arg=$([ "$set" = real ] && echo real || true)
  few=$(instructions "$build/bench/decoder_calls" "$frames" $arg)
  many=$(instructions "$build/bench/decoder_calls" "$((2 * frames))" $arg)
  report "AnswerFromSlave, $set" frame "$frames" "$few" "$many" 4150
done

# The command line end to end: reading lines, hex, decoding, the format, writing.
# Warnings go to standard error, as they would in a batch run.
for set in sample real; do
  "$build/bench/frame_lines" "$frames" "$set" > "$work/few.txt"
  "$build/bench/frame_lines" "$((2 * frames))" "$set" > "$work/many.txt"
  # JSON: 20,000 for the record document, as for the other formats, plus
  # about 3 per byte of its "fields" (the field map that explains every
  # byte): the sample's object holds some 6,200 bytes of record document and
  # 11,200 of fields, so 20,000 + 3 * 11,200 = 53,600. The real-looking
  # frames carry fewer fields (8,000 bytes a frame) and are held to the same.
  # 54,500: the records' standard readings fit in the 54,000 this was, but a
  # frame refused in its records now lists them too, and with that second path
  # through the field map GCC no longer inlines a record's fields (+450).
  for format_budget in json:54500 tsv:30000 text:40000; do
    format=${format_budget%:*}
    few=$(instructions "$build/cli/zorvik-decode" --lines --format "$format" "$work/few.txt")
    many=$(instructions "$build/cli/zorvik-decode" --lines --format "$format" "$work/many.txt")
    report "zorvik-decode --lines -f $format, $set" frame "$frames" "$few" "$many" "${format_budget#*:}"
  done
done

# The window: «Анализ» on the 261-byte frame of 80 records, with the repaint
# (window_timings runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise).
if [ -x "$build/bench/window_timings" ]; then
  presses=20
  few=$(instructions "$build/bench/window_timings" --analyses "$presses")
  many=$(instructions "$build/bench/window_timings" --analyses "$((2 * presses))")
  report "«Анализ» in the window, 261-byte frame" press "$presses" "$few" "$many" 25000000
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
