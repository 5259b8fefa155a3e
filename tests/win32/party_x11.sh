#!/usr/bin/env bash
# The Windows program run from the keys, as a host with a presentation remote runs it: under
# Wine on a private 1920 x 1080 Xvfb with openbox, xdotool pressing the keys, against the
# stand-in player, which logs every command it gets. Page Down starts; F11 turns the window
# into the room view over the whole screen, whose digit must stand at least 60 % of the screen's
# height; Page Down holds the countdown for 15 s (nothing sent, the digit unchanged), Page Down
# again goes on, then the resume; Escape brings back the 550 x 307 window at its place; Page Up
# stops.
#   party_x11.sh SEATRUSH_EXE STANDIN_EXE SHOTS_DIR
# (WINEPREFIX set; a lasting Wine server of that prefix may be running.)
set -euo pipefail
GAME=$1 STANDIN=$2 SHOTS=$3
# shellcheck source=tests/common/desktop.sh
source "$(dirname "$0")/../common/desktop.sh"
SW=1920 SH=1080

desk_init w32party "$SHOTS"
desk_wine
desk_on_fail 'echo "--- commands the stand-in got (ms after its start, id):"; cat "$WORK/standin.log"'
desk_on_fail 'echo "--- the program'"'"'s output:"; tail -n 20 "$WORK/game.out"'

desk_xvfb ${SW}x${SH}
desk_openbox
desk_wine_restart

LOG=$WORK/standin.log
# white_box FILE: "W H X Y" of the bright white pixels above the room view's hint line (the
# bottom 12 % of the screen), or "0 0 0 0".
white_box() {
  convert "$1" -crop ${SW}x$((SH * 88 / 100))+0+0 +repage -fuzz 4% -fill black +opaque white \
    -trim -format '%w %h %X %Y\n' info: 2>/dev/null | tr -d '+' || echo "0 0 0 0"
}
screen() { import -window root "$1"; }

desk_standin standin_pid "$STANDIN"
desk_spawn game_pid wine "$GAME" >"$WORK/game.out" 2>&1
desk_window "$game_pid"
PLACE="620,165 550x307"
wait_geometry "$PLACE" 5000 || fail "the window is at $(geometry)"
sleep 0.5  # painted, and given the keyboard focus by the window manager
say "window up at $PLACE"
[ "$(count)" = 0 ] || fail "sent before any key: $(ids)"

# --- Page Down starts -------------------------------------------------------------------------
key Next
start_at=$(now_ms)
wait_count 2 3000 || fail "Page Down sent only: $(ids)"
[ "$(ids)" = "40047 40045" ] || fail "Page Down sent $(ids), not 40047 40045 (as Start does)"
say "Page Down: 40047 then 40045"

# --- F11: the room view over the whole screen --------------------------------------------------
key F11
wait_geometry "0,0 ${SW}x$SH" 3000 || fail "after F11 the window is at $(geometry)"
sleep 0.4
screen "$SHOTS/room-playing.png"
state=$(xprop -id "$WIN" _NET_WM_STATE 2>/dev/null || true)
say "F11: the window covers the screen ($state)"

# --- the pause, then the digit --------------------------------------------------------------
limit=$(desk_stretch_limit_ms)
wait_count 3 $((limit - ($(now_ms) - start_at))) || fail "no pause within $limit ms: $(ids)"
[ "$(ids)" = "40047 40045 40046" ] || fail "the pause: $(ids)"
got=
for _ in $(seq 40); do
  screen "$WORK/now.png"
  read -r w h x y < <(white_box "$WORK/now.png")
  # A digit stands taller than it is wide; "Stop!", shown first, does not.
  if [ "$h" -gt $((SH / 3)) ] && [ "$w" -lt "$h" ]; then
    got=$h
    cp "$WORK/now.png" "$SHOTS/room-countdown.png"
    break
  fi
  sleep 0.1
done
[ -n "$got" ] || fail "no large digit on the screen after the pause (white box ${w}x$h)"
say "room view digit: $got px tall on a screen of $SH ($((got * 100 / SH)) %)"
((got * 100 >= SH * 60)) || fail "the digit is $got px tall, under 60 % of $SH"

# --- the hold: 15 s with nothing sent and the digit unchanged ----------------------------------
key Next
sleep 0.3
screen "$SHOTS/room-held.png"
held_box=$(white_box "$SHOTS/room-held.png")
held_at=$(now_ms)
looks=0
while (($(now_ms) < held_at + 15000)); do
  sleep 1.5
  screen "$WORK/now.png"
  box=$(white_box "$WORK/now.png")
  looks=$((looks + 1))
  [ "$box" = "$held_box" ] || fail "the held digit changed after $(($(now_ms) - held_at)) ms: $box, was $held_box"
  [ "$(count)" = 3 ] || fail "sent during the hold: $(ids)"
done
say "held for $(($(now_ms) - held_at)) ms: $looks looks, the digit unchanged, nothing sent"

# --- continue: the countdown goes on, then the resume -------------------------------------------
key Next
go_at=$(now_ms)
moved=
while (($(now_ms) < go_at + 2500)); do
  screen "$WORK/now.png"
  if [ "$(white_box "$WORK/now.png")" != "$held_box" ]; then
    moved=$(now_ms)
    break
  fi
  sleep 0.1
done
[ -n "$moved" ] || fail "the countdown did not go on within 2.5 s of the continue"
say "the countdown went on $((moved - go_at)) ms after the continue"
wait_count 4 11000 || fail "no resume within 11 s of the continue: $(ids)"
[ "$(ids)" = "40047 40045 40046 40046" ] || fail "the resume: $(ids)"
resumed=$(($(now_ms) - go_at))
((resumed >= 1000)) || fail "the music resumed $resumed ms after the continue, before the rest of the countdown"
say "resume $resumed ms after the continue"

# --- Escape: the window back at its place and size -------------------------------------------
key Escape
wait_geometry "$PLACE" 3000 || fail "after Escape the window is at $(geometry), not $PLACE"
import -window "$WIN" "$SHOTS/back.png"
say "Escape: back at $PLACE"

# --- Page Up stops ---------------------------------------------------------------------------
key Prior
wait_count 5 3000 || fail "Page Up sent nothing: $(ids)"
sleep 0.3
[ "$(ids)" = "40047 40045 40046 40046 40047" ] || fail "Page Up: $(ids)"
say "Page Up: 40047"

# --- close: exit code 0 -------------------------------------------------------------------------
WX=620 WY=165
click 525 287
desk_wait_exit "$game_pid" 10000
game_pid=
[ "$EXIT_CODE" = 0 ] || fail "the program did not end with exit code 0 ($EXIT_CODE)"
echo "party: passed in $(($(now_ms) - T0)) ms; screenshots in $SHOTS"
