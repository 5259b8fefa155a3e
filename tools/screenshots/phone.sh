#!/usr/bin/env bash
# The phone's page: the Linux program with the remote on in the computer's network namespace,
# headless Chromium at a phone's size in the phone's (tests/remote/lan.sh, the phone end-to-end
# test's party Wi-Fi), beside the real player on the private bus that with-audacious gives it.
# The link is read from the QR code in the window, as a phone's camera reads it.
#   phone.sh OUT_DIR SEATRUSH        (as root: network namespaces need it; exits 77 otherwise)
set -euo pipefail
OUT=$1 GAME=$2
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "screenshots: the phone's page needs network namespaces, which need root: not taken" >&2
  exit 77
fi
# shellcheck source=tests/common/desktop.sh
. "$ROOT/tests/common/desktop.sh"
# shellcheck source=tools/screenshots/common.sh
. "$HERE/common.sh"
# shellcheck source=tests/remote/lan.sh
. "$ROOT/tests/remote/lan.sh"

desk_init shots-phone
desk_on_exit lan_down
desk_on_fail 'tail -n 20 "$WORK/game.out"'
GAME_PID=''
lan_up "sh$$"
desk_xvfb 1280x800
# Three seconds of music, so that the countdown to hold comes soon.
desk_spawn GAME_PID ip netns exec "$LAN_PC" "$GAME" --remote --music 3-3 >"$WORK/game.out" 2>&1
desk_window "$GAME_PID"
link=
for _ in $(seq 50); do
  import -window root "$WORK/window.png"
  link=$(zbarimg --quiet --raw "$WORK/window.png" 2>/dev/null | head -n 1 || true)
  case $link in HTTP://"$LAN_PC_ADDRESS":*/P/*) break ;; esac
  link=
  sleep 0.2
done
[ -n "$link" ] || fail "no pairing link in the window's QR code"
say "the window's code: the remote at ${link%%/P/*}"
ip netns exec "$LAN_PHONE" /usr/bin/python3 -B "$HERE/phone.py" "$link" "$WORK" ||
  fail "Chromium could not take the phone's page"
keep phone-playing "$WORK/phone-playing.png"
keep phone-held "$WORK/phone-held.png"
say "the phone's pictures are in $OUT"
