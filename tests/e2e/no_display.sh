#!/usr/bin/env bash
# The real larkdash executable with no display to show its window on. With none named it says so in
# one line on standard error and ends with 1 at once; a display that cannot be opened (X, or Wayland
# when no X display is named) is named in one line, with 1; nothing else is written, on either
# stream. Asked to run headless (LARKDASH_HEADLESS=1) it runs on, unseen, with or without a display.
# It runs in a scratch folder holding the game's data (so that the game stays there), and nothing the
# game writes lands anywhere else.
#
#   no_display.sh <larkdash executable>
set -euo pipefail
game=$(realpath "$1")
work=$(mktemp -d)
pid=
end_of_script() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$work"
}
trap end_of_script EXIT
cd "$work"
ln -s "$(dirname "$game")/Resources" Resources
mkdir runtime
export SDL_AUDIODRIVER=dummy

fail() {
  echo "FAILED: $*"
  exit 1
}

# An X display with no server on this machine: neither its socket nor its lock file is there.
x=93
while [ -e "/tmp/.X11-unix/X$x" ] || [ -e "/tmp/.X$x-lock" ]; do x=$((x + 1)); done
x=":$x"
wayland="larkdash-none-$$"

# The game with only the display settings given (none of the session's).
clean_env=(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u LARKDASH_HEADLESS)
run() { # <settings...> <command...>
  "${clean_env[@]}" "$@"
}

# The game ends with 1 within two seconds, having written the one line expected on standard
# error, nothing on standard output, and no file.
ends_with_line() { # <what> <expected line> <settings...>
  local what=$1 expected=$2 status=0
  shift 2
  run "$@" timeout 2 "$game" >"$work/out.log" 2>"$work/err.log" || status=$?
  [ "$status" -eq 1 ] || { cat "$work/err.log"; fail "$what: exit code $status, not 1 (124: still running after two seconds)"; }
  [ ! -s "$work/out.log" ] || fail "$what: wrote on standard output: $(cat "$work/out.log")"
  printf '%s\n' "$expected" | cmp -s - "$work/err.log" ||
    fail "$what: the game said
$(cat "$work/err.log")
instead of
$expected"
  [ ! -e imgui.ini ] || fail "$what: the game got as far as writing imgui.ini"
  echo "$what: \"$expected\", exit code 1"
}

ends_with_line "no display" \
  "no display: DISPLAY and WAYLAND_DISPLAY are unset (./run.sh runs the game under Xvfb)"
ends_with_line "X display $x with no server" "cannot open display $x" DISPLAY="$x"
ends_with_line "X display $x, a Wayland one named too" "cannot open display $x" \
  DISPLAY="$x" WAYLAND_DISPLAY="$wayland" XDG_RUNTIME_DIR="$work/runtime"
ends_with_line "Wayland display $wayland with no compositor" "cannot open Wayland display $wayland" \
  WAYLAND_DISPLAY="$wayland" XDG_RUNTIME_DIR="$work/runtime"
ends_with_line "Wayland display $wayland, no XDG_RUNTIME_DIR to find it in" \
  "cannot open Wayland display $wayland" WAYLAND_DISPLAY="$wayland"

# Asked to run headless, the game runs its frames unseen: its debug interface saves its layout
# (imgui.ini) in the working folder after a few seconds of them, and the game is still running then,
# having said nothing.
runs_headless() { # <what> <settings...>
  local what=$1
  shift
  rm -f imgui.ini
  # Started as one command, so that its process is the game's (env hands over to it) and the
  # game is what is stopped at the end.
  "${clean_env[@]}" LARKDASH_HEADLESS=1 "$@" "$game" >"$work/out.log" 2>"$work/err.log" &
  pid=$!
  for _ in $(seq 1 600); do
    [ -e imgui.ini ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/out.log" "$work/err.log"; fail "$what: the game ended"; }
    sleep 0.1
  done
  [ -e imgui.ini ] || fail "$what: no frames ran in a minute (no imgui.ini written)"
  kill -0 "$pid" 2>/dev/null || fail "$what: the game ended"
  kill "$pid"
  wait "$pid" || true
  pid=
  [ ! -s "$work/out.log" ] && [ ! -s "$work/err.log" ] ||
    fail "$what: the game said $(cat "$work/out.log" "$work/err.log")"
  echo "$what: frames ran headless"
}

runs_headless "headless asked, no display"
runs_headless "headless asked, X display $x with no server" DISPLAY="$x"
