#!/usr/bin/env bash
# The phone remote end to end, as a phone meets it: the program in one network namespace (the
# computer), headless Chromium in another (the phone), joined by a veth pair with private
# addresses of the test's own; the browser never talks to loopback, which it would treat as a
# secure context that no phone gets. The link is read from the QR code in a screenshot of the
# window; the game runs against a real Audacious on a private bus.
#   phone_e2e.sh SEATRUSH_PROGRAM [SHOTS_DIR]   (the window with its code is kept there)
# Runs as root (network namespaces); exits 77 (skipped) otherwise.
set -euo pipefail

program=$1
shots=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../support

if [ "$(id -u)" -ne 0 ]; then
  echo "phone_e2e: network namespaces need root; skipped"
  exit 77
fi
for tool in ip Xvfb import zbarimg chromium chromedriver audtool ss; do
  command -v "$tool" >/dev/null || { echo "phone_e2e: $tool is missing; skipped"; exit 77; }
done
/usr/bin/python3 -c 'import selenium' 2>/dev/null || { echo "phone_e2e: python3-selenium is missing; skipped"; exit 77; }

if [ -z "${SEATRUSH_SUPPORT_DIR:-}" ]; then
  # Once more, beside a real Audacious on a private bus (a file address: reachable from every
  # namespace, unlike an abstract one).
  exec "$support/with-audacious" -- "$0" "$@"
fi

# shellcheck source=tests/remote/lan.sh
source "$here/lan.sh"
# shellcheck source=tests/common/desktop.sh
source "$here/../common/desktop.sh"
desk_init phone
desk_on_exit lan_down
work=$WORK
app_pid=

fail() {
  echo "phone_e2e: $*" >&2
  exit 1
}

lan_up "st$$"
pc=$LAN_PC
phone=$LAN_PHONE

desk_xvfb 1280x800
export QT_QPA_PLATFORM=xcb

listening() { ip netns exec "$pc" ss -ltnpH | grep -q "pid=$app_pid,"; }
start_app() {
  desk_spawn app_pid ip netns exec "$pc" "$program" "$@" >"$work/app.log" 2>&1
}
stop_app() {
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}

# Off: nothing listens, also after the window has shown.
start_app
desk_window "$app_pid" 10000
sleep 1
if ip netns exec "$pc" ss -ltnpH | grep -q "pid=$app_pid,"; then
  fail "with the remote off, the program listens"
fi
threads_off=$(ls "/proc/$app_pid/task" | wc -l)
echo "ok   remote off: nothing listens ($threads_off threads)"
stop_app

start_app --remote
desk_wait 10000 listening || fail "with --remote, nothing listens (see the program's output: $(cat "$work/app.log"))"
ip netns exec "$pc" ss -ltnpH | grep "pid=$app_pid," | grep -q '10.231.0.1:' ||
  fail "the remote listens elsewhere than the LAN address: $(ip netns exec "$pc" ss -ltnpH)"
sleep 0.5
import -window root "$work/window.png"
if [ -n "${shots:-}" ]; then mkdir -p "$shots" && cp "$work/window.png" "$shots/"; fi
link=$(zbarimg --quiet --raw "$work/window.png" 2>/dev/null | head -n 1 || true)
case "$link" in
  HTTP://10.231.0.1:*/P/*) echo "ok   the QR code in the window: $link" ;;
  *) cp "$work/window.png" "${TMPDIR:-/tmp}/phone_e2e-window.png" 2>/dev/null || true
     fail "no pairing link in the window's QR code (got '$link')" ;;
esac

PHONE_SHOTS=${shots:-} ip netns exec "$phone" /usr/bin/python3 -B "$here/phone.py" "$link"

import -window root "$work/after.png"
if zbarimg --quiet --raw "$work/after.png" >/dev/null 2>&1; then
  fail "the QR code still shows after the phone paired"
fi
echo "ok   the panel closed when the phone paired"
stop_app
