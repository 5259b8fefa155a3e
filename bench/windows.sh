# The Windows program's rows of the benchmarks (bench/run), under Wine: start to first paint,
# peak working set and CPU of a game, at 96 and 192 DPI, each against the bench's own bare Win32
# window built in the same mingw tree with the same compiler and flags. First paint is watched
# from the X server's side (xwatch), as for the Qt rows. Sourced by bench/run after lib.sh; uses
# its ROOT, BUILD, WORK, JOBS, ROUNDS, CPU_SECONDS, XWATCH, say, field and row.
#   BENCH_WINDOWS_BEFORE  another build of seatrush.exe, started in the same start-up rounds
#                         beside this one: a change's before and after in one run

# windows_figures: builds the programs and fills wine_fig[paint|rss|cpu.DPI.game|bare].
windows_figures() {
  MINGW=$BUILD/mingw
  cmake -S "$ROOT" -B "$MINGW" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >"$WORK/mingw-configure2.log" 2>&1 ||
    { tail -30 "$WORK/mingw-configure2.log"; die "mingw configure failed"; }
  say "the Windows program under Wine against a bare Win32 window, at 96 and 192 DPI"
  cmake --build "$MINGW" -j "$JOBS" --target seatrush bare_window_win32 win32_smtc_standin win32_standin bench_phone \
    >"$WORK/mingw-build2.log" 2>&1 ||
    { tail -30 "$WORK/mingw-build2.log"; die "mingw build of seatrush.exe and its reference failed"; }
  WIN_GAME=$MINGW/app/seatrush.exe
  WIN_BARE=$MINGW/bench/bare_win32/bare_window_win32.exe
  WIN_DLL=$(find "$MINGW/tests/win32" -name standin_sessions.dll | head -n1)
  WIN_STANDIN=$MINGW/tests/win32/standin.exe
  WIN_BEFORE=${BENCH_WINDOWS_BEFORE:-}
  [ -z "$WIN_BEFORE" ] || [ -f "$WIN_BEFORE" ] || die "BENCH_WINDOWS_BEFORE is not a file: $WIN_BEFORE"
  [ -f "$WIN_GAME" ] && [ -f "$WIN_BARE" ] && [ -f "$WIN_DLL" ] && [ -f "$WIN_STANDIN" ] ||
    die "not built: the Windows program, its reference or the stand-ins"
  start_xvfb winepaint 2560x1440x24
  WINE_DISPLAY=$XVFB_DISPLAY
  declare -gA wine_fig
  (
    export WINEPREFIX=$BUILD/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    export DISPLAY=$WINE_DISPLAY
    # shellcheck source=tests/common/wine.sh
    . "$ROOT/tests/common/wine.sh"
    finish() {
      wine_dpi 96
      bash "$ROOT/tests/win32/win32.sh" sessions-off >/dev/null 2>&1
      wineserver -k 2>/dev/null
      wineserver -w 2>/dev/null
    }
    trap finish EXIT
    env -u DISPLAY bash "$ROOT/tests/win32/win32.sh" up >"$WORK/wine-up2.log" 2>&1 ||
      { cat "$WORK/wine-up2.log" >&2; exit 1; }
    # A server that has seen this display, lasting, so that no start pays for the server's.
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    bash "$ROOT/tests/win32/win32.sh" sessions-on "$WIN_DLL"
    wineserver -p </dev/null >/dev/null 2>&1 || true
    printf '%s\n' 'session music status=Playing position=42000' 'current music' >"$WORK/sessions.control"
    export STANDIN_SESSIONS_CONTROL=$(winpath "$WORK/sessions.control")
    export STANDIN_SESSIONS_LOG=$(winpath "$WORK/sessions.log")
    for dpi in 96 192; do
      wine_dpi "$dpi"
      wine cmd /c exit </dev/null >/dev/null 2>&1
      for ((i = 1; i <= ROUNDS; i++)); do
        if ((i % 2)); then order=(game bare); else order=(bare game); fi
        [ -z "$WIN_BEFORE" ] || order+=(before)
        for who in "${order[@]}"; do
          case $who in
            game) exe=$WIN_GAME ;;
            bare) exe=$WIN_BARE ;;
            before) exe=$WIN_BEFORE ;;
          esac
          "$XWATCH" firstpaint 300 -- wine "$exe" </dev/null >>"$WORK/winpaint.$dpi.$who" \
            2>>"$WORK/winpaint.err" || { cat "$WORK/winpaint.err" >&2; exit 1; }
          # The process is gone with its windows before the next one starts.
          for _ in $(seq 50); do
            xdotool search --onlyvisible --name '^Seatrush( bare)?$' >/dev/null 2>&1 || break
            sleep 0.1
          done
        done
      done
      # CPU of a game and of the bare window idling, one after the other on the same display,
      # each over CPU_SECONDS. The game's player is the tests' "Winamp v1.x" window, a process of
      # its own: the stand-in session lives inside the game's process, and its control file's
      # watcher would be counted as the game's.
      for who in game bare; do
        [ "$who" = game ] && exe=$WIN_GAME || exe=$WIN_BARE
        standin=''
        if [ "$who" = game ]; then
          wine "$WIN_STANDIN" "Winamp 5.9" $((CPU_SECONDS + 60)) "$(winpath "$WORK/window.$dpi.log")" 1 \
            </dev/null >/dev/null 2>&1 &
          standin=$!
          for _ in $(seq 100); do [ -f "$WORK/window.$dpi.log" ] && break; sleep 0.1; done
        fi
        env -u STANDIN_SESSIONS_CONTROL wine "$exe" </dev/null >/dev/null 2>&1 &
        pid=$!
        for _ in $(seq 150); do
          xdotool search --onlyvisible --name '^Seatrush( bare)?$' >/dev/null 2>&1 && break
          sleep 0.1
        done
        sleep 1
        if [ "$who" = game ]; then
          scale=$((dpi / 96))
          click "$DISPLAY" $(((620 + 37 + 90) * scale)) $(((165 + 51 + 45) * scale))
          sleep 2
        fi
        c0=$(cpu_ns "$pid")
        sleep "$CPU_SECONDS"
        c1=$(cpu_ns "$pid")
        kill -0 "$pid" 2>/dev/null || { echo "the $who program ended during the CPU run" >&2; exit 1; }
        awk -v a="$c0" -v b="$c1" 'BEGIN { printf "%.3f\n", (b - a) / 1e6 }' >"$WORK/wincpu.$dpi.$who"
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null || true
        if [ -n "$standin" ]; then
          kill "$standin" 2>/dev/null
          wait "$standin" 2>/dev/null || true
        fi
        for _ in $(seq 50); do
          xdotool search --onlyvisible --name '^Seatrush( bare)?$' >/dev/null 2>&1 || break
          sleep 0.1
        done
      done
      # The game really ran: its player window was paused by it (40046) after the start.
      grep -q ' 40046' "$WORK/window.$dpi.log" ||
        { echo "the Windows game never paused its player at $dpi DPI" >&2; exit 1; }
    done
    # The phone remote of the Windows build: the Linux rows' bench, Wine's sockets under it.
    env -u DISPLAY timeout 300 wine "$MINGW/bench/phone/bench_phone.exe" 200 "$CPU_SECONDS" \
      </dev/null >"$WORK/winphone.out" 2>"$WORK/winphone.err" ||
      { cat "$WORK/winphone.err" >&2; exit 1; }
  ) || die "the Windows program's figures failed"
  for dpi in 96 192; do
    for who in game bare; do
      wine_fig[paint.$dpi.$who]=$(field firstpaint_ms "$WORK/winpaint.$dpi.$who")
      wine_fig[rss.$dpi.$who]=$(field maxrss_kb "$WORK/winpaint.$dpi.$who")
      wine_fig[cpu.$dpi.$who]=$(cat "$WORK/wincpu.$dpi.$who")
    done
    if [ -n "$WIN_BEFORE" ]; then
      wine_fig[paint.$dpi.before]=$(field firstpaint_ms "$WORK/winpaint.$dpi.before")
      wine_fig[rss.$dpi.before]=$(field maxrss_kb "$WORK/winpaint.$dpi.before")
    fi
  done
}

