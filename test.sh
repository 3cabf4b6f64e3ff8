#!/usr/bin/env bash
# Builds Larkdash with its tests and runs every test; exits non-zero when any fails, or when the
# tests leave something behind (see run_tests).
#   ./test.sh            the tests, then the same tests in a sanitizer build (address and undefined
#                        behaviour), then each fuzzer for a bounded time
#   ./test.sh --quick    the tests only
# Any other arguments go to ctest (for example -L engine).
set -euo pipefail
cd "$(dirname "$0")"
quick=0
if [ "${1:-}" = --quick ]; then
  quick=1
  shift
fi
tools/install-deps.sh test
tools/check-layers.sh
jobs=$(nproc)

# The tests' temporary files (their scratch folders are made in $TMPDIR) go in a folder of this
# run's own, so that what they leave is told apart from a developer's other runs. It goes at the end
# when the tests left it empty; otherwise it stays for a look (a failed test may have put a picture
# there).
test_tmp=$(mktemp -d "${TMPDIR:-/tmp}/larkdash-run-XXXXXX")
trap 'rmdir "$test_tmp" 2>/dev/null || echo "test.sh: what the tests left is kept in $test_tmp"' EXIT

fingerprint() { # <file>: its checksum, or "absent"
  if [ -e "$1" ]; then sha256sum <"$1"; else echo absent; fi
}

# Runs the tests of one build, then fails, with a line for each, when they left anything behind:
# anything in their temporary folder, or a change to the build's imgui.ini, which the game writes
# where it works (tests work in scratch folders, so the build's stays as it was, or absent).
run_tests() { # <build folder> <ctest arguments...>
  local build=$1 layout left
  shift
  layout=$(fingerprint "$build/imgui.ini")
  (cd "$build" && TMPDIR=$test_tmp ctest --output-on-failure -j "$jobs" "$@")
  left=$(find "$test_tmp" -mindepth 1 -maxdepth 1 -printf 'test.sh: the tests left %p behind\n')
  [ -z "$left" ] || echo "$left"
  case "$layout:$(fingerprint "$build/imgui.ini")" in
    "$layout:$layout") ;;
    absent:*) left=1; echo "test.sh: the tests left $build/imgui.ini behind" ;;
    *:absent) left=1; echo "test.sh: the tests removed $build/imgui.ini" ;;
    *) left=1; echo "test.sh: the tests changed $build/imgui.ini" ;;
  esac
  [ -z "$left" ] || exit 1
}

cmake -S . -B build -G Ninja -DLARKDASH_TESTS=ON -DLARKDASH_BENCH=ON >/dev/null
cmake --build build
run_tests build "$@"
[ "$quick" = 1 ] && exit 0

echo "== Sanitizer build"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLARKDASH_SANITIZE=ON \
  -DLARKDASH_TESTS=ON -DLARKDASH_BENCH=OFF >/dev/null
cmake --build build-sanitize
# The test that drives the real executable under Xvfb measures the shipped build, not this one.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  run_tests build-sanitize -LE xvfb "$@"

echo "== Fuzzing"
tools/fuzz.sh
# Its scratch folder goes with it, whatever the fuzzers wrote there.
if [ -e build-fuzz/scratch ]; then
  echo "test.sh: the fuzzers left build-fuzz/scratch behind"
  exit 1
fi
