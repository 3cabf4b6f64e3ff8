#!/usr/bin/env bash
# Builds Larkdash with its tests and runs every test; exits non-zero when any fails.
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

cmake -S . -B build -G Ninja -DLARKDASH_TESTS=ON -DLARKDASH_BENCH=ON >/dev/null
cmake --build build
(cd build && ctest --output-on-failure -j "$jobs" "$@")
[ "$quick" = 1 ] && exit 0

echo "== Sanitizer build"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLARKDASH_SANITIZE=ON \
  -DLARKDASH_TESTS=ON -DLARKDASH_BENCH=OFF >/dev/null
cmake --build build-sanitize
# The test that drives the real executable under Xvfb measures the shipped build, not this one.
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/../tests/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs" -LE xvfb "$@")

echo "== Fuzzing"
tools/fuzz.sh
