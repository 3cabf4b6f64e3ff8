#!/usr/bin/env bash
# The real larkdash executable started from other folders, in a virtual X display: from the source
# tree (whose Resources/ has no compiled shaders) and from an empty folder it uses the data beside
# itself and shows the title screen, then ends with 0 on Alt+F4; a folder with a Resources/ of its
# own is used as it is, so a shader object missing there ends start-up with 1 and names the file.
#
#   working_folder.sh <larkdash executable> <source tree>
#
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail
. "$(dirname "$(realpath "$0")")/virtual_display.sh"
in_virtual_display "xdotool import convert" "$@"
shift
game=$(realpath "$1")
source_tree=$(realpath "$2")
data="$(dirname "$game")/Resources"
export SDL_AUDIODRIVER=dummy

fail() {
  echo "FAILED: $*"
  exit 1
}

menu=$(menu_background "$data/textures/Title/TitleSample.png")

# Starts the game in the folder and waits up to 30 seconds for its window to show the title's
# background in the bottom-right corner of the 960 x 540 image; then Alt+F4 must end it with 0.
reaches_title() { # <folder> <what it is>
  local folder=$1 log="$work/game.log" window left top corner=none status=0
  (cd "$folder" && exec "$game") >"$log" 2>&1 &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Larkdash$' | head -n 1) ||
    { cat "$log"; fail "started from $2: no window (exit code $(wait "$pid" || echo $?))"; }
  read -r left top < <(xdotool getwindowgeometry "$window" |
    sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
  for _ in $(seq 1 300); do
    corner=$(screen_pixel $((left + 950)) $((top + 530)))
    [ "$corner" = "$menu" ] && break
    sleep 0.1
  done
  [ "$corner" = "$menu" ] || { cat "$log"; fail "started from $2: no title screen (corner $corner, not $menu)"; }
  xdotool windowfocus --sync "$window" key alt+F4
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || { cat "$log"; fail "started from $2: exit code $status after Alt+F4"; }
  # Every data file was there: nothing named as missing or damaged.
  if grep -qE '^(cannot |Application )' "$log"; then cat "$log"; fail "started from $2: data was missing"; fi
  echo "started from $2: title shown, closed with 0"
}

[ -d "$source_tree/Resources" ] && [ ! -d "$source_tree/Resources/shaders" ] ||
  fail "the source tree's Resources/ is not what this test expects"
reaches_title "$source_tree" "the source tree"
mkdir "$work/empty"
reaches_title "$work/empty" "an empty folder"

# A folder with its own data, one shader object short: that folder is the one read.
own="$work/own"
mkdir -p "$own/Resources/shaders"
for folder in fbx textures sounds; do ln -s "$data/$folder" "$own/Resources/$folder"; done
for shader in "$data"/shaders/*.cso; do
  [ "$(basename "$shader")" = SpriteVertexShader.cso ] || ln -s "$shader" "$own/Resources/shaders/"
done
status=0
(cd "$own" && exec timeout 60 "$game") >"$work/own.log" 2>&1 || status=$?
expected="Application hit a problem: Unknown exception: cannot open Resources/shaders/SpriteVertexShader.cso (no such file)
Terminating."
[ "$status" -eq 1 ] || { cat "$work/own.log"; fail "with its own Resources/: exit code $status, not 1"; }
[ "$(cat "$work/own.log")" = "$expected" ] ||
  fail "with its own Resources/: the game said
$(cat "$work/own.log")
instead of
$expected"
echo "started from a folder with its own Resources/: that one used, the missing shader named, exit code 1"
