#!/usr/bin/env bash
# The window at each monitor DPI given, under Wine: an X server large enough for the window at
# 192 DPI, then for each DPI, with the prefix's LogPixels set to it:
# - the in-process DPI test (window, back buffer, clicks, WM_DPICHANGED), which saves its back
#   buffer into SHOTS_DIR;
# - the Windows program itself: its window's place and size as X reports them, its screenshot
#   (kept in SHOTS_DIR) the same as the test's back buffer, the help button and the close button
#   answering the user's clicks at their scaled places, and exit code 0.
# LogPixels goes back to 96 and a headless Wine server is left, as the other tests expect.
#   dpi.sh DPI_TEST_EXE SEATRUSH_EXE SHOTS_DIR DPI...     (WINEPREFIX set)
set -euo pipefail
test_exe=$1 game=$2 shots=$3
shift 3
# shellcheck source=tests/common/desktop.sh
source "$(dirname "$0")/../common/desktop.sh"

setdpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    </dev/null >/dev/null 2>&1
}
desk_init dpi "$shots"
desk_wine
desk_on_exit setdpi 96

desk_xvfb 2400x1400
# A server that has seen this screen (a headless one would keep a 1024 x 768 screen), and the
# monitor's DPI for every program it starts.
desk_wine_restart
wineserver -p </dev/null >/dev/null 2>&1

scaled() { awk -v v="$1" -v d="$dpi" 'BEGIN { x = v * d / 96; c = int(x); if (c < x - 1e-9) c++; print c }'; }
click() {
  xdotool mousemove "$(scaled "$1")" "$(scaled "$2")" sleep 0.05 mousedown 1 sleep 0.05 mouseup 1
  sleep 0.3
}

for dpi in "$@"; do
  setdpi "$dpi"

  SEATRUSH_SHOT_DIR="Z:${shots//\//\\}" timeout 50 wine "$test_exe" "$dpi" </dev/null \
    || fail "the DPI test failed at $dpi"

  # --- the program itself ------------------------------------------------------------------------
  desk_spawn game_pid wine "$game" </dev/null >"$WORK/game.out" 2>&1
  WIN=''
  for _ in $(seq 150); do
    WIN=$(xdotool search --onlyvisible --name '^Seatrush$' 2>/dev/null | head -n1) || true
    [ -n "$WIN" ] && break
    sleep 0.1
  done
  [ -n "$WIN" ] || fail "the program's window did not appear at $dpi"
  sleep 0.5  # its first paint
  info=$(xwininfo -id "$WIN")
  geom=$(echo "$info" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                             /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
  want="$(scaled 620) $(scaled 165) $(scaled 550) $(scaled 307)"
  echo "LogPixels $dpi: the program's window at x y w h = $geom (want $want)"
  [ "$geom" = "$want" ] || fail "the window is at $geom, not $want"

  import -window "$WIN" "$shots/program-$dpi.png"
  differ=$(compare -metric AE "$shots/program-$dpi.png" "$shots/win32-$dpi.bmp" null: 2>&1 || true)
  [ "${differ%% *}" = 0 ] || fail "the program's screen differs from the test's back buffer in $differ pixels"

  # The help button, at its logical place (window + 32, 280): the instructions go.
  click $((620 + 32)) $((165 + 280))
  import -window "$WIN" "$WORK/after-help.png"
  changed=$(compare -metric AE "$shots/program-$dpi.png" "$WORK/after-help.png" null: 2>&1 || true)
  [ "${changed%% *}" -gt 1000 ] || fail "the help click changed only $changed pixels"
  # The close button (window + 524, 287): the program ends with 0.
  click $((620 + 524)) $((165 + 287))
  desk_wait_exit "$game_pid" 5000
  status=$EXIT_CODE
  game_pid=''
  [ "$status" = 0 ] || fail "the program ended with $status after the close click"
  echo "LogPixels $dpi: help and close answered; exit code 0"
done
