#!/usr/bin/env bash
# The Windows program end to end with media sessions: seatrush.exe under Wine on a private Xvfb
# with openbox, driven by xdotool as a user, the sessions' stand-in registered in the prefix
# under the system's class name (it logs every call it gets, with its time). One program start,
# four games:
#  1. one session playing mid-track: Start brings it to the top and plays it; the pause 10 to
#     24 s later with the countdown on the screen; the resume 10 s after; Stop halts it at the
#     top, and the session's own Stop is never used;
#  2. a "Winamp v1.x" window that says it plays, and a playing session: the window gets the
#     commands, the session none;
#  3. the window says it is stopped: it gets none, the session is the music;
#  4. the session hung (it does what it is asked, but no operation ever completes): a help click
#     right after Start is answered within the start's bound plus a tick, and the pause and
#     resume come on time.
# Then the close button: exit code 0.
#   e2e_sessions_x11.sh SEATRUSH_EXE STANDIN_DLL STANDIN_EXE STANDIN_CTL_EXE ASSETS_DIR SHOTS_DIR
# (WINEPREFIX set; a lasting Wine server of that prefix may be running.)
set -euo pipefail
GAME=$1 DLL=$2 STANDIN=$3 CTL=$4 ASSETS=$5 SHOTS=$6
HERE=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tests/common/desktop.sh
source "$HERE/../common/desktop.sh"
# shellcheck source=tests/win32/look.sh
source "$HERE/look.sh"

# A start's two words at most its bound, and a tick: a click waits at most that long while the
# session hangs (for good, here). The test allows twice as much, for a loaded machine.
ANSWER_MS=$(desk_answer_ms start)
ALLOWED_MS=$((2 * ANSWER_MS))

desk_init w32smtc "$SHOTS"
desk_wine
# No sessions registered after it, as the other tests expect.
desk_on_exit 'env -u DISPLAY bash "$HERE/win32.sh" sessions-off >/dev/null 2>&1'

SLOG=$WORK/sessions.log  # the sessions' stand-in: "<unix ms> <who> <call>"
LOG=$WORK/window.log     # the window stand-in's
CONTROL=$WORK/sessions.control
desk_on_fail 'echo "--- the sessions'"'"' stand-in'"'"'s log:"; cat "$SLOG"'
desk_on_fail 'echo "--- commands the window got:"; cat "$LOG"'

# --- the desktop ----------------------------------------------------------------------------
desk_xvfb 1280x1024
desk_openbox
desk_wine_restart

bash "$HERE/win32.sh" sessions-on "$DLL"
: >"$CONTROL"
control() { printf '%s\n' "$@" >>"$CONTROL"; }
export STANDIN_SESSIONS_CONTROL=$(winpath "$CONTROL") STANDIN_SESSIONS_LOG=$(winpath "$SLOG")
control 'session spotify status=Playing position=42000' 'current spotify'

# --- the sessions' log --------------------------------------------------------------------
# ops SINCE: the operations spotify was asked for since SINCE (unix ms), space-separated.
ops() {
  awk -v t="$1" '$1 >= t && $2 == "spotify" && $3 ~ /^(play|pause|toggle|next|previous|stop|seek|other)$/ &&
                 $4 !~ /^(->|hangs|lost|cancel)$/ { printf "%s%s", (n++ ? " " : ""), ($3 == "seek" ? "seek" $4 : $3) }' "$SLOG" 2>/dev/null
}
# op_at N SINCE: when the Nth of those operations was asked.
op_at() {
  awk -v t="$2" -v n="$1" '$1 >= t && $2 == "spotify" && $3 ~ /^(play|pause|toggle|next|previous|stop|seek|other)$/ &&
                           $4 !~ /^(->|hangs|lost|cancel)$/ { if (++k == n) print $1 }' "$SLOG"
}
# last_status: spotify's last status in the log.
last_status() { awk '$2 == "spotify" && $3 == "status" { s = $4 } END { print s }' "$SLOG"; }
# wait_ops N BOUND_MS SINCE: until spotify has been asked N operations since SINCE.
wait_ops() {
  local end=$(($(now_ms) + $2))
  while [ "$(ops "$3" | wc -w)" -lt "$1" ] && [ "$(now_ms)" -lt "$end" ]; do sleep 0.05; done
  [ "$(ops "$3" | wc -w)" -ge "$1" ]
}

