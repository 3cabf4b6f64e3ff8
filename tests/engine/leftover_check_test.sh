#!/usr/bin/env bash
# The check test.sh runs the tests under, on a fake build with a fake ctest: a run that leaves
# nothing passes silently; each kind of leftover fails the run and is named in its own line; a
# failing ctest fails the run with its exit code.
#   leftover_check_test.sh <path of run-tests.sh>
set -euo pipefail
check=${1:?usage: leftover_check_test.sh <path of run-tests.sh>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Whatever goes astray (a fake ctest started elsewhere, or without its TMPDIR) lands in here, not
# in the real build or the real run's temporary folder.
cd "$work"
export TMPDIR=$work
build=$work/build
tmp=$work/tmp
fail=0

# run_case <name> <imgui.ini before, or absent> <what the fake ctest does> <exit code> [<line>...]:
# the check, run on a fresh build and temporary folder, ends with that code and prints those lines.
run_case() {
  local name=$1 before=$2 action=$3 status=$4 out want got=0
  shift 4
  rm -rf "$build" "$tmp"
  mkdir "$build" "$tmp"
  [ "$before" = absent ] || echo "$before" > "$build/imgui.ini"
  # The fake ctest refuses unless the run's own arguments reach it.
  printf '%s\n' '#!/bin/sh' \
    'case "$*" in *" -L engine") ;; *) echo "ctest was given: $*"; exit 9 ;; esac' \
    "$action" > "$work/ctest"
  chmod +x "$work/ctest"
  out=$(CTEST=$work/ctest "$check" "$build" "$tmp" -L engine 2>&1) || got=$?
  want=$(printf '%s\n' "$@")
  if [ "$got" != "$status" ] || [ "$out" != "$want" ]; then
    echo "FAIL: $name: exit code $got (wanted $status), printed:"
    echo "$out"
    [ -z "$want" ] || { echo "wanted:"; echo "$want"; }
    fail=1
  fi
}

run_case 'a run that leaves nothing' absent 'true' 0
run_case 'a run that leaves imgui.ini as it was' '[Window][Debug]' 'true' 0
run_case 'a run that leaves a file' absent 'touch "$TMPDIR/stray"' 1 \
  "test.sh: the tests left $tmp/stray behind"
run_case 'a run that leaves a folder' absent 'mkdir -p "$TMPDIR/scratch/inner"' 1 \
  "test.sh: the tests left $tmp/scratch behind"
run_case 'a run that creates imgui.ini' absent 'echo "[Window][Debug]" > imgui.ini' 1 \
  "test.sh: the tests left $build/imgui.ini behind"
run_case 'a run that changes imgui.ini' '[Window][Debug]' 'echo "[Window][Other]" > imgui.ini' 1 \
  "test.sh: the tests changed $build/imgui.ini"
run_case 'a run that removes imgui.ini' '[Window][Debug]' 'rm imgui.ini' 1 \
  "test.sh: the tests removed $build/imgui.ini"
run_case 'a run that leaves a file and changes imgui.ini' '[Window][Debug]' \
  'touch "$TMPDIR/stray"; echo "[Window][Other]" > imgui.ini' 1 \
  "test.sh: the tests left $tmp/stray behind" "test.sh: the tests changed $build/imgui.ini"
run_case 'a failing ctest' absent 'exit 8' 8
exit "$fail"
