#!/usr/bin/env bash
# The Linux side of the Windows tests: cross-builds the project with mingw-w64 and keeps one
# headless Wine prefix for the whole test run.
#   win32.sh build <source dir> <mingw build dir> <company>
#   win32.sh up       (WINEPREFIX set) make the prefix if it is not there, start a lasting server
#   win32.sh down     (WINEPREFIX set) end the server and every Windows process of the prefix,
#                     and fail if any process of the prefix is still running after that
#   win32.sh sessions-on <dll>   (WINEPREFIX set) register the media sessions' stand-in DLL under
#                                the system's class name, as combase finds activatable classes
#   win32.sh sessions-off        (WINEPREFIX set) remove that registration again
set -euo pipefail

# shellcheck source=tests/common/wine.sh
. "$(dirname "$0")/../common/wine.sh"

case "${1:-}" in
  build)
    src=$2 bin=$3 company=$4
    cmake=${CMAKE:-cmake}
    "$cmake" -S "$src" -B "$bin" \
      -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=Release \
      -DSEATRUSH_COMPANY="$company"
    "$cmake" --build "$bin" -j "$(nproc)"
    ;;
  up)
    : "${WINEPREFIX:?WINEPREFIX must be set}"
    # Nothing may reach the network or pop up an installer.
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    unset DISPLAY
    stamp=$WINEPREFIX/.seatrush-ready
    if [ ! -f "$stamp" ]; then
      wineserver -k 2>/dev/null || true
      rm -rf "$WINEPREFIX"
      t0=$(date +%s%N)
      wineboot -i </dev/null >/dev/null 2>&1
      # With no X display, windows still exist (the null driver): FindWindow works headless.
      wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d x11,null /f \
        </dev/null >/dev/null 2>&1
      wineserver -w
      touch "$stamp"
      echo "win32: made the Wine prefix $WINEPREFIX in $((($(date +%s%N) - t0) / 1000000)) ms"
    fi
    # A lasting server: each Windows program then starts in a fraction of a second. Its own
    # services are started here, away from the test's output (ctest waits for every holder of a
    # test's output to let go).
    # (One still up from before is as good: -p then refuses, and the program below uses it.)
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wine cmd /c exit </dev/null >/dev/null 2>&1
    echo "win32: Wine server up for $WINEPREFIX"
    ;;
  down)
    : "${WINEPREFIX:?WINEPREFIX must be set}"
    wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
    # The Windows tests leave nothing running: no process of this prefix may outlive its server.
    # (The look itself runs without the variable, so that it does not find itself.)
    prefix=$WINEPREFIX
    unset WINEPREFIX
    left=()
    for _ in $(seq 50); do
      left=()
      for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" != $$ ] || continue
        if tr '\0' '\n' <"$environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
          left+=("$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)")
        fi
      done
      [ ${#left[@]} -eq 0 ] && break
      sleep 0.1
    done
    if [ ${#left[@]} -ne 0 ]; then
      echo "FAIL: still running for $prefix after its server ended:" >&2
      printf '  %s\n' "${left[@]}" >&2
      exit 1
    fi
    echo "win32: Wine server ended for $prefix, nothing of it left running"
    ;;
  sessions-on | sessions-off)
    : "${WINEPREFIX:?WINEPREFIX must be set}"
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    key='HKLM\Software\Microsoft\WindowsRuntime\ActivatableClassId\Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager'
    if [ "$1" = sessions-on ]; then
      dll=$2
      [ -f "$dll" ] || { echo "win32: no stand-in DLL $dll" >&2; exit 1; }
      # Wine 8's combase reads DllPath alone; ActivationType 0 (in process) is what Windows has.
      wine_reg add "$key" /v DllPath /t REG_SZ /d "Z:${dll//\//\\}" /f
      wine_reg add "$key" /v ActivationType /t REG_DWORD /d 0 /f
    else
      wine reg delete "$key" /f </dev/null >/dev/null 2>&1 || true
    fi
    ;;
  *)
    echo "usage: $0 build <src> <bin> <company> | up | down | sessions-on <dll> | sessions-off" >&2
    exit 2
    ;;
esac
