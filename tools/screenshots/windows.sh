#!/usr/bin/env bash
# The Windows program's pictures: under Wine on a private Xvfb, at 200 % (the prefix's
# LogPixels 192, as a Windows monitor at 200 % reports it), beside the tests' stand-in player.
#   windows.sh OUT_DIR SEATRUSH_EXE STANDIN_EXE      (WINEPREFIX set, the prefix made)
# LogPixels goes back to 96 and the Wine server is left headless, as the tests expect it.
set -euo pipefail
OUT=$1 GAME=$2 STANDIN=$3
: "${WINEPREFIX:?WINEPREFIX must be set}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
WORK=$(mktemp -d /tmp/seatrush-shots-w32.XXXXXX)
# shellcheck source=tools/screenshots/common.sh
. "$HERE/common.sh"

setdpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    </dev/null >/dev/null 2>&1
}
XVFB_PID='' GAME_PID='' STANDIN_PID=''
cleanup() {
  set +e
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
  [ -n "$STANDIN_PID" ] && kill "$STANDIN_PID" 2>/dev/null
  setdpi 96
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  env -u DISPLAY bash "$ROOT/tests/win32/win32.sh" up >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT

start_x 2400 1400
# Wine's desktop keeps the screen its server first found: a server started headless would give
# the program a screen of its own size.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wineserver -p </dev/null >/dev/null 2>&1
setdpi 192
winpath() { echo "Z:${1//\//\\}"; }
wine "$STANDIN" "Winamp 5.9" 300 "$(winpath "$WORK/standin.log")" >"$WORK/standin.out" 2>&1 &
STANDIN_PID=$!
for _ in $(seq 300); do
  [ -f "$WORK/standin.log" ] && break
  sleep 0.1
done
[ -f "$WORK/standin.log" ] || fail "the stand-in player did not start"

wine "$GAME" </dev/null >"$WORK/game.out" 2>&1 &
GAME_PID=$!
find_window
# 200 %: twice the window's place and size.
wait_geometry "1240,330 1100x614" 5000 || fail "the window is at $(geometry), not at 200 %"
sleep 0.5 # its first paint
import -window "$WIN" "$WORK/window.png"
keep windows-200 "$WORK/window.png"

# The cross, at its place at 200 %, ends the program.
xdotool mousemove $((1240 + 2 * 524)) $((330 + 2 * 287)) sleep 0.05 mousedown 1 sleep 0.05 mouseup 1
for _ in $(seq 50); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.1
done
code=0
wait "$GAME_PID" || code=$?
GAME_PID=
[ "$code" = 0 ] || fail "the program ended with $code after the cross"
say "the Windows program's pictures are in $OUT"
