#!/usr/bin/env bash
# The Windows program as a file a user gets: a GUI program (no console window) that imports only
# Windows' own libraries, so that it runs from this one file on a bare Windows, and carries its
# icon, version resource and manifest.
#   program_file.sh SEATRUSH_EXE OBJDUMP
set -euo pipefail
exe=$1 objdump=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
headers=$("$objdump" -p "$exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "not a GUI program: $(echo "$headers" | grep Subsystem)"
dlls=$(echo "$headers" | awk '/DLL Name:/ { print $3 }' | sort -f)
echo "imports: $(echo "$dlls" | tr '\n' ' ')"
# The system's own: what every Windows 10 and 11 has in System32.
while read -r dll; do
  case "${dll,,}" in
    kernel32.dll | user32.dll | gdi32.dll | shell32.dll | ole32.dll | advapi32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    # the phone remote: sockets, the network interfaces, the system's random source
    ws2_32.dll | iphlpapi.dll | bcrypt.dll) ;;
    # the menu's "Load tasks…": the system's file dialog
    comdlg32.dll) ;;
    *) fail "imports $dll, which Windows does not have of its own" ;;
  esac
done <<<"$dlls"
for needed in kernel32.dll user32.dll gdi32.dll; do
  grep -qix "$needed" <<<"$dlls" || fail "does not import $needed: is this the window program?"
done
resources=$(wrestool -l "$exe")
grep -q "type=14 --name='MAINICON'" <<<"$resources" || fail "no MAINICON: $resources"
grep -q -- '--type=16 --name=1 --language=1038' <<<"$resources" || fail "no Hungarian version resource: $resources"
grep -q -- '--type=24 --name=1 ' <<<"$resources" || fail "no manifest: $resources"
# Drawn at each monitor's DPI by the program itself: never stretched by the system.
manifest=$(wrestool -x --raw --type=24 --name=1 "$exe" 2>/dev/null | tr -d '\r')
grep -q '<dpiAwareness[^>]*>PerMonitorV2</dpiAwareness>' <<<"$manifest" ||
  fail "the manifest asks for no per-monitor v2 DPI awareness"
! grep -qi 'gdiScaling' <<<"$manifest" || fail "the manifest asks for gdiScaling"
echo "the program file: $(stat -c %s "$exe") bytes, GUI, Windows' own DLLs only, icon, version and manifest"
