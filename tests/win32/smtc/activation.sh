#!/usr/bin/env bash
# The stand-in is reached as the system's media sessions would be: combase, loaded at run time,
# activates it under the real class name once the prefix registers it, and not before; the
# sessions a test scripts are the ones a client sees.
#   activation.sh PROBE_EXE STANDIN_DLL     (WINEPREFIX set)
set -euo pipefail
PROBE=$1 DLL=$2
: "${WINEPREFIX:?WINEPREFIX must be set}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
HERE=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d /tmp/seatrush-smtc-act.XXXXXX)
trap 'bash "$HERE/win32.sh" sessions-off; rm -rf "$WORK"' EXIT
winpath() { echo "Z:${1//\//\\}"; }
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
probe() { wine "$PROBE" </dev/null 2>&1 | tr -d '\r'; }

# Not registered: the class is not there (REGDB_E_CLASSNOTREG), at once.
bash "$HERE/win32.sh" sessions-off
t0=$(date +%s%3N)
out=$(probe || true)
echo "unregistered: $out ($(($(date +%s%3N) - t0)) ms, process start included)"
[ "$out" = "no class 0x80040154" ] || fail "unregistered, the probe saw: $out"

# Registered at a DLL that is not there: still no class, no crash.
bash "$HERE/win32.sh" sessions-on "$DLL"
key='HKLM\Software\Microsoft\WindowsRuntime\ActivatableClassId\Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager'
wine reg add "$key" /v DllPath /t REG_SZ /d 'Z:\nonexistent\standin_sessions.dll' /f >/dev/null 2>&1
out=$(probe || true)
echo "registered at a missing DLL: $out"
[[ "$out" == "no class 0x"* ]] || fail "with a missing DLL, the probe saw: $out"

# Registered: the factory comes, RequestAsync completes, the scripted sessions are listed in
# their order with their statuses (Playing 4, Paused 5, Stopped 3), and the current one.
bash "$HERE/win32.sh" sessions-on "$DLL"
printf '%s\n' 'session Spotify.exe status=Playing' 'session chrome status=Paused seek=0' \
  'session Microsoft.ZuneMusic status=Stopped' 'current chrome' 'request delay=150' >"$WORK/control"
export STANDIN_SESSIONS_CONTROL=$(winpath "$WORK/control") STANDIN_SESSIONS_LOG=$(winpath "$WORK/log")
out=$(probe) || fail "registered, the probe failed: $out"
printf 'registered:\n%s\n' "$out"
want=$(printf '%s\n' 'factory Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager' \
  'session Spotify.exe 4' 'session chrome 5' 'session Microsoft.ZuneMusic 3' 'current chrome 5')
[ "$out" = "$want" ] || fail "registered, the probe saw other sessions than scripted"
# The stand-in's log has the calls in order, RequestAsync answered after its delay.
calls=$(cut -d' ' -f2- "$WORK/log" | tr '\n' ';')
echo "log: $calls"
[ "$calls" = "- activate shown=0 painted=0;- request;- sessions 3;- current chrome;" ] ||
  fail "the log: $calls"
waited=$(awk '$3 == "request" { r = $1 } $3 == "sessions" { print $1 - r }' "$WORK/log")
echo "RequestAsync answered after $waited ms (scripted: 150)"
((waited >= 150 && waited < 1000)) || fail "RequestAsync answered after $waited ms"
echo "activation: passed"
