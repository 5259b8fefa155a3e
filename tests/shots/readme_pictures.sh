#!/usr/bin/env bash
# The README's pictures against the programs as they are built now: the screenshot script run
# into a scratch folder, then each committed picture compared with the fresh one.
#   readme_pictures.sh SOURCE_DIR SEATRUSH SHOTWATCH SEATRUSH_EXE STANDIN_EXE KEEP_DIR
# (WINEPREFIX set.) The fresh pictures stay in KEEP_DIR, to look at when one differs.
# Runs as root (the phone's page needs network namespaces); exits 77 (skipped) otherwise.
set -euo pipefail
src=$1 game=$2 watch=$3 exe=$4 standin=$5 keep=$6
if [ "$(id -u)" -ne 0 ]; then
  echo "readme_pictures: the phone's page needs network namespaces, which need root; skipped"
  exit 77
fi
work=$(mktemp -d /tmp/seatrush-readme-shots.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$src/tools/screenshots/take" "$work" "$game" "$watch" "$exe" "$standin"
rm -rf "$keep"
mkdir -p "$keep"
cp "$work"/*.png "$keep"/
status=0
# Every picture the README shows is one of them.
while read -r shown; do
  if [ ! -f "$src/$shown" ]; then
    echo "README.md shows $shown, which is not in docs/"
    status=1
  fi
done < <(grep -o 'docs/[A-Za-z0-9_-]*\.png' "$src/README.md" | sort -u)
echo "--- the committed pictures against the fresh ones (kept in $keep):"
"$src/tools/screenshots/check" "$src/docs" "$work" || status=1
exit $status
