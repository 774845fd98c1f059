#!/bin/sh
# Counts CPU instructions with callgrind: unlike time, the count does not drift
# with the load of the machine. Each figure counts two runs of a program that
# differ only in the amount of work, so start-up and exit cancel out, and
# prints the difference per unit of work.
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
# instructions of one UNIT, and fails when that is above BUDGET.
report() {
  per_unit=$((($5 - $4) / $3))
  if [ -n "${6:-}" ] && [ "$per_unit" -gt "$6" ]; then
    echo "$1: $per_unit instructions per $2 (OVER the budget of $6)"
    return 1
  fi
  echo "$1: $per_unit instructions per $2${6:+ (budget $6)}"
}

# The decoder as callers use it: a fresh TMbusHelper per frame, construction included.
calls=1000
few=$(instructions "$build/bench/decoder_calls" "$calls")
many=$(instructions "$build/bench/decoder_calls" "$((2 * calls))")
report "AnswerFromSlave on the sample answer" call "$calls" "$few" "$many" 5700
