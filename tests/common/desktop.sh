# shellcheck shell=bash
# The desktop tests' shared set-up, sourced by every script that starts an X server: a work
# folder, Xvfb on a display it picks itself, openbox, Wine's server, the program's window, a
# person's clicks and keys, bounded waits, and one clean-up that ends everything the script
# started. (Bash; set -euo pipefail before sourcing.)
#
#   desk_init NAME [SHOTS]  work folder $WORK (with $XDG_RUNTIME_DIR in it), T0, the EXIT trap;
#                           SHOTS emptied, for fail's screenshot
#   desk_on_exit CMD...     a clean-up step, run before the desktop goes (last added runs first)
#   desk_on_fail CMD...     what fail shows besides the message (logs of the test's own)
#   desk_spawn VAR CMD...   CMD in the background, its pid in VAR, ended at clean-up
#   desk_xvfb WxH [ARG...]  Xvfb with -displayfd; exports DISPLAY
#   desk_openbox            openbox on that display, up when this returns
#   desk_desktop_down       that X server and window manager ended, for a script that starts
#                           another
#   desk_wine               WINEPREFIX checked, Wine quiet and offline; at clean-up every
#                           Windows process of the prefix ends and a headless server is left
#   desk_wine_restart       a fresh Wine server, so that Wine's desktop sees this X screen
#   winpath, wine_reg, wine_dpi   Wine's paths and registry (tests/common/wine.sh)
#   desk_wait MS CMD...     until CMD succeeds, at most MS milliseconds (status 1 after that)
#   desk_wait_exit PID MS   until a process this script started ends, at most MS; its exit
#                           code in EXIT_CODE ("running" when it did not end)
#   desk_bound_ms FILE NAME a bound of the program's own (a "NAME{N}" or "NAME = N" line)
#   desk_stretch_limit_ms   how long to wait for the pause after Start (the longest stretch and half)
#   desk_answer_ms NAME     a player's bound NAME (player/bounds.h) and one tick of the window's
#                           timer: how long a click may wait for the window while a player hangs
#   desk_window PID [MS] [WHAT]  WIN: the visible window titled Seatrush, within MS (30 s);
#                           fails when the program PID ends first (WHAT: what it was run with)
#   geometry                WIN's place and size on the screen, "X,Y WxH"
#   read_geometry           the same into WX, WY, WW, WH (status 1 when WIN has gone)
#   wait_geometry WANT MS   until geometry is WANT, at most MS (status 1 after that)
#   key NAME                a key pressed, then DESK_KEY_PAUSE seconds (0.05) for the program
#   dev V DPI               logical V in device pixels at DPI, rounded up, as both programs do
#   changed A B             how many pixels of two pictures of one size differ (2147483647
#                           when they cannot be compared)
#   shot_changed REF MIN FILE  a shot of WIN into FILE, taken again (5 s at most) until it
#                           differs from REF in more than MIN pixels; prints that count
#   click X Y               a left click at a point of the window at WX, WY
#   fail MSG                FAIL: MSG, a screenshot, the logs, exit 1
#   now_ms, say MSG         clock and time-stamped lines
# The Windows stand-in player's log, LOG: a line "<ms after its start> <id>" per command.
#   desk_standin VAR EXE [ARG...]  the stand-in logging to LOG, its pid in VAR, up on return
#   ids, count, at_ms N     the ids so far (space-separated), how many, when the Nth came
#   wait_count N MS         until it has N commands, at most MS (status 1 after that)

DESK_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/common/wine.sh
. "$DESK_HERE/wine.sh"
DESK_SOURCE=$(cd "$DESK_HERE/../.." && pwd)
DESK_PIDS=()
DESK_DESKTOP=()
DESK_EXIT=()
DESK_FAIL=()
DESK_WINE=0
DESK_SHOTS=''

now_ms() { date +%s%3N; }
say() { echo "[$(($(now_ms) - T0)) ms] $*"; }

# desk_init NAME [SHOTS_DIR]: the shots folder, when given, is emptied and gets failure.png.
desk_init() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/seatrush-$1.XXXXXX")
  if [ -n "${2:-}" ]; then
    DESK_SHOTS=$2
    rm -rf "$DESK_SHOTS"
    mkdir -p "$DESK_SHOTS"
  fi
  export XDG_RUNTIME_DIR=$WORK/xdg
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  T0=$(now_ms)
  # A command that ends the script through set -e says which, instead of a silent exit.
  trap 'echo "FAIL: line $LINENO of $0: \"$BASH_COMMAND\" exited $?" >&2' ERR
  trap desk_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

