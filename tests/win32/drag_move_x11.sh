#!/usr/bin/env bash
# The press sequence moving a real window: drag_move_probe.exe under Wine on a private Xvfb,
# with xdotool as the user holding the left button. Once with the outline shown during the
# move, once with the window's contents following the mouse.
# Usage: drag_move_x11.sh <drag_move_probe.exe>   (WINEPREFIX set, its server may be running)
set -euo pipefail
probe=$1
# shellcheck source=tests/common/desktop.sh
source "$(dirname "$0")/../common/desktop.sh"
desk_init dragmove
# The prefix's lasting server stays as it is: only the probe comes and goes.
: "${WINEPREFIX:?WINEPREFIX must be set}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$WORK
desk_on_fail '[ -f "$work/out" ] && sed "s/^/  probe: /" "$work/out"'

# Wine's desktop process (explorer) of this prefix decides the display driver for every program
# on it: one still up from a headless test would keep the probe off X. It leaves by itself
# a few seconds after its last window has gone.
desktop_up() {
  local p
  for p in /proc/[0-9]*; do
    { tr '\0' '\n' <"$p/cmdline"; } 2>/dev/null | grep -qi 'explorer\.exe' || continue
    if { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      return 0
    fi
  done
  return 1
}
wait_desktop_gone() {
  local i
  for i in $(seq 100); do
    desktop_up || return 0
    sleep 0.1
  done
  fail "Wine's desktop process of $WINEPREFIX did not go away"
}

# Waits (bounded, in tenths of a second) for a line matching $1 in the probe's output.
wait_line() {
  local i
  for i in $(seq "$2"); do
    grep -q "$1" "$work/out" 2>/dev/null && return 0
    kill -0 "$probe_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q "$1" "$work/out" 2>/dev/null || fail "no \"$1\" from the probe"
}

wait_desktop_gone
desk_xvfb 1024x768

for mode in outline full; do
  : >"$work/out"
  desk_spawn probe_pid wine "$probe" "$mode" >"$work/out" 2>&1
  wait_line '^ready' 200
  for i in $(seq 100); do
    xdotool search --onlyvisible --name '^SeatrushDragProbe$' >/dev/null 2>&1 && break
    sleep 0.1
  done
  # The probe's window is at (200,150), 300x200: press inside it, drag by (+100,+80).
  xdo mousemove 250 200
  xdo mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdo mousemove $((250 + 10 * step)) $((200 + 8 * step))
  done
  sleep 0.1
  xdo mouseup 1
  wait_line '^guard' 100
  # While the probe is still up: where X itself has the window.
  geometry=$(xdotool search --name '^SeatrushDragProbe$' getwindowgeometry 2>/dev/null || true)
  code=0
  for i in $(seq 100); do
    kill -0 "$probe_pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$probe_pid" || code=$?
  probe_pid=
  out=$(tr -d '\r' <"$work/out")
  echo "$mode: $(echo "$out" | tr '\n' ';') X: $(echo "$geometry" | tr -s ' \n' ' ')"
  [ "$code" -eq 0 ] || fail "$mode: the probe ended with code $code"
  echo "$out" | grep -qx 'before 200 150 300 200' || fail "$mode: the window did not start at (200,150)"
  echo "$out" | grep -qx 'after 300 230 300 200' || fail "$mode: the window did not move by the drag to (300,230)"
  echo "$out" | grep -qx 'guard 0' || fail "$mode: the move loop had to be ended by the probe"
  setting=$(echo "$out" | sed -n 's/^setting //p')
  set -- $setting
  [ "$1" = "$2" ] || fail "$mode: drag setting $1 before the press, $2 after it"
  ticks=$(echo "$out" | sed -n 's/^ticks //p')
  [ "$ticks" -ge 2 ] || fail "$mode: only $ticks timer ticks during the move: the program stood still"
  echo "$geometry" | grep -q 'Position: 300,230' || fail "$mode: X has the window elsewhere: $geometry"
  wait_desktop_gone
done
echo "moved exactly by the drag in both modes"
