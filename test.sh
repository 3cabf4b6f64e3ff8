#!/usr/bin/env bash
# Builds Larkdash with its tests and runs every test; exits non-zero when any fails, or when the
# tests leave something behind (see tools/run-tests.sh).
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

# The tests' temporary files (their scratch folders are made in $TMPDIR) go in a folder of this
# run's own, so that what they leave is told apart from a developer's other runs. It goes at the end
# when the tests left it empty; otherwise it stays for a look (a failed test may have put a picture
# there).
test_tmp=$(mktemp -d "${TMPDIR:-/tmp}/larkdash-run-XXXXXX")
trap 'rmdir "$test_tmp" 2>/dev/null || echo "test.sh: what the tests left is kept in $test_tmp"' EXIT

cmake -S . -B build -G Ninja -DLARKDASH_TESTS=ON -DLARKDASH_BENCH=ON >/dev/null
cmake --build build
tools/run-tests.sh build "$test_tmp" "$@"
[ "$quick" = 1 ] && exit 0

echo "== Sanitizer build"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLARKDASH_SANITIZE=ON \
  -DLARKDASH_TESTS=ON -DLARKDASH_BENCH=OFF >/dev/null
cmake --build build-sanitize
# The test that drives the real executable under Xvfb measures the shipped build, not this one.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  tools/run-tests.sh build-sanitize "$test_tmp" -LE xvfb "$@"

echo "== Fuzzing"
tools/fuzz.sh
# Its scratch folder goes with it, whatever the fuzzers wrote there.
if [ -e build-fuzz/scratch ]; then
  echo "test.sh: the fuzzers left build-fuzz/scratch behind"
  exit 1
fi
