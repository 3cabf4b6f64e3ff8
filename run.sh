#!/usr/bin/env bash
# Builds Larkdash and runs it: on the current display, or under Xvfb when there is none.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh run
cmake -S . -B build -G Ninja -DLARKDASH_TESTS=OFF -DLARKDASH_BENCH=OFF >/dev/null
cmake --build build --target larkdash shaders
cd build
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./larkdash
fi
echo "No display: running under Xvfb."
exec xvfb-run -a -s "-screen 0 1280x720x24" ./larkdash
