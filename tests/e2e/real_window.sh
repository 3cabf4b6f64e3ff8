#!/usr/bin/env bash
# The real larkdash executable in a virtual X display, played with real key events and clicks
# and checked by screenshots of the whole screen (ImageMagick): the title with its banner over the
# dimmed background; Space into play; a run left to time out and its game-over screen; a click back
# into play; a run cleared by walking into five hearts along the key schedule; the result screen
# with its banner; and Alt+F4 ending the program with 0 and the debug interface's layout written.
# It prints the frame rate it measured over the play (a figure only: nothing depends on it).
#
# The runs are followed by the play screen's clock (play_by_clock.py beside this script), which
# names the frame on screen: the schedule's keys go down and up by the frames the game really
# counts, however fast or unevenly this machine draws them.
#
#   real_window.sh <larkdash executable> <Resources directory> <key schedule>
#
# Exits 77 (skipped) when a tool it needs is missing, or, after the title and play checks and the
# close, when this machine draws frames so slowly that the two runs could not end in time.
set -euo pipefail
. "$(dirname "$(realpath "$0")")/virtual_display.sh"
in_virtual_display "xdotool import convert compare python3" "$@"
shift
game=$(realpath "$1")
resources=$(realpath "$2")
schedule=$(realpath "$3")
player="$(dirname "$(realpath "$0")")/play_by_clock.py"

cd "$work"
ln -s "$resources" Resources
export SDL_AUDIODRIVER=dummy
# The debug interface's window in the top-right corner, where no screen has text: in its first
# place it covers the play screen's clock. The program reads this layout at start and writes
# its own on exit.
cat >imgui.ini <<'EOF'
[Window][Window]
Pos=820,20
Size=116,54
Collapsed=0
EOF

fail() {
  echo "FAILED: $*"
  if [ -f shot.png ]; then cp shot.png "${TMPDIR:-/tmp}/larkdash-real-window-failure.png" &&
    echo "last screenshot: ${TMPDIR:-/tmp}/larkdash-real-window-failure.png"; fi
  exit 1
}

menu=$(menu_background Resources/textures/Title/TitleSample.png)

# The banner the menu screen shows centred: rows start..start+142 of the picture over the
# background, 1:1, on screen rows 199-341. Sampling may land a row either way.
banner() { # <first row> <name>
  local shift
  for shift in -1 0 1; do
    convert Resources/textures/Title/TitleSample.png -crop "960x143+0+$(($1 + shift))" +repage \
      -background "$menu" -flatten "$2$shift.png"
  done
}
banner 74 title-banner
banner 200 game-over-banner
banner 375 result-banner

