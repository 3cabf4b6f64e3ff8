#!/usr/bin/env bash
# Remakes the README's pictures, docs/title.png and docs/play.png, from the game itself: it builds
# tools/readme_pictures.cpp, which runs the whole game headless (as the end-to-end tests do) and
# writes the images presented on the title screen and on the play screen. Run it after a change
# to how the game looks, and commit the pictures it writes.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh test
cmake -S . -B build -G Ninja -DLARKDASH_TESTS=ON >/dev/null
cmake --build build --target readme_pictures
mkdir -p docs
# No display and no sound device are needed: like every test program it asks to run headless
# (LARKDASH_HEADLESS=1), and the game draws on the CPU into an unseen window.
(cd build && SDL_AUDIODRIVER=dummy LARKDASH_PICTURES_DIR="$PWD/../docs" tests/readme_pictures)
