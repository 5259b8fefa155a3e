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
: "${WINEPREFIX:?WINEPREFIX must be set}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
HERE=$(cd "$(dirname "$0")" && pwd)

WORK=$(mktemp -d /tmp/seatrush-w32focus.XXXXXX)
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
export XDG_RUNTIME_DIR=$WORK/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
T0=$(date +%s%3N)
now_ms() { date +%s%3N; }
say() { echo "[$(($(now_ms) - T0)) ms] $*"; }
# shellcheck source=tests/win32/clicks.sh
. "$HERE/clicks.sh"

xvfb_pid='' wm_pid='' standin_pid='' game_pid='' other_pid=''
cleanup() {
  set +e
  [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null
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

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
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
# Wine's desktop keeps the screen it first found.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
winpath() { echo "Z:${1//\//\\}"; }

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

wine "$STANDIN" "Winamp 5.9" 300 "$(winpath "$LOG")" >"$WORK/standin.out" 2>&1 &
standin_pid=$!
for _ in $(seq 300); do
  [ -f "$LOG" ] && break
  sleep 0.1
done
[ -f "$LOG" ] || fail "the stand-in player did not start"

wine "$GAME" >"$WORK/game.out" 2>&1 &
game_pid=$!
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
xmessage -geometry 300x100+40+700 "another window" >"$WORK/xmessage.out" 2>&1 &
other_pid=$!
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
code=
for _ in $(seq 100); do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    code=0
    wait "$game_pid" || code=$?
    break
  fi
  sleep 0.1
done
game_pid=
[ "$code" = 0 ] || fail "the program did not end with exit code 0 (${code:-still running})"
echo "focus: passed in $(($(now_ms) - T0)) ms"
