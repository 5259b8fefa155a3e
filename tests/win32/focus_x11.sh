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
focused() { xdotool getwindowfocus 2>/dev/null || true; }
has_focus() { [ "$(focused)" = "$1" ]; }
# wait_focus WINDOW BOUND_MS
wait_focus() { desk_wait "$2" has_focus "$1"; }

desk_standin standin_pid "$STANDIN"
desk_spawn game_pid wine "$GAME" >"$WORK/game.out" 2>&1
desk_window "$game_pid"
WX=620 WY=165
PLACE="$WX,$WY 550x307"
wait_geometry "$PLACE" 5000 || fail "the window is at $(geometry), not $PLACE"
wait_focus "$WIN" 5000 || fail "the window does not have the focus when it opens ($(focused) has)"
say "window up at $WX,$WY with the focus"

# --- another program's window opens away from ours and takes the focus -------------------------
desk_spawn other_pid xmessage -geometry 300x100+40+700 "another window" >"$WORK/xmessage.out" 2>&1
OTHER=
other_focused() {
  OTHER=$(xdotool search --onlyvisible --class '^Xmessage$' 2>/dev/null | head -n1) &&
    [ -n "$OTHER" ] && has_focus "$OTHER"
}
desk_wait 10000 other_focused || fail "the other window did not take the focus ($(focused) has it)"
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
[ "$(geometry)" = "$PLACE" ] || fail "the click on the background moved the window to $(geometry)"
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
game_pid=
[ "$EXIT_CODE" = 0 ] || fail "the program did not end with exit code 0 ($EXIT_CODE)"
echo "focus: passed in $(($(now_ms) - T0)) ms"
