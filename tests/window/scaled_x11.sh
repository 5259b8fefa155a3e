#!/usr/bin/env bash
# The program on a real X server (Xvfb, no window manager) at each screen scale given as a DPI
# (Xft.dpi in the root window's resources, as desktops set it): its window's size in device
# pixels, its screenshot the same as the offscreen window's at that scale (the credit line
# aside), the help, Start, Stop and close buttons answering xdotool's clicks at their scaled
# places, and exit code 0. Screenshots stay in SHOTS_DIR.
#   scaled_x11.sh SEATRUSH OFFSCREEN_SHOTS_DIR SHOTS_DIR DPI...
set -euo pipefail
game=$1 reference=$2 shots=$3
shift 3
# shellcheck source=tests/common/desktop.sh
source "$(dirname "$0")/../common/desktop.sh"
desk_init scaled "$shots"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
desk_on_fail 'tail -n 20 "$WORK/game.out"'

# -noreset: the resources set on the root window stay when the last client goes.
desk_xvfb 2400x1400 -noreset

shot() { import -window "$WIN" "$1"; }
# dclick X Y: a click at logical X, Y of the window (the library's click waits out a double-click).
dclick() { click "$(dev "$1" "$dpi")" "$(dev "$2" "$dpi")"; }
# same_rows A B ROWS: how many pixels differ between the top ROWS rows of two pictures.
same_rows() {
  convert "$1" -crop "${WW}x$3+0+0" +repage "$WORK/a.png"
  convert "$2" -crop "${WW}x$3+0+0" +repage "$WORK/b.png"
  changed "$WORK/a.png" "$WORK/b.png"
}

for dpi in "$@"; do
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$dpi")"
  desk_spawn game_pid "$game" >"$WORK/game.out" 2>&1
  desk_window "$game_pid" 10000 "Xft.dpi $dpi"
  read_geometry
  echo "Xft.dpi $dpi: window at $WX,$WY, $WW x $WH device pixels"
  [ "$WW $WH" = "$(dev 550 "$dpi") $(dev 307 "$dpi")" ] || fail "the window is $WW x $WH at $dpi dpi"
  pct=$((dpi * 100 / 96))
  # The same pixels as offscreen, above the credit line, once the first paint has come.
  rows=$(dev 285 "$dpi")
  end=$(($(now_ms) + 10000))
  while :; do
    shot "$shots/qt-x11-$pct.png"
    n=$(same_rows "$shots/qt-x11-$pct.png" "$reference/qt-offscreen-$pct.png" "$rows")
    if [ "$n" = 0 ] || [ "$(now_ms)" -ge "$end" ]; then break; fi
    sleep 0.1
  done
  [ "$n" = 0 ] || fail "at $dpi dpi the screen differs from the offscreen window in $n pixels"

  dclick 32 280  # help: the instructions go
  n=$(shot_changed "$shots/qt-x11-$pct.png" 1000 "$WORK/help.png")
  [ "$n" -gt 1000 ] || fail "the help click changed $n pixels at $dpi dpi"
  dclick 127 96  # Start: Stop takes its place
  n=$(shot_changed "$WORK/help.png" 500 "$WORK/start.png")
  [ "$n" -gt 500 ] || fail "the Start click changed $n pixels at $dpi dpi"
  dclick 127 96  # Stop: Start again
  n=$(shot_changed "$WORK/start.png" 500 "$WORK/stop.png")
  [ "$n" -gt 500 ] || fail "the Stop click changed $n pixels at $dpi dpi"
  dclick 524 287  # close
  desk_wait_exit "$game_pid" 5000
  status=$EXIT_CODE
  game_pid=''
  [ "$status" = 0 ] || fail "exit code $status after the close click at $dpi dpi"
  echo "Xft.dpi $dpi: help, Start, Stop and close answered; exit code 0"
done
