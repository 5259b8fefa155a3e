#!/usr/bin/env bash
# The Debian package on this machine, as the README has a user install it: apt-get installs the
# file with its Recommends, the desktop entry's Exec finds the program on Debian's default PATH,
# the installed program runs on a private X server and session bus and closes with 0
# (run-installed.sh), and apt-get remove takes away every file it brought. Afterwards the
# machine's packages are as they were: what the install pulled in is purged again. Needs root;
# skips (77) without it, and when a seatrush is installed here already, which it leaves alone,
# or when a tool it needs is missing.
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
# The packages installed before, to take away again whatever the install added.
installed_packages() {
  dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture}\n' | awk '$1 ~ /^.i/ { print $2 }' | sort
}
installed_packages >"$work/before"
cleanup() {
  [ "$installed" = 1 ] && dpkg --purge seatrush >/dev/null 2>&1
  local added
  added=$(installed_packages | comm -13 "$work/before" - | grep -v '^seatrush:' || true)
  if [ -n "$added" ]; then
    # shellcheck disable=SC2086  # one package a word
    timeout 240 apt-get purge -y -o DPkg::Lock::Timeout=120 $added >"$work/purge-added.log" 2>&1 ||
      { echo "could not take away what the install added: $added" >&2; cat "$work/purge-added.log" >&2; }
  fi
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
# With its Recommends, as apt installs a package by default; this machine's own apt settings
# (which may leave them out) do not count.
timeout 240 apt-get install -y -o APT::Install-Recommends=true -o DPkg::Lock::Timeout=120 "$deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
[ "$(dpkg-query -W -f='${Status} ${Version}' seatrush)" = "install ok installed $version" ] ||
  fail "dpkg says: $(dpkg-query -W -f='${Status} ${Version}' seatrush)"
while read -r f; do [ -e "$f" ] || fail "$f is not installed"; done <"$work/files"
echo "installed: $(wc -l <"$work/files") files"
# Each recommendation is on the machine now, as a user's apt would have brought it.
recommends=$(dpkg-deb -f "$deb" Recommends | tr ',' '\n' | sed 's/[ (].*//; s/^ *//' | grep . || true)
for r in $recommends; do
  dpkg-query -W -f='${db:Status-Abbrev}' "$r" 2>/dev/null | grep -q '^.i' ||
    fail "the package recommends $r, and apt-get did not install it"
done
echo "recommended and installed: ${recommends:-nothing}"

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

echo "== apt-get remove seatrush"
timeout 240 apt-get remove -y -o DPkg::Lock::Timeout=120 seatrush >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log" >&2; fail "apt-get remove failed"; }
status=$(dpkg-query -W -f='${Status}' seatrush 2>/dev/null || true)
case "$status" in
  "" | "unknown ok not-installed" | "deinstall ok not-installed" | "deinstall ok config-files") ;;
  *) fail "after apt-get remove dpkg says: $status" ;;
esac
# A removal keeps a package's configuration files: it brings none, so nothing may be left.
left=$(dpkg-query -W -f='${Conffiles}' seatrush 2>/dev/null | awk 'NF { print $1 }' || true)
[ -z "$left" ] || fail "configuration files kept after the removal: $left"
while read -r f; do [ ! -e "$f" ] || fail "$f is left after the removal"; done <"$work/files"
[ ! -e /usr/share/doc/seatrush ] || fail "/usr/share/doc/seatrush is left after the removal"
installed=0
timeout 120 dpkg --purge seatrush >/dev/null 2>&1 || true
echo "removed: nothing of it is left"
