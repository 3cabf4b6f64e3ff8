#!/usr/bin/env bash
# Regenerates every data file under Resources/ (or under the directory given as the first argument).
# Textures and sounds need only Python 3; the FBX files need Blender (Debian package "blender").
# Usage: tools/assets/generate.sh [Resources directory] [textures|sounds|models|all]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
resources="$(realpath -m "${1:-$here/../../Resources}")"
what="${2:-all}"

run_blender() {
    # The FBX exporter orders and numbers objects by Python's hash(): fix its seed. One thread keeps
    # Blender's sums (smooth normals) in one order, so the files come out bit for bit the same.
    PYTHONHASHSEED=0 blender -b --factory-startup -t 1 --python "$here/$1" -- "$2" "$resources" 2>&1 |
        grep -E "^(wrote|Error|Traceback)|rror:" || true
    test "${PIPESTATUS[0]}" -eq 0
}

if [ "$what" = all ] || [ "$what" = textures ]; then
    python3 "$here/textures.py" "$resources"
fi
if [ "$what" = all ] || [ "$what" = sounds ]; then
    python3 "$here/sounds.py" "$resources"
fi
if [ "$what" = all ] || [ "$what" = models ]; then
    command -v blender >/dev/null || { echo "blender is needed for the models (apt-get install blender)" >&2; exit 1; }
    # The models name their textures, so the textures come first.
    [ -f "$resources/textures/Lark/lark.png" ] || python3 "$here/textures.py" "$resources"
    run_blender lark.py all
    run_blender props.py all
fi
