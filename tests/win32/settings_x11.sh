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
: "${WINEPREFIX:?WINEPREFIX must be set}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
HERE=$(cd "$(dirname "$0")" && pwd)
SW=1280 SH=720

WORK=$(mktemp -d /tmp/seatrush-w32settings.XXXXXX)
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
export XDG_RUNTIME_DIR=$WORK/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
T0=$(date +%s%3N)
now_ms() { date +%s%3N; }
say() { echo "[$(($(now_ms) - T0)) ms] $*"; }

xvfb_pid='' wm_pid='' standin_pid='' game_pid=''
cleanup() {
  set +e
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  # A lasting server again, headless, as the other Windows tests expect it.
  env -u DISPLAY bash "$HERE/win32.sh" up >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$SHOTS/failure.png" 2>/dev/null
  echo "--- commands the stand-in got (ms after its start, id):" >&2
  cat "$WORK/standin.log" >&2 2>/dev/null || true
  echo "--- the program's output:" >&2
  tail -n 20 "$WORK/game.out" >&2 2>/dev/null || true
  exit 1
}

Xvfb -displayfd 3 -screen 0 ${SW}x${SH}x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$WORK/display" ] && break
  sleep 0.1
done
[ -s "$WORK/display" ] || fail "Xvfb did not start"
DISPLAY=:$(head -n1 "$WORK/display")
export DISPLAY
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
# Wine's desktop keeps the screen it first found: a server started headless would give the
# program a screen of its own size.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
winpath() { echo "Z:${1//\//\\}"; }

LOG=$WORK/standin.log
ids() { awk '{ printf "%s%s", (NR > 1 ? " " : ""), $2 }' "$LOG"; }
count() { wc -l <"$LOG"; }
at_ms() { awk -v n="$1" 'NR == n { print $1 }' "$LOG"; }
wait_count() {
  local end=$(($(now_ms) + $2))
  while [ "$(count)" -lt "$1" ] && [ "$(now_ms)" -lt "$end" ]; do sleep 0.05; done
  [ "$(count)" -ge "$1" ]
}
geometry() {
  local info
  info=$(xwininfo -id "$WIN" 2>/dev/null) || return 1
  echo "$info" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                      /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x "," y " " w "x" h }'
}
# wait_geometry WANTED BOUND_MS
wait_geometry() {
  local end=$(($(now_ms) + $2))
  while [ "$(geometry)" != "$1" ] && [ "$(now_ms)" -lt "$end" ]; do sleep 0.05; done
  [ "$(geometry)" = "$1" ]
}
key() {
  xdotool key "$1"
  sleep 0.3
}
# white_box FILE: "W H X Y" of the bright white pixels above the room view's hint line (the
# bottom 12 % of the screen), or "0 0 0 0".
white_box() {
  convert "$1" -crop ${SW}x$((SH * 88 / 100))+0+0 +repage -fuzz 4% -fill black +opaque white \
    -trim -format '%w %h %X %Y\n' info: 2>/dev/null | tr -d '+' || echo "0 0 0 0"
}
screen() { import -window root "$1"; }

# within MS LOW HIGH WHAT
within() { (($1 >= $2 && $1 <= $3)) || fail "$4: $1 ms, not within $2..$3 ms"; }
# gap N M: ms between the stand-in's Nth and Mth commands
gap() { echo $(($(at_ms "$2") - $(at_ms "$1"))); }

# run_game ARGS...: a fresh stand-in log and the program with ARGS, its window up.
run_game() {
  stop_game
  if [ -n "$standin_pid" ]; then
    kill "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
  fi
  LOG=$WORK/standin-$(now_ms).log
  wine "$STANDIN" "Winamp 5.9" 300 "$(winpath "$LOG")" >"$WORK/standin.out" 2>&1 &
  standin_pid=$!
  for _ in $(seq 300); do
    [ -f "$LOG" ] && break
    sleep 0.1
  done
  [ -f "$LOG" ] || fail "the stand-in player did not start"
  wine "$GAME" "$@" >"$WORK/game.out" 2>&1 &
  game_pid=$!
  WIN=
  for _ in $(seq 300); do
    WIN=$(xdotool search --onlyvisible --name '^Seatrush$' 2>/dev/null | head -n1 || true)
    [ -n "$WIN" ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the program ended at start-up with $*"
    sleep 0.1
  done
  [ -n "$WIN" ] || fail "no window titled Seatrush within 30 s"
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
  local end=$(($(now_ms) + $1))
  while kill -0 "$game_pid" 2>/dev/null && [ "$(now_ms)" -lt "$end" ]; do sleep 0.1; done
  if kill -0 "$game_pid" 2>/dev/null; then
    fail "the program did not end"
  fi
  EXIT_CODE=0
  wait "$game_pid" || EXIT_CODE=$?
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
goon=$(now_ms)
wait_count 4 3000 || fail "no resume after Page Down: $(ids)"
[ "$(ids)" = "40047 40045 40046 40046" ] || fail "the resume: $(ids)"
say "--wait-after-countdown: held until Page Down, then the resume"
stop_game

# --- a bad option ---------------------------------------------------------------------------------
set +e
wine "$GAME" --countdown 99 >"$WORK/bad.out" 2>"$WORK/bad.err"
code=$?
set -e
[ "$code" = 2 ] || fail "--countdown 99 exited with $code"
grep -q -- '--countdown "99": a whole number from 3 to 30' "$WORK/bad.err" ||
  fail "the message: $(cat "$WORK/bad.err")"
[ "$(grep -c . "$WORK/bad.err")" = 1 ] || fail "not one line: $(cat "$WORK/bad.err")"
[ -z "$(xdotool search --onlyvisible --name '^Seatrush$' 2>/dev/null)" ] || fail "a window showed"
say "--countdown 99: exit 2, $(cat "$WORK/bad.err")"
echo PASS
