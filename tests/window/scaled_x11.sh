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
WORK=$(mktemp -d /tmp/seatrush-scaled.XXXXXX)
rm -rf "$shots"
mkdir -p "$shots"
export XDG_RUNTIME_DIR=$WORK/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

xvfb_pid='' game_pid=''
cleanup() {
  set +e
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  tail -n 20 "$WORK/game.out" >&2 2>/dev/null || true
  exit 1
}

# -noreset: the resources set on the root window stay when the last client goes.
Xvfb -displayfd 3 -screen 0 2400x1400x24 -nolisten tcp -noreset 3>"$WORK/display" \
  2>"$WORK/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$WORK/display" ] && break
  sleep 0.1
done
[ -s "$WORK/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$WORK/display")

# ceil(v * dpi / 96): the first device pixel of logical v, as the window core counts.
dev() { awk -v v="$1" -v d="$dpi" 'BEGIN { x = v * d / 96; c = int(x); if (c < x - 1e-9) c++; print c }'; }
shot() { import -window "$WIN" "$1"; }
changed() { { compare -metric AE "$1" "$2" null: 2>&1 || true; } | awk '{ print int($1) }'; }
click() {
  xdotool mousemove $((WX + $(dev "$1"))) $((WY + $(dev "$2"))) sleep 0.05 mousedown 1 \
    sleep 0.05 mouseup 1
  sleep 0.4
}

for dpi in "$@"; do
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$dpi")"
  "$game" >"$WORK/game.out" 2>&1 &
  game_pid=$!
  WIN=''
  for _ in $(seq 100); do
    WIN=$(xdotool search --onlyvisible --name '^Seatrush$' 2>/dev/null | head -n1) || true
    [ -n "$WIN" ] && break
    sleep 0.1
  done
  [ -n "$WIN" ] || fail "no window at $dpi dpi"
  sleep 0.5
  read -r WX WY WW WH < <(xwininfo -id "$WIN" | awk '/Absolute upper-left X/ { x = $4 }
    /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 }
    END { print x, y, w, h }')
  echo "Xft.dpi $dpi: window at $WX,$WY, $WW x $WH device pixels"
  [ "$WW $WH" = "$(dev 550) $(dev 307)" ] || fail "the window is $WW x $WH at $dpi dpi"
  pct=$((dpi * 100 / 96))
  shot "$shots/qt-x11-$pct.png"
  # The same pixels as offscreen, above the credit line.
  rows=$(dev 285)
  convert "$shots/qt-x11-$pct.png" -crop "${WW}x${rows}+0+0" +repage "$WORK/a.png"
  convert "$reference/qt-offscreen-$pct.png" -crop "${WW}x${rows}+0+0" +repage "$WORK/b.png"
  n=$(changed "$WORK/a.png" "$WORK/b.png")
  [ "$n" = 0 ] || fail "at $dpi dpi the screen differs from the offscreen window in $n pixels"

  click 32 280  # help: the instructions go
  shot "$WORK/help.png"
  n=$(changed "$shots/qt-x11-$pct.png" "$WORK/help.png")
  [ "$n" -gt 1000 ] || fail "the help click changed $n pixels at $dpi dpi"
  click 127 96  # Start: Stop takes its place
  shot "$WORK/start.png"
  n=$(changed "$WORK/help.png" "$WORK/start.png")
  [ "$n" -gt 500 ] || fail "the Start click changed $n pixels at $dpi dpi"
  click 127 96  # Stop: Start again
  shot "$WORK/stop.png"
  n=$(changed "$WORK/start.png" "$WORK/stop.png")
  [ "$n" -gt 500 ] || fail "the Stop click changed $n pixels at $dpi dpi"
  click 524 287  # close
  status=0
  for _ in $(seq 50); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$game_pid" || status=$?
  game_pid=''
  [ "$status" = 0 ] || fail "exit code $status after the close click at $dpi dpi"
  echo "Xft.dpi $dpi: help, Start, Stop and close answered; exit code 0"
done