"$game" >game.log 2>&1 &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^Larkdash$' | head -n 1) || fail "no window named Larkdash"
read -r left top < <(xdotool getwindowgeometry "$window" |
  sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
echo "window $window at $left,$top"

shoot() {
  import -window root shot.png
  convert shot.png -crop "960x540+$left+$top" +repage screen.png
}
# The colour of a pixel of the game's 960 x 540 image.
pixel() {
  convert screen.png -format "srgb(%[fx:int(255*p{$1,$2}.r+0.5)],%[fx:int(255*p{$1,$2}.g+0.5)],%[fx:int(255*p{$1,$2}.b+0.5)])" info:
}
# How many pixels of the banner band differ from a banner, at the best of its three rows.
band_differences() {
  local shift count best=999999
  convert screen.png -crop 960x143+0+199 +repage band.png
  for shift in -1 0 1; do
    count=$(compare -metric AE -fuzz 8% band.png "$1$shift.png" null: 2>&1 || true)
    [ "${count%.*}" -lt "$best" ] && best=${count%.*}
  done
  echo "$best"
}
# The share of the image, in per cent, in the menu background colour.
menu_share() { convert screen.png -fuzz 2% -fill black +opaque "$menu" -fill white -opaque "$menu" -format '%[fx:int(100*mean+0.5)]' info:; }
# The game's bottom-right pixel, straight from the screen.
corner() { screen_pixel $((left + 950)) $((top + 530)); }
# Waits up to $1 seconds for the corner to show ($2 = is) or leave ($2 = not) the menu background.
wait_corner() {
  local deadline=$((SECONDS + $1))
  while true; do
    if [ "$2" = is ]; then [ "$(corner)" = "$menu" ] && return 0; else [ "$(corner)" != "$menu" ] && return 0; fi
    [ "$SECONDS" -lt "$deadline" ] || return 1
  done
}
# Waits up to $1 seconds for the check named $2 to pass on a fresh screenshot.
wait_for() {
  local deadline=$((SECONDS + $1))
  while ! "$2"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
# 143 x 960 pixels in the band; a few per cent may differ (text drawn over its edge, sampling).
limit=$((960 * 143 * 3 / 100))

is_title() { shoot && [ "$(pixel 950 530)" = "$menu" ] && [ "$(band_differences title-banner)" -lt "$limit" ]; }
is_play() { shoot && [ "$(menu_share)" -lt 1 ]; }
is_game_over() { shoot && [ "$(pixel 950 530)" = "$menu" ] && [ "$(band_differences game-over-banner)" -lt "$limit" ]; }
is_result() { shoot && [ "$(pixel 950 530)" = "$menu" ] && [ "$(band_differences result-banner)" -lt "$limit" ]; }

wait_for 20 is_title || fail "no title screen (corner $(pixel 950 530), band differs in $(band_differences title-banner) pixels)"
echo "title: background $menu, banner in place"
[ "$(band_differences result-banner)" -ge "$limit" ] || fail "the title shows the result banner"

# Alt+F4 ends the program with 0 and the debug interface's layout written.
close_window() {
  xdotool key alt+F4
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || { cat game.log; fail "exit code $status after Alt+F4"; }
  # Written by the program: with its default window's section, which the file laid here lacked,
  # and the debug window where the layout it read put it.
  grep -qx '\[Window\]\[Debug##Default\]' imgui.ini || fail "no imgui.ini written: $(cat imgui.ini)"
  grep -A1 -x '\[Window\]\[Window\]' imgui.ini | grep -qx 'Pos=820,20' ||
    fail "imgui.ini lost the debug window's place: $(cat imgui.ini)"
  echo "closed with 0, imgui.ini written"
}
# The frame rate over the play, from the runs the player followed (player.log): frames the game's
# clock counted, each one presented, over the wall seconds they took. A figure, not a check.
report_frame_rate() {
  touch player.log
  sed -n 's/.*frame rate [0-9.]* a second (\([0-9]*\) frames in \([0-9.]*\) s).*/\1 \2/p' player.log |
    awk '{ frames += $1; seconds += $2; runs += 1 }
      END { if (seconds > 0) printf "measured frame rate over the play: %.1f frames a second (%d frames presented in %.1f s; runs followed: %d)\n", frames / seconds, frames, seconds, runs;
            else print "measured frame rate over the play: none (no frames after a countdown seen)" }'
}
# On a machine too slow for the runs to end in time the rest is reported skipped, after closing as
# a user would.
skip_rest() {
  echo "SKIPPED the rest: $*"
  report_frame_rate
  close_window
  exit 77
}

# The frames of the second run: the countdown, the idle frames the headless key-schedule test
# also stands before the first key, and the legs.
idle=30
total=0
while read -r key frames; do
  case "$key" in '' | '#'*) continue ;; esac
  total=$((total + frames))
done <"$schedule"
clear_frames=$((241 + idle + total))

xdotool windowfocus --sync "$window"
xdotool keydown space sleep 0.1 keyup space
wait_corner 10 not || fail "the title stays after Space"
is_play || fail "no play screen after Space ($(menu_share)% menu background)"
[ "$(band_differences title-banner)" -ge "$limit" ] || fail "the play screen shows the title banner"
echo "play: no menu background, no banner"

# Nothing pressed: the countdown and the clock run out. The second run must end too before the
# test's time is up (300 s, less what the checks around need).
status=0
python3 "$player" run-out "$left" "$top" $((250 - SECONDS)) "$clear_frames" | tee -a player.log || status=$?
case "$status" in
  0) ;;
  3) skip_rest "this machine draws frames too slowly for both runs" ;;
  *) fail "the play screen's clock could not be followed to its end" ;;
esac
wait_for 10 is_game_over || fail "no game-over screen after the time ran out"
echo "game over: background $menu, banner in place"

# Down and up in different frames, as a finger clicks.
xdotool mousemove --window "$window" 480 420 mousedown 1 sleep 0.1 mouseup 1
wait_corner 10 not || fail "the game-over screen stays after a click"
is_play || fail "no play screen after a click on game over"
echo "play again after a click"

# The schedule, each key sent by the frame the clock shows.
python3 "$player" play "$left" "$top" "$schedule" "$idle" | tee -a player.log ||
  fail "the key schedule could not be played by the clock"
wait_for 10 is_result || fail "no result screen after the $total frames of keys"
echo "result: background $menu, banner in place"
python3 "$player" result "$left" "$top" || fail "no time left on the result screen"
report_frame_rate

close_window
