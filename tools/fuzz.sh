#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time from the committed seeds.
# Usage: tools/fuzz.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLARKDASH_FUZZ=ON -DLARKDASH_TESTS=OFF -DLARKDASH_BENCH=OFF >/dev/null
targets=(wav_reader png_loader tga_loader fbx_import)
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"
# Third-party leaks (Assimp giving up on a broken file) are not ours to fix; ours still fail.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
for target in "${targets[@]}"; do
  kind=${target%%_*}
  corpus=build-fuzz/corpus/$kind
  mkdir -p "$corpus"
  echo "Fuzzing $target for ${seconds}s"
  # Inputs that once crashed are replayed first; a new crash leaves its input in build-fuzz/.
  regressions=tests/fuzz/regressions/$kind
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    "build-fuzz/tests/fuzz/fuzz_$target" "$regressions"/*
  fi
  "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix=build-fuzz/ -print_final_stats=0 "$corpus" "tests/fuzz/corpus/$kind" 2>&1 | tail -n 3
done
