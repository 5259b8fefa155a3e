#!/usr/bin/env bash
# The phone remote of the Windows program end to end: seatrush.exe under Wine in the computer's
# network namespace, headless Chromium in the phone's (lan.sh), against the stand-in player,
# which logs every command it gets. The link is read from the QR code in a screenshot of the
# window. Wine's sockets belong to its server, so the prefix here is one of the test's own, its
# server started inside the computer's namespace.
#   phone_e2e_wine.sh SEATRUSH_EXE STANDIN_EXE [SHOTS_DIR]   (the window with its code is kept there)
# Runs as root (network namespaces); exits 77 (skipped) otherwise.
set -euo pipefail

exe=$1
standin=$2
shots=${3:-}
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "phone_e2e_wine: network namespaces need root; skipped"
  exit 77
fi
for tool in ip Xvfb import zbarimg chromium chromedriver wine wineserver ss xdotool; do
  command -v "$tool" >/dev/null || { echo "phone_e2e_wine: $tool is missing; skipped"; exit 77; }
done
/usr/bin/python3 -c 'import selenium' 2>/dev/null || { echo "phone_e2e_wine: python3-selenium is missing; skipped"; exit 77; }

# shellcheck source=tests/remote/lan.sh
source "$here/lan.sh"
# shellcheck source=tests/common/desktop.sh
source "$here/../common/desktop.sh"
desk_init phonewine
work=$WORK
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The prefix's server goes first, then the namespaces.
desk_on_exit lan_down
wine_down() {
  [ -n "${LAN_PC:-}" ] || return 0
  ip netns exec "$LAN_PC" wineserver -k 2>/dev/null
  timeout 30 ip netns exec "$LAN_PC" wineserver -w 2>/dev/null
}
desk_on_exit wine_down

fail() {
  echo "phone_e2e_wine: $*" >&2
  echo "--- the stand-in's log:" >&2
  cat "$work/standin.log" >&2 2>/dev/null || true
  echo "--- the program's output:" >&2
  tail -n 20 "$work"/game*.out >&2 2>/dev/null || true
  [ -n "${DISPLAY:-}" ] && import -window root /tmp/phone_e2e_wine-failure.png 2>/dev/null
  exit 1
}
in_pc() { ip netns exec "$LAN_PC" "$@"; }

lan_up "sw$$"

desk_xvfb 1280x1024

echo "making a Wine prefix inside the computer's namespace"
in_pc wineboot -i </dev/null >/dev/null 2>&1 || fail "wineboot failed"
in_pc wineserver -p 2>/dev/null || true  # a lasting server, in the namespace

wine_listening() { lan_listening | grep -q "$LAN_PC_ADDRESS:"; }
window_up() { xdotool search --onlyvisible --name '^Seatrush$' >/dev/null 2>&1; }
window_gone() { ! window_up; }
end_game() {
  in_pc wine taskkill /IM seatrush.exe /F >/dev/null 2>&1 || true
  desk_wait 5000 window_gone || true
}

in_pc wine "$standin" "Winamp 5.9" 300 "$(winpath "$work/standin.log")" >"$work/standin.out" 2>&1 &
desk_wait 30000 test -f "$work/standin.log" || fail "the stand-in player did not start"

# Off: nothing listens, also after the window has shown.
in_pc wine "$exe" >"$work/game-off.out" 2>&1 &
# A fresh prefix makes the first start slow.
desk_wait 90000 window_up || fail "no window titled Seatrush within 90 s"
sleep 1
if wine_listening; then fail "with the remote off, the program listens: $(lan_listening)"; fi
echo "ok   remote off: nothing listens"
end_game

in_pc wine "$exe" --remote >"$work/game.out" 2>&1 &
desk_wait 60000 wine_listening || fail "with --remote, nothing listens"
sleep 1
import -window root "$work/window.png"
if [ -n "${shots:-}" ]; then mkdir -p "$shots" && cp "$work/window.png" "$shots/"; fi
link=$(zbarimg --quiet --raw "$work/window.png" 2>/dev/null | head -n 1 || true)
case "$link" in
  HTTP://10.231.0.1:*/P/*) echo "ok   the QR code in the window: $link" ;;
  *) cp "$work/window.png" /tmp/phone_e2e_wine-window.png 2>/dev/null || true
     fail "no pairing link in the window's QR code (got '$link')" ;;
esac
[ -s "$work/standin.log" ] && fail "commands before Start: $(cat "$work/standin.log")"

PHONE_SHOTS=${shots:-} ip netns exec "$LAN_PHONE" /usr/bin/python3 -B "$here/phone.py" "$link" "$work/standin.log"
end_game
