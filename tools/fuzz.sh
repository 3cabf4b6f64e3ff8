#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each from the committed seeds.
#   tools/fuzz.sh             the check the test command runs: a fixed seed and a fixed number of
#                             inputs per target from a fresh corpus, so every run (CI included)
#                             tries the same inputs, within a minute per target at most
#   tools/fuzz.sh SECONDS     exploration: random seed, SECONDS per target, the corpus kept in
#                             build-fuzz/corpus between runs
# A crash, a leak or undefined behaviour stops the run and leaves its input in build-fuzz/; once
# fixed, keep it in tests/fuzz/regressions/<kind>/.
set -euo pipefail
cd "$(dirname "$0")/.."
explore=${1:-}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLARKDASH_FUZZ=ON -DLARKDASH_TESTS=OFF -DLARKDASH_BENCH=OFF >/dev/null
# target:inputs for the check, sized to take about half a minute each here.
checks=(wav_reader:3000000 png_loader:1500000 tga_loader:60000 fbx_import:2000)
targets=()
for check in "${checks[@]}"; do targets+=("fuzz_${check%%:*}"); done
cmake --build build-fuzz --target "${targets[@]}"
# Third-party leaks (Assimp giving up on a broken file) are not ours to fix; ours still fail.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
# Scratch files of the targets stay in the fuzzing folder, and go when it is done.
export TMPDIR=$PWD/build-fuzz/scratch
mkdir -p "$TMPDIR"
trap 'rm -rf "$TMPDIR"' EXIT
for check in "${checks[@]}"; do
  target=${check%%:*}
  runs=${check##*:}
  kind=${target%%_*}
  fuzzer=build-fuzz/tests/fuzz/fuzz_$target
  regressions=tests/fuzz/regressions/$kind
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    # Each was refused cheaply once mended: a tight memory limit keeps it so.
    "$fuzzer" -rss_limit_mb=400 "$regressions"/*
  fi
  corpus=build-fuzz/corpus/$kind
  if [ -n "$explore" ]; then
    limits=(-max_total_time="$explore")
  else
    rm -rf "$corpus"
    limits=(-seed=1 -runs="$runs" -max_total_time=60)
  fi
  mkdir -p "$corpus"
  echo "Fuzzing $target"
  "$fuzzer" "${limits[@]}" -rss_limit_mb=2048 -timeout=10 -artifact_prefix=build-fuzz/ \
    -print_final_stats=0 "$corpus" "tests/fuzz/corpus/$kind" 2>&1 | grep -E "^Done|ERROR|SUMMARY|Test unit written"
done
