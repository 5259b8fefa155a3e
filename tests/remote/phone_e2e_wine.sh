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
work=$(mktemp -d /tmp/seatrush-phonewine.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb_pid=
cleanup() {
  set +e
  [ -n "${LAN_PC:-}" ] && ip netns exec "$LAN_PC" wineserver -k 2>/dev/null
  [ -n "${LAN_PC:-}" ] && ip netns exec "$LAN_PC" wineserver -w 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  lan_down
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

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
winpath() { echo "Z:${1//\//\\}"; }

lan_up "sw$$"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb gave no display"
export DISPLAY=:$(head -n 1 "$work/display")

echo "making a Wine prefix inside the computer's namespace"
in_pc wineboot -i </dev/null >/dev/null 2>&1 || fail "wineboot failed"
in_pc wineserver -p 2>/dev/null || true  # a lasting server, in the namespace

wine_listening() { lan_listening | grep -q "$LAN_PC_ADDRESS:"; }
window_up() { xdotool search --onlyvisible --name '^Seatrush$' >/dev/null 2>&1; }
end_game() {
  in_pc wine taskkill /IM seatrush.exe /F >/dev/null 2>&1 || true
  for _ in $(seq 50); do window_up || break; sleep 0.1; done
}

in_pc wine "$standin" "Winamp 5.9" 300 "$(winpath "$work/standin.log")" >"$work/standin.out" 2>&1 &
for _ in $(seq 300); do [ -f "$work/standin.log" ] && break; sleep 0.1; done
[ -f "$work/standin.log" ] || fail "the stand-in player did not start"

# Off: nothing listens, also after the window has shown.
in_pc wine "$exe" >"$work/game-off.out" 2>&1 &
# A fresh prefix makes the first start slow.
for _ in $(seq 900); do window_up && break; sleep 0.1; done
window_up || fail "no window titled Seatrush within 90 s"
sleep 1
if wine_listening; then fail "with the remote off, the program listens: $(lan_listening)"; fi
echo "ok   remote off: nothing listens"
end_game

in_pc wine "$exe" --remote >"$work/game.out" 2>&1 &
for _ in $(seq 600); do wine_listening && break; sleep 0.1; done
wine_listening || fail "with --remote, nothing listens"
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
