#!/usr/bin/env bash
# The real game window under a fault of its surroundings, from just after Start:
#   hung     the player is hung (SIGSTOP, its name still on the bus); after SIGCONT, Stop
#            reaches it
#   killed   the player is killed, then started again during the pause and set playing by
#            hand: the resuming "pause" reaches it
#   busgone  the session bus's daemon is killed
#   nobus    there is no session bus at all, from the start (and no dbus-launch to start one
#            through X)
# In each, the help button keeps answering, every click flipping the instructions picture on
# the screen within the channel's bound plus one tick (one click lands on the tick that resumes
# the music, while its "pause" goes out); the pause comes and its countdown runs on the screen
# tick by tick; nothing is reported, and the close button ends the program with exit code 0.
# What the window draws is read from the X server (xwatch log), the player's state from its
# own MPRIS status.
#   window_faults.sh MODE SEATRUSH XWATCH BOUND_MS
set -euo pipefail
MODE=$1
GAME=$2
XWATCH=$3
BOUND_MS=$4
ANSWER_MS=$((BOUND_MS + 1000))
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d /tmp/seatrush-winfault.XXXXXX)
# shellcheck source=bench/lib.sh
source "$ROOT/bench/lib.sh"
trap 'cleanup_all; rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- the last drawing seen (ms, x, y, w, h):"
  tail -n 15 "$WORK/damage.log" || true
  exit 1
}
now_ms() { date +%s%3N; }

# On the screen: the window stands at (620, 165).
HELP_X=$((620 + 32))
HELP_Y=$((165 + 280))
# A point of the instructions picture that no other control covers.
PIC_X=$((620 + 180))
PIC_Y=$((165 + 235))
# The countdown label's top-left corner.
SS_X=$((620 + 112))
SS_Y=$((165 + 144))

# pixel X Y: the colour on the screen there.
pixel() {
  DISPLAY=$D import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -n1 | awk '{ print $3 }'
}

# drawn_at X Y FROM TO: the first drawing containing (X, Y) between the two times, or nothing.
drawn_at() {
  awk -v x="$1" -v y="$2" -v a="$3" -v b="$4" \
    '$1 >= a && $1 <= b && x >= $2 && x < $2 + $4 && y >= $3 && y < $3 + $5 { print $1; exit }' \
    "$WORK/damage.log"
}
# countdown_updates FROM: times of the drawings of the countdown label alone (not of the
# picture beneath it), one per burst.
countdown_updates() {
  awk -v x="$SS_X" -v y="$SS_Y" -v px="$PIC_X" -v py="$PIC_Y" -v a="$1" '
    $1 >= a && x + 2 >= $2 && x + 2 < $2 + $4 && y + 2 >= $3 && y + 2 < $3 + $5 &&
      !(px >= $2 && px < $2 + $4 && py >= $3 && py < $3 + $5) {
      if ($1 - last > 200) print $1; last = $1 }' "$WORK/damage.log"
}

setup_env
BUS=
if [ "$MODE" != nobus ]; then
  make_tone "$WORK/tone.wav" 120
  start_bus bus
  BUS=$BUS_ADDRESS
  BUS_PID=$BG_PID
  start_audacious aud "$BUS" "$WORK/tone.wav"
fi
start_xvfb x
D=$XVFB_DISPLAY
DISPLAY=$D spawn "$XWATCH" log 110 >"$WORK/damage.log"
for _ in $(seq 50); do grep -q ready "$WORK/damage.log" && break; sleep 0.1; done
if [ -n "$BUS" ]; then
  DISPLAY=$D DBUS_SESSION_BUS_ADDRESS=$BUS spawn "$GAME" >"$WORK/game.out" 2>"$WORK/game.err"
else
  DISPLAY=$D spawn "$GAME" >"$WORK/game.out" 2>"$WORK/game.err"
fi
game=$BG_PID
wait_window "$D"
click "$D" "$START_X" "$START_Y"
if [ -n "$BUS" ]; then
  wait_status "$BUS" Playing || fail "Start did not start the player"
fi

case $MODE in
  hung) kill -STOP -- "-$AUD_PID" ;;
  killed) stop_group "$AUD_PID" ;;
  busgone)
    kill -KILL "$BUS_PID"
    wait "$BUS_PID" 2>/dev/null || true
    ;;
  nobus) ;;
  *) fail "unknown mode $MODE" ;;
esac
hung=$(now_ms)
echo "$MODE from $hung"

