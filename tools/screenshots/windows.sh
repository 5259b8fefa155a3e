#!/usr/bin/env bash
# The Windows program's pictures: under Wine on a private Xvfb, at 200 % (the prefix's
# LogPixels 192, as a Windows monitor at 200 % reports it), beside the tests' stand-in player.
#   windows.sh OUT_DIR SEATRUSH_EXE STANDIN_EXE      (WINEPREFIX set, the prefix made)
# LogPixels goes back to 96 and the Wine server is left headless, as the tests expect it.
set -euo pipefail
OUT=$1 GAME=$2 STANDIN=$3
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/common/desktop.sh
. "$HERE/../../tests/common/desktop.sh"
# shellcheck source=tools/screenshots/common.sh
. "$HERE/common.sh"

desk_init shots-w32
desk_wine
desk_on_exit wine_dpi 96
desk_on_fail 'import -window root "$OUT/failure.png"'
desk_on_fail 'tail -n 20 "$WORK/game.out"'

desk_xvfb 2400x1400
desk_wine_restart
wineserver -p </dev/null >/dev/null 2>&1
wine_dpi 192
LOG=$WORK/standin.log
desk_standin STANDIN_PID "$STANDIN"

desk_spawn GAME_PID wine "$GAME" </dev/null >"$WORK/game.out" 2>&1
desk_window "$GAME_PID"
# 200 %: twice the window's place and size.
wait_geometry "1240,330 1100x614" 5000 || fail "the window is at $(geometry), not at 200 %"
sleep 0.5 # its first paint
import -window "$WIN" "$WORK/window.png"
keep windows-200 "$WORK/window.png"

# The cross, at its place at 200 %, ends the program.
WX=1240 WY=330
close_at $((2 * 524)) $((2 * 287))
say "the Windows program's pictures are in $OUT"
