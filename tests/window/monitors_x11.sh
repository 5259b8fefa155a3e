#!/usr/bin/env bash
# Where the window opens and where the room view goes, on real X servers of the sizes and
# scales of real machines, for the Qt program or the Windows program under Wine:
# - with no window manager (which would move a window itself): a 1920 x 1080 screen at 100 %
#   (exactly the window's place), 1366 x 768 at 150 %, 1920 x 1080 at 200 %, and 1366 x 768 at
#   150 % with a taskbar on the left and one below (the desktop's _NET_WORKAREA): the whole
#   window inside the work area, as close to its place as it fits;
# - two monitors side by side (a laptop and a television), with openbox: the window dragged onto
#   the television, the room view (F11) covers the television, Escape brings the window back to
#   where it was there. Xvfb's own Xinerama stacks its screens at (0, 0), so the two are RandR
#   monitors on one screen, which the server's Xinerama reports side by side as two heads; the
#   Windows program is told to use Xinerama (Wine's RandR support sees only the one screen).
# Screenshots of every case stay in SHOTS_DIR.
#   monitors_x11.sh qt SEATRUSH SHOTS_DIR
#   monitors_x11.sh wine SEATRUSH_EXE SHOTS_DIR     (WINEPREFIX set)
set -euo pipefail
kind=$1 game=$2 shots=$3
# shellcheck source=tests/common/desktop.sh
source "$(dirname "$0")/../common/desktop.sh"

# Wine's own choice of screen API again.
xrandr_default() {
  wine_reg delete 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /f 2>/dev/null || true
}
desk_init monitors "$shots"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
desk_on_fail 'tail -n 20 "$WORK/game.out"'
if [ "$kind" = wine ]; then
  desk_wine
  desk_on_exit wine_dpi 96
  desk_on_exit xrandr_default
fi

game_pid=''
stop_game() {
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  game_pid=''
  if [ "$kind" = wine ]; then
    wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
  fi
}

