#!/bin/sh
# Counts CPU instructions with callgrind: unlike time, the count does not drift
# with the load of the machine. Each figure counts two runs of a program that
# differ only in the amount of work, so start-up and exit cancel out, and
# prints the difference per unit of work. A figure over its budget is printed
# as such; only a run that fails makes the script fail, since it measures and
# does not judge.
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
  else
    echo "$1: $per_unit instructions per $2${6:+ (budget $6)}"
  fi
}

# The decoder as callers use it: a fresh TMbusHelper per frame, construction included.
calls=1000
few=$(instructions "$build/bench/decoder_calls" "$calls")
many=$(instructions "$build/bench/decoder_calls" "$((2 * calls))")
report "AnswerFromSlave on the sample answer" call "$calls" "$few" "$many" 5700

# The command line end to end: reading lines, hex, decoding, JSON, writing.
# The sample answer on every line of a file, once 10,000 and once 20,000 lines.
frames=10000
sample_line=$(tr -d '\r\n' < "$(dirname "$0")/../tests/fixtures/sample.txt")
repeat_line() { awk -v n="$1" -v line="$sample_line" 'BEGIN { for (k = 0; k < n; ++k) print line }'; }
repeat_line "$frames" > "$work/few.txt"
repeat_line "$((2 * frames))" > "$work/many.txt"
few=$(instructions "$build/cli/zorvik-decode" --lines --format json "$work/few.txt")
many=$(instructions "$build/cli/zorvik-decode" --lines --format json "$work/many.txt")
report "zorvik-decode --lines --format json on the sample" frame "$frames" "$few" "$many" 15000
