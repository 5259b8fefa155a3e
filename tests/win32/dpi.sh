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

desk_init dpi "$shots"
desk_wine
desk_on_exit wine_dpi 96

desk_xvfb 2400x1400
# A server that has seen this screen (a headless one would keep a 1024 x 768 screen), and the
# monitor's DPI for every program it starts.
desk_wine_restart
wineserver -p </dev/null >/dev/null 2>&1

# dclick X Y: a click at logical X, Y of the window (the library's click waits out a double-click).
dclick() { click "$(dev "$1" "$dpi")" "$(dev "$2" "$dpi")"; }
same_as_test() {
  import -window "$WIN" "$shots/program-$dpi.png"
  [ "$(changed "$shots/program-$dpi.png" "$shots/win32-$dpi.bmp")" = 0 ]
}

for dpi in "$@"; do
  wine_dpi "$dpi"

  SEATRUSH_SHOT_DIR="Z:${shots//\//\\}" timeout 50 wine "$test_exe" "$dpi" </dev/null \
    || fail "the DPI test failed at $dpi"

  # --- the program itself ------------------------------------------------------------------------
  desk_spawn game_pid wine "$game" </dev/null >"$WORK/game.out" 2>&1
  desk_window "$game_pid" 15000 "LogPixels $dpi"
  want="$(dev 620 "$dpi"),$(dev 165 "$dpi") $(dev 550 "$dpi")x$(dev 307 "$dpi")"
  wait_geometry "$want" 5000 || fail "the window is at $(geometry), not $want"
  echo "LogPixels $dpi: the program's window at $(geometry)"
  # Once it has painted, the same pixels as the test's back buffer.
  desk_wait 5000 same_as_test ||
    fail "the program's screen differs from the test's back buffer in $(changed "$shots/program-$dpi.png" "$shots/win32-$dpi.bmp") pixels"

  # The help button, at its logical place (window + 32, 280): the instructions go.
  dclick $((620 + 32)) $((165 + 280))
  n=$(shot_changed "$shots/program-$dpi.png" 1000 "$WORK/after-help.png")
  [ "$n" -gt 1000 ] || fail "the help click changed only $n pixels"
  # The close button (window + 524, 287): the program ends with 0.
  dclick $((620 + 524)) $((165 + 287))
  desk_wait_exit "$game_pid" 5000
  status=$EXIT_CODE
  game_pid=''
  [ "$status" = 0 ] || fail "the program ended with $status after the close click"
  echo "LogPixels $dpi: help and close answered; exit code 0"
done
