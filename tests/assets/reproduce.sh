#!/bin/sh
# The artwork generator, run afresh, draws exactly the committed pictures: the 1x set and the
# icon (whose bytes also match the hashes recorded when they were first committed), the 2x set
# and the desktop icons.
#   reproduce.sh SKINGEN ASSETS_DIR WORK_DIR
set -eu
skingen=$1 assets=$2 work=$3
rm -rf "$work"
mkdir -p "$work/out/fonts"
cp "$assets"/fonts/* "$work/out/fonts/"
sums=$(cd "$(dirname "$0")" && pwd)/1x.sha256
(cd "$assets" && sha256sum --check --strict --quiet "$sums")
QT_QPA_PLATFORM=offscreen timeout 120 "$skingen" "$work/out"
status=0
count=0
for made in $(cd "$work/out" && find . -name fonts -prune -o -type f -print | sort); do
    count=$((count + 1))
    if ! cmp -s "$work/out/$made" "$assets/$made"; then
        echo "differs from the committed file: $made" >&2
        status=1
    fi
done
# 11 pictures at each of two scales, the icon and three desktop icons.
if [ "$count" -ne 26 ]; then
    echo "the generator wrote $count files, not 26" >&2
    status=1
fi
exit $status
