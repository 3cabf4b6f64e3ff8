#!/usr/bin/env bash
# The real larkdash executable started from other folders, in a virtual X display: from the source
# tree (whose Resources/ has no compiled shaders) and from an empty folder it uses the data beside
# itself and shows the title screen, then ends with 0 on Alt+F4; so it does from a folder whose
# name is not UTF-8; a folder with a Resources/ of its own is used as it is, so a shader object
# missing there ends start-up with 1 and names the file. The program runs as a copy in a scratch
# folder beside the build's data, so that what it writes where it works (the debug interface's
# imgui.ini) goes with the scratch folder, not into the build.
#
#   working_folder.sh <larkdash executable> <source tree>
#
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail
. "$(dirname "$(realpath "$0")")/virtual_display.sh"
in_virtual_display "xdotool import convert" "$@"
shift
built=$(realpath "$1")
source_tree=$(realpath "$2")
data="$(dirname "$built")/Resources"
export SDL_AUDIODRIVER=dummy

fail() {
  echo "FAILED: $*"
  exit 1
}

menu=$(menu_background "$data/textures/Title/TitleSample.png")

# A copy of the program in the folder, with the build's data beside it; prints its path.
program_in() { # <folder>
  mkdir -p "$1"
  cp "$built" "$1/larkdash"
  ln -s "$data" "$1/Resources"
  echo "$1/larkdash"
}

# Starts the game in the folder and waits up to 30 seconds for its window to show the title's
# background in the bottom-right corner of the 960 x 540 image; then Alt+F4 must end it with 0,
# having written its layout beside itself, where it worked.
reaches_title() { # <program> <folder> <what it is>
  local game=$1 folder=$2 log="$work/game.log" window left top corner=none status=0
  shift 2
  rm -f "$(dirname "$game")/imgui.ini"
  (cd "$folder" && exec "$game") >"$log" 2>&1 &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Larkdash$' | head -n 1) ||
    { cat "$log"; fail "started from $1: no window (exit code $(wait "$pid" || echo $?))"; }
  read -r left top < <(xdotool getwindowgeometry "$window" |
    sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
  for _ in $(seq 1 300); do
    corner=$(screen_pixel $((left + 950)) $((top + 530)))
    [ "$corner" = "$menu" ] && break
    sleep 0.1
  done
  [ "$corner" = "$menu" ] || { cat "$log"; fail "started from $1: no title screen (corner $corner, not $menu)"; }
  xdotool windowfocus --sync "$window" key alt+F4
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || { cat "$log"; fail "started from $1: exit code $status after Alt+F4"; }
  # Every data file was there: nothing named as missing or damaged.
  if grep -qE '^(cannot |Application )' "$log"; then cat "$log"; fail "started from $1: data was missing"; fi
  [ -f "$(dirname "$game")/imgui.ini" ] || fail "started from $1: no imgui.ini written beside the program"
  echo "started from $1: title shown, closed with 0"
}

[ -d "$source_tree/Resources" ] && [ ! -d "$source_tree/Resources/shaders" ] ||
  fail "the source tree's Resources/ is not what this test expects"
# The build's own layout file, if a run of the game left one there: this test leaves it as it is.
build_layout() { cat "$(dirname "$built")/imgui.ini" 2>/dev/null || echo "(none)"; }
layout_before=$(build_layout)
game=$(program_in "$work/program")
reaches_title "$game" "$source_tree" "the source tree"
mkdir "$work/empty"
reaches_title "$game" "$work/empty" "an empty folder"
# Linux names are bytes: the program finds its folder whatever they are.
reaches_title "$(program_in "$work/bad"$'\xff'"name")" "$work/empty" "an empty folder, the program in a folder whose name is not UTF-8"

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
[ "$(build_layout)" = "$layout_before" ] || fail "the build's imgui.ini was written"