# help_click [RELEASE_AT]: a click on the help button (released at RELEASE_AT, ms since the
# epoch, when given), which must flip the instructions picture on the screen within the bound
# plus a tick. Sets lag to the ms from the release to the drawing.
before=$(pixel "$PIC_X" "$PIC_Y")
slowest=0
clicks=0
help_click() {
  DISPLAY=$D xdotool mousemove "$HELP_X" "$HELP_Y" sleep 0.05 mousedown 1
  if [ $# -gt 0 ]; then
    while (($(now_ms) < $1)); do sleep 0.002; done
  else
    sleep 0.05
  fi
  local at
  at=$(now_ms)
  DISPLAY=$D xdotool mouseup 1 sleep 0.05 mousemove 5 5
  sleep 1.2
  local shown after
  shown=$(drawn_at "$PIC_X" "$PIC_Y" "$at" $((at + ANSWER_MS)))
  [ -n "$shown" ] || fail "a help click at $at was not drawn within $ANSWER_MS ms"
  after=$(pixel "$PIC_X" "$PIC_Y")
  [ "$after" != "$before" ] || fail "a help click at $at left the picture as it was ($after)"
  before=$after
  lag=$(awk -v a="$at" -v b="$shown" 'BEGIN { printf "%d", b - a }')
  ((lag > slowest)) && slowest=$lag
  clicks=$((clicks + 1))
}
updates() { countdown_updates "$hung" | wc -l; }

# Clicks every 1.5 s until the pause shows its first number (at most 24 ticks of music).
while (($(updates) < 1)); do
  (($(now_ms) - hung < 30000)) || fail "no countdown within 30 s of Start"
  help_click
done
nine=$(countdown_updates "$hung" | head -n1)
nine=${nine%.*}
if [ "$MODE" = killed ]; then
  # Back during the pause, and set playing by hand, so that the next "pause" shows.
  start_audacious aud2 "$BUS" "$WORK/tone.wav"
  DBUS_SESSION_BUS_ADDRESS=$BUS timeout 5 gdbus call --session \
    --dest org.mpris.MediaPlayer2.audacious --object-path /org/mpris/MediaPlayer2 \
    --method org.mpris.MediaPlayer2.Player.Play >/dev/null
  wait_status "$BUS" Playing || fail "the restarted player did not play"
  (($(now_ms) < nine + 8000)) || fail "the player took too long to start again"
fi
# The tick that resumes the music, nine ticks after the "9", sends "pause" (to a hung player it
# waits out the bound): one click is released just after it begins.
while (($(now_ms) < nine + 7000)); do help_click; done
help_click $((nine + 9000 + 20))
during=$lag
if [ "$MODE" = killed ]; then
  wait_status "$BUS" Paused || fail "the restarted player did not get the resuming \"pause\""
  echo "the restarted player got the next command"
fi
# Then until the label has shown its nine numbers and gone on the tick after the resume.
while (($(updates) < 10)); do
  (($(now_ms) - nine < 15000)) || fail "the countdown did not run (only $(updates) updates)"
  help_click
done
echo "help clicks answered: $clicks, the slowest drawn after $slowest ms; the one during the"
echo "resuming \"pause\" after $during ms"

# The numbers came one a tick (the last gap is the "1", up for two ticks).
gaps=$(countdown_updates "$hung" | head -n 10 |
  awk 'NR > 1 { printf "%d ", $1 - prev } { prev = $1 }')
echo "countdown drawn at intervals (ms): $gaps"
for g in $gaps; do
  ((g >= 700 && g <= 2 * 1000 + BOUND_MS)) || fail "the countdown stalled: gaps $gaps"
done

case $MODE in
  hung | killed)
    [ "$MODE" = hung ] && kill -CONT -- "-$AUD_PID"
    sleep 0.3
    click "$D" "$START_X" "$START_Y"
    wait_status "$BUS" Stopped || fail "Stop did not reach the player"
    echo "Stop reached the player"
    ;;
  *)
    stopped=$(now_ms)
    click "$D" "$START_X" "$START_Y"
    sleep 1.2
    [ -n "$(drawn_at "$START_X" "$START_Y" "$stopped" $((stopped + ANSWER_MS)))" ] ||
      fail "Stop was not drawn"
    ;;
esac

[ -s "$WORK/game.err" ] && fail "the game reported: $(head -c 500 "$WORK/game.err")"
click "$D" $((620 + 504 + 21)) $((165 + 269 + 18))
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
code=0
wait "$game" || code=$?
[ "$code" = 0 ] || fail "the close button ended the game with exit code $code"
echo "1 passed, 0 failed"
