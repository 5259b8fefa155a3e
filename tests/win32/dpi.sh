#!/usr/bin/env bash
# Runs the DPI test with the Wine prefix's monitor at DPI (LogPixels), then puts 96 back.
#   dpi.sh DPI DPI_TEST_EXE SHOTS_DIR     (WINEPREFIX set)
set -euo pipefail
dpi=$1 exe=$2 shots=$3
: "${WINEPREFIX:?WINEPREFIX must be set}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
setdpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    </dev/null >/dev/null 2>&1
}
trap 'setdpi 96' EXIT
setdpi "$dpi"
mkdir -p "$shots"
SEATRUSH_SHOT_DIR=$(winepath -w "$shots" 2>/dev/null) timeout 50 wine "$exe" "$dpi"