winphone() { tr -d '\r' <"$WORK/winphone.out" | sed -n "s/^$1=//p"; }

# windows_rows: the table's rows of those figures.
windows_rows() {
  for dpi in 96 192; do
    row "Windows, Wine, $dpi DPI: start to first paint" "${wine_fig[paint.$dpi.game]}" "${wine_fig[paint.$dpi.bare]}" "ms, bare Win32 window"
    row "  peak working set (median of $ROUNDS)" "${wine_fig[rss.$dpi.game]}" "${wine_fig[rss.$dpi.bare]}" "KiB, bare Win32 window"
    awk -v a="${wine_fig[rss.$dpi.game]}" -v b="${wine_fig[rss.$dpi.bare]}" 'BEGIN { printf "%-44s %12.0f %12s %8s  %s\n",
      "  peak working set above the bare window", a - b, "", "", "KiB" }'
    row "  CPU time over $CPU_SECONDS s of a game" "${wine_fig[cpu.$dpi.game]}" "${wine_fig[cpu.$dpi.bare]}" "ms, bare Win32 window idle"
    awk -v a="${wine_fig[cpu.$dpi.game]}" -v s="$CPU_SECONDS" 'BEGIN { printf "%-44s %12.3f %12s %8s  %s\n",
      "    as a share of one core", a / (s * 10), "", "", "%" }'
    if [ -n "$WIN_BEFORE" ]; then
      row "  before: start to first paint" "${wine_fig[paint.$dpi.before]}" "${wine_fig[paint.$dpi.bare]}" "ms, bare Win32 window"
      awk -v a="${wine_fig[rss.$dpi.before]}" -v b="${wine_fig[rss.$dpi.bare]}" 'BEGIN { printf "%-44s %12.0f %12s %8s  %s\n",
        "  before: peak working set above the bare", a - b, "", "", "KiB" }'
    fi
  done
  row "Windows, Wine: phone Start/Stop -> command, p50" "$(winphone phone_p50_ms)" "$(winphone key_p50_ms)" "ms, the same key"
  row "  the same, p95" "$(winphone phone_p95_ms)" "$(winphone key_p95_ms)" "ms, the same key"
  row "  working set, remote on, a phone streaming" "$(winphone rss_stream_kb)" "$(winphone rss_off_kb)" "KiB, remote off"
  row "  threads, remote on, a phone streaming" "$(winphone threads_stream)" "$(winphone threads_off)" "remote off"
  row "  threads after turning it off again" "$(winphone threads_after)" "$(winphone threads_off)" "remote off"
  row "  remote off with a phone streaming" "$(winphone off_with_stream_ms)" "-" "ms"
}

windows_note() {
  echo "Windows: seatrush.exe and a bare Win32 pop-up of its size and place (one colour, a 1 s timer),"
  echo "built in the same mingw tree with the same compiler and flags, each started by wine on an Xvfb"
  echo "with a lasting Wine server, LogPixels at the DPI; first paint as for Qt (DAMAGE, from outside);"
  echo "the peak working set is the kernel's peak resident set of the Wine process; CPU over a game"
  echo "against the tests' \"Winamp v1.x\" stand-in window (a process of its own), its Start clicked,"
  echo "against the bare window idling, one after the other. The phone rows: the phone's bench of the"
  echo "Linux rows built for Windows, under Wine (its CPU time is left out: Wine counts it in 10 ms steps)."
}
