#!/usr/bin/env bash
# The keyboard focus taken back by a click, as a host meets it at a party: the Windows program
# under Wine on a private Xvfb with openbox, against the stand-in player, which logs every
# command it gets. Another program's window opens and takes the focus: Page Down then reaches
# that window and the game sends nothing. One click on the game's plain background, and Page
# Down starts the game (40047 40045, as Start does); Space stops it.
#   focus_x11.sh SEATRUSH_EXE STANDIN_EXE SHOTS_DIR
# (WINEPREFIX set; a lasting Wine server of that prefix may be running.)
set -euo pipefail
GAME=$1 STANDIN=$2 SHOTS=$3
# shellcheck source=tests/common/desktop.sh
source "$(dirname "$0")/../common/desktop.sh"

desk_init w32focus "$SHOTS"
desk_wine
desk_on_fail 'echo "--- commands the stand-in got (ms after its start, id):"; cat "$WORK/standin.log"'
desk_on_fail 'echo "--- the program'"'"'s output:"; tail -n 20 "$WORK/game.out"'

desk_xvfb 1280x1024
desk_openbox
desk_wine_restart

LOG=$WORK/standin.log
ids() { awk '{ printf "%s%s", (NR > 1 ? " " : ""), $2 }' "$LOG"; }
count() { wc -l <"$LOG"; }
wait_count() {
  local end=$(($(now_ms) + $2))
  while [ "$(count)" -lt "$1" ] && [ "$(now_ms)" -lt "$end" ]; do sleep 0.05; done
  [ "$(count)" -ge "$1" ]
}
focused() { xdotool getwindowfocus 2>/dev/null || true; }
# wait_focus WINDOW BOUND_MS
wait_focus() {
  local end=$(($(now_ms) + $2))
  while [ "$(focused)" != "$1" ] && [ "$(now_ms)" -lt "$end" ]; do sleep 0.05; done
  [ "$(focused)" = "$1" ]
}

desk_spawn standin_pid wine "$STANDIN" "Winamp 5.9" 300 "$(winpath "$LOG")" >"$WORK/standin.out" 2>&1
for _ in $(seq 300); do
  [ -f "$LOG" ] && break
  sleep 0.1
done
[ -f "$LOG" ] || fail "the stand-in player did not start"

desk_spawn game_pid wine "$GAME" >"$WORK/game.out" 2>&1
WIN=
for _ in $(seq 300); do
  WIN=$(xdotool search --onlyvisible --name '^Seatrush$' 2>/dev/null | head -n1 || true)
  [ -n "$WIN" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "the program ended at start-up"
  sleep 0.1
done
[ -n "$WIN" ] || fail "no window titled Seatrush within 30 s"
WX=620 WY=165
place() { xwininfo -id "$WIN" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x "," y }'; }
for _ in $(seq 50); do
  [ "$(place)" = "$WX,$WY" ] && break
  sleep 0.1
done
[ "$(place)" = "$WX,$WY" ] || fail "the window is at $(place), not $WX,$WY"
wait_focus "$WIN" 5000 || fail "the window does not have the focus when it opens ($(focused) has)"
say "window up at $WX,$WY with the focus"

# --- another program's window opens away from ours and takes the focus -------------------------
desk_spawn other_pid xmessage -geometry 300x100+40+700 "another window" >"$WORK/xmessage.out" 2>&1
OTHER=
for _ in $(seq 100); do
  OTHER=$(xdotool search --onlyvisible --class '^Xmessage$' 2>/dev/null | head -n1 || true)
  [ -n "$OTHER" ] && [ "$(focused)" = "$OTHER" ] && break
  sleep 0.1
done
if [ -z "$OTHER" ] || [ "$(focused)" != "$OTHER" ]; then
  fail "the other window did not take the focus ($(focused) has it)"
fi
say "the other window $OTHER has the focus"

# Page Down goes to that window: nothing reaches the player.
xdotool key Next
sleep 1
[ "$(count)" = 0 ] || fail "the game took Page Down while another window had the focus: $(ids)"
say "Page Down with the focus elsewhere: nothing sent"

# --- one click on the game's plain background, then Page Down starts it ----------------------
click 300 30
wait_focus "$WIN" 3000 || fail "after the click the focus is on $(focused), not the game's $WIN"
import -window "$WIN" "$SHOTS/clicked.png"
[ "$(count)" = 0 ] || fail "the click on the background sent $(ids)"
[ "$(place)" = "$WX,$WY" ] || fail "the click on the background moved the window to $(place)"
xdotool key Next
wait_count 2 3000 || fail "Page Down after one click on the window sent only: $(ids)"
[ "$(ids)" = "40047 40045" ] || fail "Page Down after the click sent $(ids), not 40047 40045"
say "one click, then Page Down: 40047 40045"

xdotool key space
wait_count 3 3000 || fail "Space sent nothing: $(ids)"
sleep 0.3
[ "$(ids)" = "40047 40045 40047" ] || fail "Space: $(ids)"
say "Space: 40047"

# --- close: exit code 0 -------------------------------------------------------------------------
click 524 287
desk_wait_exit "$game_pid" 10000
[ "$EXIT_CODE" = 0 ] || fail "the program did not end with exit code 0 ($EXIT_CODE)"
echo "focus: passed in $(($(now_ms) - T0)) ms"
