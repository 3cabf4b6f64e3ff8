#!/usr/bin/env bash
# The layer check on small trees of its own: a tree whose includes all run downwards, in every
# form, passes silently; one include running back up, in any form, fails and is named.
#   layer_check_test.sh <path of check-layers.sh>
set -euo pipefail
check=${1:?usage: layer_check_test.sh <path of check-layers.sh>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# write <file> <line>...: the file with those lines, its folders made.
write() {
  local file=$1
  shift
  mkdir -p "$(dirname "$file")"
  printf '%s\n' "$@" > "$file"
}

clean=$work/clean
write "$clean/platform/include/windows.h" '#pragma once'
write "$clean/platform/unimplemented.h" '#pragma once'
write "$clean/platform/d3d12/device.h" '#pragma once' '#include "../unimplemented.h"'
write "$clean/platform/d3d12/device.cpp" '#include "device.h"' '#include "unimplemented.h"' \
  '#include "d3d12/device.h"' '#include <windows.h>' '#include <vector>'
write "$clean/engine/Engine.h" '#pragma once' '#include <windows.h>'
write "$clean/engine/Shared.h" '#pragma once'
write "$clean/engine/sub/Deep.cpp" '#include "../Engine.h"' '#include "engine/Engine.h"' \
  '#include <engine/Engine.h>' '#include "Shared.h"' '  #  include "platform/d3d12/device.h"'
write "$clean/models/Model.h" '#pragma once' '#include "../engine/Engine.h"' '#include <engine/Engine.h>'
write "$clean/rendering/Render.h" '#pragma once' '#include "../models/Model.h"' '#include "models/../engine/Engine.h"'
write "$clean/game/Game.h" '#pragma once' '#include <rendering/Render.h>' '#include "Shared.h"'
write "$clean/game/Shared.h" '#pragma once'
write "$clean/game/main.cpp" '#include "Game.h"' '#include "game/Game.h"' '#include "Render.h"' \
  '// #include "nothing/above.h"'

fail=0
out=$("$check" "$clean" 2>&1) || { echo "FAIL: the clean tree was refused:"; echo "$out"; fail=1; }
[ -z "$out" ] || [ "$fail" = 1 ] || { echo "FAIL: the clean tree printed:"; echo "$out"; fail=1; }

# Each case: the file given one more line, and the layer that line reaches.
cases=(
  'engine/Bad.cpp|#include "game/Game.h"|game'
  'engine/Bad.cpp|# include  "rendering/Render.h"|rendering'
  'models/Bad.cpp|#include "../game/Game.h"|game'
  'engine/sub/Bad.cpp|#include "../../rendering/Render.h"|rendering'
  'models/Bad.cpp|#include "engine/../game/Game.h"|game'
  'platform/d3d12/Bad.cpp|#include <engine/Engine.h>|engine'
  'rendering/Bad.h|#include <game/Game.h>|game'
  'engine/Bad.cpp|#include "Render.h"|rendering'
  'models/Bad.cpp|#include <Game.h>|game'
)
for row in "${cases[@]}"; do
  IFS='|' read -r file line reached <<< "$row"
  tree=$work/case
  rm -rf "$tree"
  cp -r "$clean" "$tree"
  printf '%s\n' '#pragma once' "$line" >> "$tree/$file"
  own=${file%%/*}
  if out=$("$check" "$tree" 2>&1); then
    echo "FAIL: $file with '$line' passed"
    fail=1
  elif ! grep -qF "$file:2: $own includes $reached: $line" <<< "$out"; then
    echo "FAIL: $file with '$line' was refused without naming it:"
    echo "$out"
    fail=1
  fi
done
exit "$fail"