# --- the program ------------------------------------------------------------------------------
started=$(now_ms)
desk_spawn game_pid wine "$GAME" >"$WORK/game.out" 2>&1
desk_window "$game_pid"
read_geometry
say "window up $(($(now_ms) - started)) ms after the start, at $WX,$WY"
# The sessions are asked for only once the window has been painted: the stand-in notes, when
# it is first activated, the program's shown windows and how many have been painted.
activated=
for _ in $(seq 50); do
  activated=$(awk '$3 == "activate" { print $4, $5; exit }' "$SLOG" 2>/dev/null || true)
  [ -n "$activated" ] && break
  sleep 0.1
done
[ "$activated" = "shown=1 painted=1" ] ||
  fail "when the sessions were first asked for, the program's windows were: ${activated:-not asked within 5 s}"
say "the sessions first asked for with the window shown and painted ($activated)"

START_X=135 START_Y=97 HELP_X=32 HELP_Y=280

# pause_and_resume NAME SINCE N: the pause 10 to 24 ticks after the Start click made just after
# SINCE (the first tick comes up to a second after it: 9 to 25 s), the Nth operation since then
# being the start's play; the countdown on the screen; the resume 10 s after the pause.
pause_and_resume() {
  local name=$1 since=$2 play_ms pause_ms resume stretch
  play_ms=$(op_at "$3" "$since")
  wait_ops $(($3 + 1)) $((26000 - ($(now_ms) - since))) "$since" ||
    fail "$name: no pause within 26 s of Start: $(ops "$since")"
  pause_ms=$(op_at $(($3 + 1)) "$since")
  stretch=$((pause_ms - since))
  ((stretch >= 9000 && stretch <= 25300)) || fail "$name: the pause came $stretch ms after Start"
  say "$name: pause $stretch ms after Start, after $((pause_ms - play_ms)) ms of music: $(ops "$since")"
  countdown "$name"
  wait_ops $(($3 + 2)) 12000 "$since" || fail "$name: no resume within 12 s of the pause: $(ops "$since")"
  resume=$(($(op_at $(($3 + 2)) "$since") - pause_ms))
  ((resume >= 9700 && resume <= 10300)) || fail "$name: the resume came $resume ms after the pause"
  say "$name: resume $resume ms after the pause: $(ops "$since")"
}

# --- 1. one session playing ---------------------------------------------------------------------
shot before-start
countdown_before "$SHOTS/before-start.png"
g1=$(now_ms)
click $START_X $START_Y
wait_ops 3 3000 "$g1" || fail "game 1: Start asked only: $(ops "$g1")"
sleep 0.3
[ "$(ops "$g1")" = "pause seek0 play" ] || fail "game 1: Start asked $(ops "$g1"), not pause seek0 play"
[ "$(last_status)" = Playing ] || fail "game 1: after Start the session is $(last_status)"
# From the top: the position went to 0 before the play.
shot g1-music
say "game 1: Start: $(ops "$g1") ($(($(op_at 3 "$g1") - RELEASED)) ms from the click to the play)"
pause_and_resume g1 "$g1" 3
sleep 0.3
s1=$(now_ms)
click $START_X $START_Y
wait_ops 2 3000 "$s1" || fail "game 1: Stop asked only: $(ops "$s1")"
sleep 0.5
[ "$(ops "$s1")" = "pause seek0" ] || fail "game 1: Stop asked $(ops "$s1"), not pause seek0"
[ "$(last_status)" = Paused ] || fail "game 1: after Stop the session is $(last_status)"
grep -q ' spotify stop$' "$SLOG" && fail "game 1: the session's own Stop was used"
shot g1-stopped
say "game 1: Stop halted it at the top: $(ops "$s1")"

