# Shared by the scripts that drive the real larkdash executable in a virtual X display; sourced,
# never run. A script starts with
#   in_virtual_display "<tools it needs>" "$@"; shift
# which runs it again inside xvfb-run (exiting 77, skipped, when a tool is missing) and, in there,
# gives it $work, a scratch folder, and $pid for the game's process: both go when the script ends.

in_virtual_display() { # <tools> <the script's arguments...>
  local tools=$1 tool
  shift
  if [ "${1:-}" != --inside ]; then
    for tool in xvfb-run $tools; do
      if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed"
        exit 77
      fi
    done
    exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" --inside "$@"
  fi
  # The game shows its window here, even in a session that asked for headless runs.
  unset LARKDASH_HEADLESS
  work=$(mktemp -d)
  pid=
  trap end_of_script EXIT
}

end_of_script() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$work"
}

# The background of every menu screen: the title picture's first texel at half brightness.
menu_background() { # <the title picture>
  local r g b
  read -r r g b < <(convert "$1" -format '%[fx:int(255*p{0,0}.r+0.5)] %[fx:int(255*p{0,0}.g+0.5)] %[fx:int(255*p{0,0}.b+0.5)]' info:)
  echo "srgb($((r / 2)),$((g / 2)),$((b / 2)))"
}

# One pixel of the screen, straight from the root window: quick enough to time screen changes by.
screen_pixel() { # <x> <y>
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/srgb(\1,\2,\3)/p' | tail -n 1
}
