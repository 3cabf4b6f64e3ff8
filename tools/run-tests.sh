#!/usr/bin/env bash
# Runs the tests of one build, then fails, with a line for each, when they left anything behind:
# anything in their temporary folder, or a change to the build's imgui.ini, which the game writes
# where it works (tests work in scratch folders, so the build's stays as it was, or absent).
#   tools/run-tests.sh <build folder> <temporary folder> [ctest arguments...]
# The temporary folder becomes the tests' TMPDIR (their scratch folders are made there); the caller
# makes it, empty, and removes it. CTEST names the ctest to run (default ctest), so that a test can
# stand in its own. A failing ctest ends the run with its exit code. The lines are test.sh's, as
# this is the step of it that runs the tests.
set -euo pipefail
usage='usage: run-tests.sh <build folder> <temporary folder> [ctest arguments...]'
build=${1:?$usage}
test_tmp=${2:?$usage}
shift 2

fingerprint() { # <file>: its checksum, or "absent"
  if [ -e "$1" ]; then sha256sum <"$1"; else echo absent; fi
}

layout=$(fingerprint "$build/imgui.ini")
(cd "$build" && TMPDIR=$test_tmp "${CTEST:-ctest}" --output-on-failure -j "$(nproc)" "$@")
left=$(find "$test_tmp" -mindepth 1 -maxdepth 1 -printf 'test.sh: the tests left %p behind\n')
[ -z "$left" ] || echo "$left"
case "$layout:$(fingerprint "$build/imgui.ini")" in
  "$layout:$layout") ;;
  absent:*) left=1; echo "test.sh: the tests left $build/imgui.ini behind" ;;
  *:absent) left=1; echo "test.sh: the tests removed $build/imgui.ini" ;;
  *) left=1; echo "test.sh: the tests changed $build/imgui.ini" ;;
esac
[ -z "$left" ] || exit 1
