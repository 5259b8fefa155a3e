#!/usr/bin/env bash
# Starts an installed program as a desktop would, on a private X server (Xvfb), and ends it as a
# user does: its window maps at 550 x 307 with the desktop entry's window class and an icon,
# shows the window's art (saved as a screenshot), and a click on its cross ends it with 0.
# Run inside a private session bus (dbus-run-session). Every child runs in its own process
# group and is ended on exit.
# Usage: run-installed.sh <program> <window class> <background.bmp> <screenshot.png>
# shellcheck disable=SC2317  # cleanup runs from the trap
set -euo pipefail
program=$1 wm_class=$2 background=$3 screenshot=$4
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "run-installed.sh: no session bus" >&2; exit 2; }

# shellcheck source=tests/common/desktop.sh
source "$(dirname "$0")/../common/desktop.sh"
desk_init installed
work=$WORK
groups=()
# The program and whatever it started: its process group, before the X server goes.
# shellcheck disable=SC2016  # expanded at the clean-up
desk_on_exit 'for g in "${groups[@]}"; do kill -TERM -- "-$g" 2>/dev/null; done; sleep 0.2
  for g in "${groups[@]}"; do kill -KILL -- "-$g" 2>/dev/null; done'
desk_on_fail '[ -s "$work/program.log" ] && sed "s/^/program: /" "$work/program.log"'
# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local ms=$(($1 * 100))
  shift
  desk_wait "$ms" "$@" >/dev/null 2>&1
}

mkdir -m 700 "$work/home"
export HOME=$work/home
unset WAYLAND_DISPLAY

desk_xvfb 1280x800 -noreset

QT_QPA_PLATFORM=xcb setsid "$program" >"$work/program.log" 2>&1 &
pid=$!
groups+=("$pid")

find_window() { xdotool search --onlyvisible --name '^Seatrush$' | head -1 | grep .; }
wait_for 150 find_window || fail "no window within 15 s"
id=$(find_window)
info=$(xwininfo -id "$id")
get() { echo "$info" | sed -n "s/^ *$1: *\(-\{0,1\}[0-9]*\)$/\1/p"; }
x=$(get 'Absolute upper-left X') y=$(get 'Absolute upper-left Y')
w=$(get Width) h=$(get Height)
echo "window $id: ${w}x${h} at ($x, $y)"
if [ "$w" != 550 ] || [ "$h" != 307 ]; then fail "the window is ${w}x${h}, not 550x307"; fi

# The taskbar matches the window to the desktop entry by its class.
class=$(xprop -id "$id" WM_CLASS)
echo "$class"
case "$class" in *"\"$wm_class\""*) ;; *) fail "WM_CLASS is not the desktop entry's $wm_class" ;; esac
has_icon() { xprop -id "$id" _NET_WM_ICON | grep -q '_NET_WM_ICON(CARDINAL) = '; }
wait_for 50 has_icon || fail "the window has no icon"

# The art: the window seen on screen against its background picture. The buttons, the texts
# and the instructions' corner differ; an unpainted, black or garbled window differs almost
# everywhere.
differing() {
  import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage "$work/shot.png" 2>/dev/null
  compare -metric AE -fuzz 6% "$work/shot.png" "$background" null: 2>&1 | sed 's/ .*//'
}
total=$((w * h))
painted() { [ "$(differing)" -lt $((total / 4)) ]; }
if ! wait_for 100 painted; then
  cp "$work/shot.png" "$screenshot" 2>/dev/null || true
  fail "the window does not show its art: $(differing) of $total pixels differ from the background (see $screenshot)"
fi
cp "$work/shot.png" "$screenshot"
echo "screenshot $screenshot: $(differing) of $total pixels differ from the background picture"

# The user's click on the cross, with pauses between the steps.
xdotool mousemove $((x + 525)) $((y + 287)) sleep 0.1 mousedown 1 sleep 0.1 mouseup 1
ended() { ! kill -0 "$pid" 2>/dev/null || grep -qs '^State:[[:space:]]*Z' "/proc/$pid/status"; }
wait_for 100 ended || fail "the program did not end within 10 s of the click on its cross"
code=0
wait "$pid" || code=$?
[ "$code" = 0 ] || fail "the program ended with $code"
echo "closed with its cross: exit code 0"
[ -z "$(ls -A "$work/home")" ] || fail "the program wrote into its home: $(cd "$work/home" && find . | head)"
