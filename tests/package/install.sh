#!/usr/bin/env bash
# The Debian package on this machine, as a user installs it: apt installs it, the desktop
# entry's Exec finds the program on Debian's default PATH, the installed program runs on a
# private X server and session bus and closes with 0 (run-installed.sh), and a purge removes
# every file it brought. Needs root; skips (77) without it, and when a seatrush is installed
# here already, which it leaves alone, or when a tool it needs is missing.
# Usage: install.sh <folder with the .deb> <folder for the screenshot> <source dir>
# shellcheck disable=SC2317  # cleanup runs from the trap
set -euo pipefail
out=$1 shots=$2 source=$3
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing a package needs root"
  exit 77
fi
status=$(dpkg-query -W -f='${Status}' seatrush 2>/dev/null || true)
if [ -n "$status" ] && [ "$status" != "unknown ok not-installed" ]; then
  echo "SKIP: seatrush is on this machine already ($status); the test leaves it alone"
  exit 77
fi
for tool in apt-get dbus-run-session Xvfb xdotool xwininfo xprop import compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not found: run scripts/install-deps test"; exit 77; }
done
debs=("$out"/seatrush_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then fail "not one package in $out: ${debs[*]}"; fi
deb=$(readlink -f "${debs[0]}")
version=$(dpkg-deb -f "$deb" Version)
work=$(mktemp -d)
installed=0
cleanup() {
  [ "$installed" = 1 ] && dpkg --purge seatrush >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Every file the package brings, for the check after its removal.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' >"$work/files"

echo "== apt-get install ./$(basename "$deb")"
export DEBIAN_FRONTEND=noninteractive
installed=1
# Recommends left out: the test machine is not to get new packages from it.
timeout 240 apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=120 "$deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
[ "$(dpkg-query -W -f='${Status} ${Version}' seatrush)" = "install ok installed $version" ] ||
  fail "dpkg says: $(dpkg-query -W -f='${Status} ${Version}' seatrush)"
while read -r f; do [ -e "$f" ] || fail "$f is not installed"; done <"$work/files"
echo "installed: $(wc -l <"$work/files") files"

desktop=/usr/share/applications/seatrush.desktop
exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[Desktop Action/ s/^Exec=//p' "$desktop")
found=$(PATH=/usr/bin:/bin:/usr/games command -v "${exec_line%% *}" || true)
[ "$found" = /usr/games/seatrush ] || fail "Exec=$exec_line finds '$found' on Debian's PATH, not /usr/games/seatrush"
echo "Exec=$exec_line is $found"

echo "== the installed program"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
timeout -k 5 90 dbus-run-session -- "$here/run-installed.sh" "$found" "$wm_class" \
  "$source/assets/background.bmp" "$shots/installed-window.png" ||
  fail "the installed program did not run as it should"

echo "== dpkg --purge seatrush"
timeout 120 dpkg --purge seatrush >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "dpkg --purge failed"; }
installed=0
status=$(dpkg-query -W -f='${Status}' seatrush 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = "unknown ok not-installed" ] || fail "after the purge dpkg says: $status"
while read -r f; do [ ! -e "$f" ] || fail "$f is left after the purge"; done <"$work/files"
[ ! -e /usr/share/doc/seatrush ] || fail "/usr/share/doc/seatrush is left after the purge"
echo "removed: nothing of it is left"
