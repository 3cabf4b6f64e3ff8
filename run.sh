#!/usr/bin/env bash
# Builds Larkdash and runs it: on the current display, or under Xvfb when there is none.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh run
# A fresh build tree leaves the tests out (their packages may be missing); one that ./test.sh
# configured keeps its settings.
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build >/dev/null
else
  cmake -S . -B build -G Ninja -DLARKDASH_TESTS=OFF -DLARKDASH_BENCH=OFF >/dev/null
fi
cmake --build build --target larkdash shaders
cd build
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./larkdash
fi
echo "No display: running under Xvfb."
exec xvfb-run -a -s "-screen 0 1280x720x24" ./larkdash
