#!/usr/bin/env bash
# The Windows program's own game and its menu, under Wine on a private Xvfb with openbox,
# xdotool at the keys and the mouse, against the stand-in player, which logs every command it
# gets (40047 stop, 40045 play, 40046 pause):
#   - a right-click opens the menu and Escape closes it: nothing sent, the window where it was;
#     the right button drags nothing;
#   - Shift+F10, C, Home, Enter: the countdown from 3, measured as a pause of 4 ticks;
#   - the Menu key, Escape: the keys reach the game again;
#   - --music 3-5 --countdown 4: stretches of 3 to 5 s, pauses of 5 s;
#   - --delay 6: "play" 6 s after "stop";
#   - --wait-after-countdown: nothing sent after the countdown until Page Down;
#   - --countdown 99: exit 2, one line naming it, no window; Shift+F10, X: exit 0.
#   settings_x11.sh SEATRUSH_EXE STANDIN_EXE SHOTS_DIR
# (WINEPREFIX set; a lasting Wine server of that prefix may be running.)
set -euo pipefail
GAME=$1 STANDIN=$2 SHOTS=$3
# shellcheck source=tests/common/desktop.sh
source "$(dirname "$0")/../common/desktop.sh"
DESK_KEY_PAUSE=0.3 # the menu opens and closes between the keys

desk_init w32settings "$SHOTS"
desk_wine
desk_on_fail 'echo "--- commands the stand-in got (ms after its start, id):"; cat "$LOG"'
desk_on_fail 'echo "--- the program'"'"'s output:"; tail -n 20 "$WORK/game.out"'

desk_xvfb 1280x720
desk_openbox
desk_wine_restart
LOG=$WORK/standin.log

# within MS LOW HIGH WHAT
within() { (($1 >= $2 && $1 <= $3)) || fail "$4: $1 ms, not within $2..$3 ms"; }
# gap N M: ms between the stand-in's Nth and Mth commands
gap() { echo $(($(at_ms "$2") - $(at_ms "$1"))); }

# run_game ARGS...: a fresh stand-in log and the program with ARGS, its window up.
standin_pid='' game_pid=''
run_game() {
  stop_game
  if [ -n "$standin_pid" ]; then
    kill "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
  fi
  LOG=$WORK/standin-$(now_ms).log
  desk_standin standin_pid "$STANDIN"
  desk_spawn game_pid wine "$GAME" "$@" >"$WORK/game.out" 2>&1
  desk_window "$game_pid" 30000 "$*"
  sleep 1
  xdotool windowactivate --sync "$WIN" 2>/dev/null || true
  sleep 0.5
}
stop_game() {
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=''
  fi
}
# wait_exit MS: the program's end within MS; its exit code in EXIT_CODE
wait_exit() {
  desk_wait_exit "$game_pid" "$1"
  [ "$EXIT_CODE" != running ] || fail "the program did not end within $1 ms"
  game_pid=''
}

# --- the menu: a right-click, then Escape ------------------------------------------------------
run_game --music 3-3
place=$(geometry)
xdotool mousemove --window "$WIN" 300 20
sleep 0.3
xdotool mousedown 3
sleep 0.2
xdotool mousemove --window "$WIN" 360 80  # a drag would take the window along
sleep 0.2
xdotool mouseup 3
sleep 1
import -window root "$SHOTS/menu.png"
key Escape
sleep 0.5
[ "$(geometry)" = "$place" ] || fail "the right button moved the window to $(geometry)"
[ "$(count)" = 0 ] || fail "the menu's Escape sent $(ids)"
kill -0 "$game_pid" || fail "the program ended"
say "right-click and Escape: nothing sent, the window at $place"

# --- Shift+F10, C, Home, Enter: the countdown from 3 ---------------------------------------------
key shift+F10
key c
key Home
key Return
sleep 0.5
key space
wait_count 5 20000 || fail "no whole cycle after the menu's countdown from 3: $(ids)"
[ "$(ids)" = "40047 40045 40046 40046 40046" ] || fail "the game sent $(ids)"
within "$(gap 3 4)" 3500 4600 "the pause of a countdown from 3 (4 ticks)"
say "the menu's countdown from 3: a pause of $(gap 3 4) ms"

# --- the Menu key, Escape: the keys reach the game again -----------------------------------------
key Menu
key Escape
before=$(count)
key space  # stops the game
wait_count $((before + 1)) 3000 || fail "Space after the menu did not stop the game"
[ "$(awk 'END { print $2 }' "$LOG")" = 40047 ] || fail "Space after the menu sent $(ids)"
say "Menu key and Escape, then Space stopped the game"

# --- Shift+F10, X: Exit -----------------------------------------------------------------------------
key shift+F10
key x
wait_exit 5000
[ "$EXIT_CODE" = 0 ] || fail "Exit from the menu ended with $EXIT_CODE"
say "Shift+F10 and X: the program ended with 0"

# --- --music 3-5 --countdown 4 ----------------------------------------------------------------------
run_game --music 3-5 --countdown 4
key space
wait_count 6 30000 || fail "no two cycles: $(ids)"
[ "$(ids)" = "40047 40045 40046 40046 40046 40046" ] || fail "the game sent $(ids)"
within "$(gap 2 3)" 1800 5600 "the first stretch"
within "$(gap 3 4)" 4500 5600 "the first pause (5 ticks)"
within "$(gap 4 5)" 2700 5600 "the second stretch"
within "$(gap 5 6)" 4500 5600 "the second pause"
say "--music 3-5 --countdown 4: stretches $(gap 2 3) and $(gap 4 5) ms, pauses $(gap 3 4) and $(gap 5 6) ms"

# --- --delay 6 ----------------------------------------------------------------------------------------
run_game --delay 6
key space
wait_count 2 10000 || fail "no play within 10 s: $(ids)"
[ "$(ids)" = "40047 40045" ] || fail "the start sent $(ids)"
within "$(gap 1 2)" 5500 6900 "the first music after --delay 6"
say "--delay 6: play $(gap 1 2) ms after stop"

# --- --wait-after-countdown -----------------------------------------------------------------------------
run_game --wait-after-countdown --music 3-3 --countdown 3
key space
wait_count 3 8000 || fail "no pause: $(ids)"
sleep 9
[ "$(count)" = 3 ] || fail "the music came back without the host: $(ids)"
key Next
wait_count 4 3000 || fail "no resume after Page Down: $(ids)"
[ "$(ids)" = "40047 40045 40046 40046" ] || fail "the resume: $(ids)"
say "--wait-after-countdown: held until Page Down, then the resume"
stop_game

# --- a bad option ---------------------------------------------------------------------------------
code=0
wine "$GAME" --countdown 99 >"$WORK/bad.out" 2>"$WORK/bad.err" || code=$?
[ "$code" = 2 ] || fail "--countdown 99 exited with $code"
grep -q -- '--countdown "99": a whole number from 3 to 30' "$WORK/bad.err" ||
  fail "the message: $(cat "$WORK/bad.err")"
[ "$(grep -c . "$WORK/bad.err")" = 1 ] || fail "not one line: $(cat "$WORK/bad.err")"
[ -z "$(xdotool search --onlyvisible --name '^Seatrush$' 2>/dev/null)" ] || fail "a window showed"
say "--countdown 99: exit 2, $(cat "$WORK/bad.err")"
echo PASS
