#!/usr/bin/env bash
# Builds Larkdash with its tests and runs every test; exits non-zero when any fails.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
cmake -S . -B build -G Ninja -DLARKDASH_TESTS=ON -DLARKDASH_BENCH=ON >/dev/null
cmake --build build
cd build
ctest --output-on-failure -j "$(nproc)" "$@"
