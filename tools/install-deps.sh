#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing.
# Usage: tools/install-deps.sh [run|test]
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libvulkan-dev mesa-vulkan-drivers
          glslang-tools glslang-dev spirv-tools directx-headers-dev libimgui-dev libassimp-dev
          libstb-dev libfaudio-dev zlib1g-dev xvfb xauth)
if [ "${1:-run}" = test ]; then
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev vulkan-validationlayers
             xdotool imagemagick python3)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
