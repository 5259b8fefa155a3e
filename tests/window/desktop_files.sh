#!/usr/bin/env bash
# The desktop integration: the .desktop file and the AppStream metainfo pass their validators,
# and `cmake --install` puts them, the program and its 32x32 icon where a desktop looks.
# Usage: desktop_files.sh <build dir> <desktop file> <metainfo file>
set -euo pipefail
build=$1 desktop=$2 metainfo=$3

for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool not found: run scripts/install-deps test" >&2; exit 1; }
done

desktop-file-validate "$desktop"
appstreamcli validate --no-net --explain "$metainfo"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"

fail() { echo "FAIL: $*" >&2; exit 1; }
id=$(basename "$metainfo" .metainfo.xml)
[ -x "$prefix/bin/seatrush" ] || fail "no bin/seatrush"
[ -f "$prefix/share/applications/$(basename "$desktop")" ] || fail "no desktop file installed"
[ -f "$prefix/share/metainfo/$id.metainfo.xml" ] || fail "no metainfo installed"
# A key of one group: the entry's own, or an action's.
key_of() { awk -v g="[$1]" -v k="$2=" '/^\[/ { in_g = ($0 == g) } in_g && index($0, k) == 1 { print substr($0, length(k) + 1) }' "$desktop"; }
icon=$(key_of "Desktop Entry" Icon)
exec_name=$(key_of "Desktop Entry" Exec)
[ "$exec_name" = seatrush ] || fail "Exec is '$exec_name'"
room=$(key_of "Desktop Action room-view" Exec)
[ "$room" = "seatrush --room-view" ] || fail "the room view's action runs '$room'"
grep -qx 'Actions=room-view;' "$desktop" || fail "the entry does not list its room-view action"
png="$prefix/share/icons/hicolor/32x32/apps/$icon.png"
[ -f "$png" ] || fail "no icon $png"
# The PNG signature, then the IHDR chunk's width and height (big-endian).
[ "$(od -An -tx1 -N8 "$png" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is no PNG"
size=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
[ "$size" = "0 0 0 32 0 0 0 32" ] || fail "icon is not 32x32: $size"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
  fail "the metainfo does not name $(basename "$desktop")"
echo "desktop files: valid and installed"
