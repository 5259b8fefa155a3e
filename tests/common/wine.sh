# shellcheck shell=bash
# Wine's registry and paths for the Windows tests and the bench, sourced by tests/common/
# desktop.sh, tests/win32/win32.sh and bench/windows.sh (WINEPREFIX set by the caller).
#   winpath PATH          the path as a Windows program names it (Z:\...)
#   wine_reg ARG...       `wine reg ARG...`, tried again while a Wine server of the prefix is
#                         still going down; Wine's own words on standard error when it fails
#   wine_dpi DPI          the prefix's LogPixels: the monitor's DPI its programs are told

winpath() { echo "Z:${1//\//\\}"; }

# Its words go to a file, not a pipe: a Wine server it starts keeps the output open for good.
wine_reg() {
  local log attempt
  log=$(mktemp)
  for attempt in 1 2 3; do
    if wine reg "$@" </dev/null >"$log" 2>&1; then
      rm -f "$log"
      return 0
    fi
    timeout 30 wineserver -w 2>/dev/null || true
    sleep "$attempt"
  done
  echo "wine reg $1 failed three times: $(cat "$log")" >&2
  rm -f "$log"
  return 1
}

wine_dpi() { wine_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f; }