desk_on_exit() { DESK_EXIT=("$*" "${DESK_EXIT[@]}"); }
desk_on_fail() { DESK_FAIL+=("$*"); }

desk_spawn() {
  local var=$1
  shift
  "$@" &
  DESK_PIDS+=($!)
  printf -v "$var" '%s' $!
}

# shellcheck disable=SC2317  # runs from the trap
desk_cleanup() {
  local step pid i
  set +e
  for step in "${DESK_EXIT[@]}"; do eval "$step"; done
  # The test's own processes first (a program, a stand-in), then Wine's, the desktop last.
  for ((i = ${#DESK_PIDS[@]} - 1; i >= 0; i--)); do kill "${DESK_PIDS[i]}" 2>/dev/null; done
  if [ "$DESK_WINE" = 1 ]; then
    wineserver -k 2>/dev/null
    timeout 30 wineserver -w 2>/dev/null
  fi
  desk_desktop_down
  desk_reap "${DESK_PIDS[@]}"
  wait 2>/dev/null
  if [ "$DESK_WINE" = 1 ]; then
    # A lasting server again, headless, as the other Windows tests expect it.
    env -u DISPLAY bash "$DESK_SOURCE/tests/win32/win32.sh" up >/dev/null 2>&1
  fi
  rm -rf "$WORK"
}

# desk_reap PID...: each ended (5 s at most each, then killed).
desk_reap() {
  local pid
  for pid in "$@"; do
    desk_wait 5000 desk_gone "$pid" || kill -9 "$pid" 2>/dev/null || true
  done
}

desk_desktop_down() {
  local i
  for ((i = ${#DESK_DESKTOP[@]} - 1; i >= 0; i--)); do kill "${DESK_DESKTOP[i]}" 2>/dev/null || true; done
  desk_reap "${DESK_DESKTOP[@]}"
  for i in "${DESK_DESKTOP[@]}"; do wait "$i" 2>/dev/null || true; done
  DESK_DESKTOP=()
}

fail() {
  local step
  echo "FAIL: $*" >&2
  if [ -n "$DESK_SHOTS" ] && [ -n "${DISPLAY:-}" ]; then
    import -window root "$DESK_SHOTS/failure.png" 2>/dev/null
  fi
  for step in "${DESK_FAIL[@]}"; do eval "$step" >&2 2>/dev/null || true; done
  exit 1
}

desk_wait() {
  local end=$(($(now_ms) + $1))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$end" ] || return 1
    sleep 0.05
  done
}

desk_gone() { ! kill -0 "$1" 2>/dev/null; }
desk_wait_exit() {
  EXIT_CODE=running
  desk_wait "$2" desk_gone "$1" || return 0
  EXIT_CODE=0
  wait "$1" || EXIT_CODE=$?
}

# desk_bound_ms FILE NAME: the number after NAME in FILE (relative to the source tree), as the
# program declares it; fails the test when the declaration has moved.
desk_bound_ms() {
  local n
  n=$(grep -oE "\\b$2 *(\\{|= *)[0-9']+" "$DESK_SOURCE/$1" | head -n1 | grep -oE "[0-9']+$" | tr -d "'")
  [ -n "$n" ] || fail "no bound $2 in $1"
  echo "$n"
}

# desk_stretch_limit_ms: half as long again as the longest stretch of music the program draws
# (in its own ticks): the pause is due by then even when a loaded machine delays the ticks.
desk_stretch_limit_ms() {
  local longest tick
  longest=$(desk_bound_ms game/settings.h musicLongest) && tick=$(desk_bound_ms ui/timer.h interval_) ||
    exit 1
  echo $((longest * tick * 3 / 2))
}

desk_answer_ms() {
  local bound tick
  bound=$(desk_bound_ms player/bounds.h "$1") && tick=$(desk_bound_ms ui/timer.h interval_) ||
    exit 1
  echo $((bound + tick))
}

desk_xvfb() {
  local size=$1 pid
  shift
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "$@" 3>"$WORK/display" \
    2>"$WORK/xvfb.log" &
  pid=$!
  DESK_DESKTOP+=("$pid")
  desk_wait 10000 test -s "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  DISPLAY=:$(head -n1 "$WORK/display")
  export DISPLAY
}

desk_has_wm() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
desk_openbox() {
  local pid
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  pid=$!
  DESK_DESKTOP+=("$pid")
  desk_wait 10000 desk_has_wm || fail "openbox did not start: $(cat "$WORK/openbox.log")"
}

desk_wine() {
  : "${WINEPREFIX:?WINEPREFIX must be set}"
  # Nothing may reach the network or pop up an installer.
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  DESK_WINE=1
}
desk_wine_restart() {
  # Wine's desktop process keeps the screen it first found for as long as the server lives: a
  # server started headless would give the program a 1024 x 768 screen.
  wineserver -k 2>/dev/null || true
  timeout 30 wineserver -w 2>/dev/null || true
}

xdo() {
  xdotool "$@"
  sleep 0.02 # openbox needs a moment between steps of a press and a drag
}

# click X Y: a left click at a point of the window (WX, WY: its place on the screen);
# RELEASED is when it was released. A second press at the same place within the double-click
# time (DESK_DOUBLE_CLICK_MS, Wine's and X toolkits' default) would be a double-click, which
# the game takes as one click: a person clicking twice waits longer.
DESK_DOUBLE_CLICK_MS=${DESK_DOUBLE_CLICK_MS:-500}
LAST_CLICK='' RELEASED=0 WX=${WX:-0} WY=${WY:-0}
click() {
  if [ "$LAST_CLICK" = "$1,$2" ]; then
    local wait_ms=$((RELEASED + DESK_DOUBLE_CLICK_MS + 100 - $(now_ms)))
    ((wait_ms <= 0)) || sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
  fi
  xdo mousemove $((WX + $1)) $((WY + $2))
  xdo mousedown 1
  xdotool mouseup 1
  RELEASED=$(now_ms) LAST_CLICK="$1,$2"
  sleep 0.02
}

# desk_window PID [MS] [WHAT]: the program's window, or a failure that says why there is none.
desk_window() {
  local ms=${2:-30000} end
  end=$(($(now_ms) + ms))
  WIN=
  until WIN=$(xdotool search --onlyvisible --name '^Seatrush$' 2>/dev/null | head -n1) &&
    [ -n "$WIN" ]; do
    kill -0 "$1" 2>/dev/null || fail "the program ended at start-up${3:+ with $3}"
    [ "$(now_ms)" -lt "$end" ] || fail "no window titled Seatrush within $((ms / 1000)) s${3:+ with $3}"
    sleep 0.1
  done
}

geometry() {
  local info
  info=$(xwininfo -id "$WIN" 2>/dev/null) || return 1
  awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
       /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x "," y " " w "x" h }' <<<"$info"
}
# shellcheck disable=SC2034  # WW and WH are the sourcing script's
read_geometry() {
  local g
  g=$(geometry) || return 1
  IFS=', x' read -r WX WY WW WH <<<"$g"
}
desk_geometry_is() { [ "$(geometry)" = "$1" ]; }
wait_geometry() { desk_wait "$2" desk_geometry_is "$1"; }

key() {
  xdotool key "$1"
  sleep "${DESK_KEY_PAUSE:-0.05}"
}

desk_standin() {
  local var=$1 exe=$2
  shift 2
  desk_spawn "$var" wine "$exe" "Winamp 5.9" 300 "$(winpath "$LOG")" "$@" >"$WORK/standin.out" 2>&1
  desk_wait 30000 test -f "$LOG" || fail "the stand-in player did not start: $(cat "$WORK/standin.out")"
}
ids() { awk '{ printf "%s%s", (NR > 1 ? " " : ""), $2 }' "$LOG" 2>/dev/null; }
count() { if [ -f "$LOG" ]; then wc -l <"$LOG"; else echo 0; fi; }
at_ms() { awk -v n="$1" 'NR == n { print $1 }' "$LOG"; }
desk_has_count() { [ "$(count)" -ge "$1" ]; }
wait_count() { desk_wait "$2" desk_has_count "$1"; }

dev() { awk -v v="$1" -v d="$2" 'BEGIN { x = v * d / 96; c = int(x); if (c < x - 1e-9) c++; print c }'; }
# (compare's exit code says whether they differ: the count is what matters here.)
changed() {
  { compare -metric AE "$1" "$2" null: 2>&1 || true; } |
    awk 'NR == 1 { print ($1 ~ /^[0-9.e+]+$/ ? int($1) : 2147483647) }'
}
shot_changed() {
  local n end=$(($(now_ms) + 5000))
  while :; do
    import -window "$WIN" "$3"
    n=$(changed "$1" "$3")
    if [ "$n" -gt "$2" ] || [ "$(now_ms)" -ge "$end" ]; then break; fi
    sleep 0.1
  done
  echo "$n"
}
