#!/bin/sh
# Cross-builds the decoder and its GoogleTest suite for 64-bit Windows with
# MinGW-w64 (the windows-cross preset, in build-windows/) and runs the suite
# under Wine. Usage: scripts/windows-check.sh [JOBS]
#
# Wine runs in a prefix of the build's own (the toolchain file names the same
# one), with no display and nothing on standard input. Its server and services
# start here, before the build, and stay up until the end: a service that a
# test started would hold the test's output open and keep CTest waiting, and
# every test would pay for Wine's start-up.
set -eu
cd "$(dirname "$0")/.."
jobs=${1:-2}

cmake --preset windows-cross --fresh
export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver --kill 2>/dev/null || true # left over from a run that was killed
wineserver --persistent </dev/null >/dev/null 2>&1
trap 'wineserver --kill' EXIT
trap 'exit 130' INT TERM
wine wineboot --init </dev/null >/dev/null 2>&1

cmake --build --preset windows-cross -j "$jobs"
ctest --preset windows-cross -j "$jobs"