# start_x SCREEN [MONITOR...]: one Xvfb; with MONITORs (WxH+X+Y), those are its monitors.
start_x() {
  local screen=$1
  shift
  # -noreset: the resources set on the root window stay when the last client goes.
  desk_xvfb "$screen" -noreset
  local n=0 output=screen m
  for m in "$@"; do
    # About 96 dpi: the millimetres are the pixels' at that density.
    local w=${m%%x*} rest=${m#*x}
    local h=${rest%%+*} at=${rest#*+}
    xrandr --setmonitor "monitor$n" "$w/$((w * 254 / 960))x$h/$((h * 254 / 960))+${at/+/+}" "$output" \
      >/dev/null || fail "no monitor $m"
    output=none n=$((n + 1))
  done
}

# start_game DPI: the program at that screen scale; WIN is its window.
start_game() {
  local dpi=$1
  if [ "$kind" = qt ]; then
    xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$dpi")"
    desk_spawn game_pid "$game" >"$WORK/game.out" 2>&1
  else
    # A server that has seen this X screen and its work area.
    desk_wine_restart
    wineserver -p </dev/null >/dev/null 2>&1
    wine_dpi "$dpi"
    desk_spawn game_pid wine "$game" </dev/null >"$WORK/game.out" 2>&1
  fi
  desk_window "$game_pid" 15000 "$dpi dpi"
  sleep 0.5
}

# The window's rectangle as X has it: "x y w h" in device pixels.
xywh() { geometry | tr ',x' '  '; }
# placed NAME SCREEN DPI WORKAREA WANT_X WANT_Y: the window at exactly (WANT_X, WANT_Y), device
# pixels, give or take TOLERANCE where Qt's logical screen size is rounded.
placed() {
  local name=$1 screen=$2 dpi=$3 workarea=$4 want_x=$5 want_y=$6 tolerance=${7:-0}
  start_x "$screen"
  if [ -n "$workarea" ]; then
    xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA "$workarea"
  fi
  start_game "$dpi"
  read -r x y w h < <(xywh)
  import -window root "$shots/$name.png"
  echo "$name: window at $x,$y, $w x $h"
  [ "$w $h" = "$(dev 550 "$dpi") $(dev 307 "$dpi")" ] || fail "$name: the window is $w x $h"
  local dx=$((x - want_x)) dy=$((y - want_y))
  [ "${dx#-}" -le "$tolerance" ] && [ "${dy#-}" -le "$tolerance" ] ||
    fail "$name: the window is at $x,$y, not at $want_x,$want_y"
  # Whole inside the work area (the screen where none is set).
  local wx=0 wy=0 ww=${screen%x*} wh=${screen#*x}
  [ -n "$workarea" ] && IFS=, read -r wx wy ww wh <<<"$workarea"
  [ "$x" -ge "$wx" ] && [ "$y" -ge "$wy" ] && [ $((x + w)) -le $((wx + ww)) ] &&
    [ $((y + h)) -le $((wy + wh)) ] || fail "$name: not inside the work area $workarea"
  stop_game
  desk_desktop_down
}

# Qt rounds a scaled screen's logical size; the window then lands a device pixel or so from the
# edge. The Windows program works in device pixels: exact.
tol=0
[ "$kind" = qt ] && tol=2
placed fits-1920x1080-100 1920x1080 96 '' 620 165
placed laptop-1366x768-150 1366x768 144 '' $((1366 - 825)) 248 $tol
placed screen-1920x1080-200 1920x1080 192 '' $((1920 - 1100)) 330 $tol
# Taskbars of 72 device pixels on the left and at the bottom.
placed taskbars-1366x768-150 1366x768 144 '72,0,1294,696' $((1366 - 825)) $((696 - 461)) $tol

# --- two monitors: a laptop and a television to its right --------------------------------------
start_x 3286x1080 1366x768+0+0 1920x1080+1366+0
heads=$(xdpyinfo -ext XINERAMA | awk '/head #/ { printf "%s%s %s", (n++ ? ", " : ""), $3, $5 }')
[ "$heads" = "1366x768 0,0, 1920x1080 1366,0" ] || fail "the X server's heads are $heads"
if [ "$kind" = wine ]; then
  wine_reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f
fi
desk_openbox
start_game 96
read -r x y w h < <(xywh)
echo "two monitors: window at $x,$y, $w x $h"
[ "$x,$y" = "620,165" ] || fail "two monitors: the window opened at $x,$y, not at 620,165"
# Dragged by its background onto the television, with steps a hand would make.
xdotool mousemove 900 185 sleep 0.05 mousedown 1 sleep 0.05
for step in $(seq 1 20); do
  xdotool mousemove $((900 + 80 * step)) $((185 + 10 * step)) sleep 0.03
done
xdotool mouseup 1
sleep 0.5
read -r mx my mw mh < <(xywh)
echo "two monitors: dragged to $mx,$my"
[ "$mx" -ge 1366 ] || fail "two monitors: the drag left the window at $mx,$my"
import -window root "$shots/two-monitors-moved.png"
xdotool key --window "$WIN" F11 2>/dev/null || xdotool key F11
ok=1
wait_geometry "1366,0 1920x1080" 5000 || ok=''
import -window root "$shots/two-monitors-room-view.png"
[ -n "$ok" ] || fail "two monitors: the room view is at $(geometry), not over the television"
echo "two monitors: room view at $(geometry)"
xdotool key Escape
ok=1
wait_geometry "$mx,$my ${mw}x$mh" 5000 || ok=''
import -window root "$shots/two-monitors-back.png"
[ -n "$ok" ] || fail "two monitors: after Escape the window is at $(geometry), not at $mx,$my"
echo "two monitors: Escape brought it back to $(geometry)"
stop_game
desk_desktop_down
echo "every place as wanted"