# --- 2. a window that says it plays, and a playing session ---------------------------------------
control 'session spotify status=Playing'
desk_standin standin_pid "$STANDIN" 1
sleep 0.3
g2=$(now_ms)
click $START_X $START_Y
wait_count 2 3000 || fail "game 2: Start sent the window only: $(ids)"
sleep 0.5
click $START_X $START_Y
wait_count 3 3000 || fail "game 2: Stop sent the window nothing: $(ids)"
sleep 0.3
[ "$(ids)" = "40047 40045 40047" ] || fail "game 2: the window that plays got $(ids), not 40047 40045 40047"
[ -z "$(ops "$g2")" ] || fail "game 2: the session was asked $(ops "$g2") while the window played"
[ "$(last_status)" = Playing ] || fail "game 2: the session is $(last_status), not left playing"
say "game 2: the window that plays got $(ids); the session nothing"

# --- 3. the window says it is stopped -----------------------------------------------------------
wine "$CTL" playing 0 >"$WORK/ctl.out" 2>&1 || fail "standin_ctl playing 0: $(cat "$WORK/ctl.out")"
before=$(ids)
g3=$(now_ms)
click $START_X $START_Y
wait_ops 3 3000 "$g3" || fail "game 3: Start asked the session only: $(ops "$g3")"
sleep 0.5
click $START_X $START_Y
wait_ops 5 3000 "$g3" || fail "game 3: Stop asked the session only: $(ops "$g3")"
sleep 0.3
[ "$(ops "$g3")" = "pause seek0 play pause seek0" ] || fail "game 3: the session was asked $(ops "$g3")"
[ "$(ids)" = "$before" ] || fail "game 3: the stopped window got $(ids) (had $before)"
say "game 3: the session is the music: $(ops "$g3"); the stopped window nothing"
wine "$CTL" close - >"$WORK/ctl.out" 2>&1 || fail "the window stand-in did not close"
wait "$standin_pid" 2>/dev/null || true
standin_pid=

# --- 4. the session hung ------------------------------------------------------------------------
control 'session spotify status=Playing silent=all'
sleep 0.2
# The instructions picture's part of the window: a help click shows or hides it.
help_part() { import -window "$WIN" -crop 205x113+79+175 +repage "$1" 2>/dev/null; }
help_part "$WORK/help_before.png"
g4=$(now_ms)
click $START_X $START_Y
click $HELP_X $HELP_Y
help_at=$RELEASED
flipped=
while (($(now_ms) < help_at + ALLOWED_MS + 1500)); do
  help_part "$WORK/help_now.png"
  d=$(changed "$WORK/help_now.png" "$WORK/help_before.png")
  if ((d > 500)); then
    flipped=$(now_ms)
    break
  fi
done
[ -n "$flipped" ] || fail "game 4: a help click after Start was not answered within $((ALLOWED_MS + 1500)) ms"
lag=$((flipped - help_at))
((lag <= ALLOWED_MS)) || fail "game 4: a help click after Start was answered after $lag ms (the program's bound $ANSWER_MS, allowed $ALLOWED_MS)"
shot g4-hung-help
say "game 4: session hung: the help click answered after $lag ms (bound $ANSWER_MS ms): $(ops "$g4")"
click $HELP_X $HELP_Y  # the picture back, out of the countdown's way
sleep 0.3
# Start with a hung session: "stop" (its pause hangs: nothing more) and "play".
n=$(ops "$g4" | wc -w)
((n >= 2)) || fail "game 4: Start asked $(ops "$g4")"
pause_and_resume g4 "$g4" "$n"
s4=$(now_ms)
click $START_X $START_Y
wait_ops 1 3000 "$s4" || fail "game 4: Stop asked nothing"
sleep 0.6
shot g4-stopped
say "game 4: Stop: $(ops "$s4")"

# --- close ------------------------------------------------------------------------------------
click 525 287
desk_wait_exit "$game_pid" 10000
game_pid=
[ "$EXIT_CODE" != running ] || fail "the close button did not end the program within 10 s"
[ "$EXIT_CODE" = 0 ] || fail "the program ended with exit code $EXIT_CODE"
echo "e2e sessions: passed in $(($(now_ms) - T0)) ms; screenshots in $SHOTS"
