#!/usr/bin/env bash
# The real game window under a fault of its surroundings, from just after Start:
#   hung     the player is hung (SIGSTOP, its name still on the bus); after SIGCONT, Stop
#            reaches it: the player halts, Paused with its track back at the top
#   killed   the player is killed, then started again during the pause and left stopped: the
#            resuming "pause" sets it playing, and Stop halts it at the top of its track
#   busgone  the session bus's daemon is killed
#   nobus    there is no session bus at all, from the start (and no dbus-launch to start one
#            through X)
# In each, the help button keeps answering, every click flipping the instructions picture on
# the screen within the player's bound plus one tick (one click lands on the tick that resumes
# the music, while its "pause" goes out); the pause comes and its countdown runs on the screen
# tick by tick; nothing is reported, and the close button ends the program with exit code 0.
# What the window draws is read from the X server: when it draws from the xwatch log (each tick
# draws the whole window), what it shows from the screen's pixels, sampled all along; the
# player's state from its own MPRIS status.
#   window_faults.sh MODE SEATRUSH XWATCH
set -euo pipefail
MODE=$1
GAME=$2
XWATCH=$3
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
# The bus, the player and their process groups; the desktop's library after it, whose click
# is the one used here.
# shellcheck source=bench/lib.sh
source "$ROOT/bench/lib.sh"
# shellcheck source=tests/common/desktop.sh
source "$ROOT/tests/common/desktop.sh"

# The player's bound on one command and the window's tick, as the program declares them: a
# click is answered within the two.
BOUND_MS=$(desk_bound_ms player/bounds.h command)
TICK_MS=$(desk_bound_ms ui/timer.h interval_)
ANSWER_MS=$(desk_answer_ms command)

desk_init winfault
desk_on_exit cleanup_all
desk_on_fail 'echo "--- the last drawing seen (ms, x, y, w, h):"; tail -n 15 "$WORK/damage.log"'
desk_on_fail 'echo "--- the last samples of the screen (ms from, to, white pixels of the countdown,"
  echo "    their shape, the picture'"'"'s colour):"; tail -n 15 "$WORK/screen.log"'
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# press X Y: a click on the screen, the pointer then out of the window's way (no hover look).
press() {
  click "$1" "$2"
  xdo mousemove 5 5
}

# On the screen: the window stands at (620, 165).
HELP_X=$((620 + 32))
HELP_Y=$((165 + 280))
# A point of the instructions picture that no other control covers.
PIC_X=$((620 + 180))
PIC_Y=$((165 + 235))
# The countdown label's top-left corner, and the part of it its white digits take, above the
# instructions picture.
SS_X=$((620 + 112))
SS_Y=$((165 + 144))
SS_W=34
SS_H=31

# pixel X Y: the colour on the screen there.
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -n1 | awk '{ print $3 }'
}

# The screen is sampled by `xwatch sample` (one line a sample):
#   <ms before> <ms after> <white pixels in the label's part> <their shape> <picture's colour>
# The shape is a hash of where the white pixels are: it tells one digit from another.

# tick_drawings: the times of the drawings of the whole window, which the ticks make.
tick_drawings() {
  awk '$2 == 620 && $3 == 165 && $4 == 550 && $5 == 307 { print $1 }' "$WORK/damage.log"
}
# countdown_changes FROM: each change of what the label's part shows since FROM, one a line:
#   <time of the tick's drawing that made it, or ?> <shape, or none when no digit shows>
countdown_changes() {
  awk -v a="$1" '
    FILENAME == ARGV[1] { tick[++n] = $1; next }
    NF == 5 && $1 >= a && $5 != "-" {
      state = $3 == 0 ? "none" : $4
      if (seen && state != prev) {
        # Between the last sample of the old look and the first of the new (a little slack for
        # the log being written after the drawing).
        d = "?"
        for (i = 1; i <= n; i++) if (tick[i] > from && tick[i] <= $2 + 100) { d = tick[i]; break }
        print d, state
      }
      seen = 1; prev = state; from = $1
    }' <(tick_drawings) "$WORK/screen.log"
}
# flip_drawn AT COLOUR: the time of the drawing that first put a colour other than COLOUR at
# the picture's point after AT, or nothing while the screen has not shown it.
flip_drawn() {
  awk -v at="$1" -v old="$2" -v x="$PIC_X" -v y="$PIC_Y" '
    FILENAME == ARGV[1] { if (x >= $2 && x < $2 + $4 && y >= $3 && y < $3 + $5) d[++n] = $1; next }
    NF == 5 && $5 != "-" {
      if ($2 < at || $5 == old) { from = $1; next }
      lo = from > at ? from : at
      for (i = 1; i <= n; i++) if (d[i] >= lo && d[i] <= $2 + 100) { print d[i]; exit }
      print "?"; exit
    }' "$WORK/damage.log" "$WORK/screen.log"
}
# sampled_after T: whether the screen has been sampled from T on (a sample begun then).
sampled_after() {
  awk -v t="$1" 'NF == 5 && $5 != "-" && $1 >= t { found = 1; exit } END { exit !found }' \
    "$WORK/screen.log"
}
# look X Y W H: a hash of what the screen shows there.
look() {
  import -window root -crop "$3x$4+$1+$2" -depth 8 rgb:- 2>/dev/null | md5sum
}
# position_us: where the player's track stands, in microseconds, or nothing.
position_us() {
  DBUS_SESSION_BUS_ADDRESS=$BUS timeout 5 gdbus call --session \
    --dest org.mpris.MediaPlayer2.audacious --object-path /org/mpris/MediaPlayer2 \
    --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player Position \
    2>/dev/null | sed -n 's/.*int64 \([0-9-]*\).*/\1/p'
}
# A track this near its top (us) has been rewound.
TOP_US=300000
# halted_at_top: until the player is Paused with its track at the top (5 s at most); the
# rewind goes out after the Pause, so the status alone may show first.
halted_at_top() {
  local at
  for _ in $(seq 50); do
    at=$(position_us)
    [ -n "$at" ] && ((at >= 0 && at < TOP_US)) && [ "$(player_status "$BUS")" = Paused ] &&
      return 0
    sleep 0.1
  done
  return 1
}

BUS=
if [ "$MODE" != nobus ]; then
  make_tone "$WORK/tone.wav" 120
  start_bus bus
  BUS=$BUS_ADDRESS
  BUS_PID=$BG_PID
  start_audacious aud "$BUS" "$WORK/tone.wav"
fi
desk_xvfb 1280x800 -noreset
spawn "$XWATCH" log 110 >"$WORK/damage.log"
desk_wait 15000 grep -q ready "$WORK/damage.log" || fail "xwatch did not start watching within 15 s"
if [ -n "$BUS" ]; then
  DBUS_SESSION_BUS_ADDRESS=$BUS spawn "$GAME" >"$WORK/game.out" 2>"$WORK/game.err"
else
  spawn "$GAME" >"$WORK/game.out" 2>"$WORK/game.err"
fi
game=$BG_PID
desk_window "$game" 10000
# The sampler is the test's eye: one running client reading the screen every 25 ms, so that
# on a busy machine a digit up for a tick is not missed between two samples, as it was with a
# command started for each sample.
spawn "$XWATCH" sample 600 "$SS_X" "$SS_Y" "$SS_W" "$SS_H" "$PIC_X" "$PIC_Y" \
  >"$WORK/screen.log"
press "$START_X" "$START_Y"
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
# plus a tick. Sets lag to the ms from the release to the drawing that flipped it (a tick's
# drawing of the whole window, when that came first).
before=$(pixel "$PIC_X" "$PIC_Y")
slowest=0
clicks=0
help_click() {
  xdotool mousemove "$HELP_X" "$HELP_Y" sleep 0.05 mousedown 1
  if [ $# -gt 0 ]; then
    while (($(now_ms) < $1)); do sleep 0.002; done
  else
    sleep 0.05
  fi
  local at
  at=$(now_ms)
  xdotool mouseup 1 sleep 0.05 mousemove 5 5
  sleep 1.2
  # Decided by what the observers saw, not by the clock: on a loaded machine the screen's
  # sampler and xwatch's log fall behind. No flip is a failure once the screen has been sampled
  # after the bound (and the log's slack); a flip with no drawing yet logged waits for the log.
  # Both wait 5 s at most.
  local shown after late
  while :; do
    late=0
    sampled_after $((at + ANSWER_MS + 100)) && late=1
    shown=$(flip_drawn "$at" "$before")
    { [ -n "$shown" ] && [ "$shown" != "?" ]; } || { [ -z "$shown" ] && ((late)); } && break
    (($(now_ms) < at + ANSWER_MS + 5000)) || break
    sleep 0.05
  done
  if [ -z "$shown" ]; then
    ((late)) || fail "the screen was not sampled for 5 s after a help click at $at"
    fail "a help click at $at did not flip the picture on the screen within $ANSWER_MS ms"
  fi
  [ "$shown" != "?" ] || fail "a help click at $at flipped the picture with no drawing seen"
  after=$(pixel "$PIC_X" "$PIC_Y")
  [ "$after" != "$before" ] || fail "a help click at $at left the picture as it was ($after)"
  before=$after
  lag=$(awk -v a="$at" -v b="$shown" 'BEGIN { printf "%d", b - a }')
  ((lag <= ANSWER_MS)) || fail "a help click at $at was drawn only after $lag ms"
  ((lag > slowest)) && slowest=$lag
  clicks=$((clicks + 1))
}
updates() { countdown_changes "$hung" | wc -l; }

# Clicks every 1.5 s until the pause shows its first number (at most 24 ticks of music).
while (($(updates) < 1)); do
  (($(now_ms) - hung < 30000)) || fail "no countdown within 30 s of Start"
  help_click
done
nine=$(countdown_changes "$hung" | head -n1 | awk '{ print $1 }')
[ "$nine" != "?" ] || fail "the countdown came on the screen with no tick's drawing"
nine=${nine%.*}
if [ "$MODE" = killed ]; then
  # Back during the pause, and left as it comes up, stopped: only the resuming "pause" can set
  # it playing.
  start_audacious aud2 "$BUS" "$WORK/tone.wav"
  wait_status "$BUS" Stopped || fail "the restarted player is $(player_status "$BUS"), not Stopped"
  (($(now_ms) < nine + 8000)) || fail "the player took too long to start again"
fi
# The tick that resumes the music, nine ticks after the "9", sends "pause" (to a hung player it
# waits out the bound): one click is released just after it begins.
while (($(now_ms) < nine + 7000)); do help_click; done
help_click $((nine + 9000 + 20))
during=$lag
if [ "$MODE" = killed ]; then
  wait_status "$BUS" Playing || fail "the restarted player did not get the resuming \"pause\""
  echo "the restarted player got the next command"
fi
# Then until the label has shown its nine numbers and gone on the tick after the resume.
while (($(updates) < 10)); do
  (($(now_ms) - nine < 15000)) ||
    fail "the countdown did not run (only $(updates) changes on the screen)"
  help_click
done
echo "help clicks answered: $clicks, the slowest drawn after $slowest ms; the one during the"
echo "resuming \"pause\" after $during ms"

# The numbers came one a tick, each a digit of its own, and went (the "1" is up for two ticks:
# the resume does not draw, the tick after it hides the countdown).
countdown_changes "$hung" | head -n 10 >"$WORK/countdown"
states=$(awk '{ printf "%s ", $2 }' "$WORK/countdown")
! grep -q '^?' "$WORK/countdown" || fail "the countdown changed with no tick's drawing: $states"
awk 'NR < 10 && ($2 == "none" || seen[$2]++) { bad = 1 } NR == 10 && $2 != "none" { bad = 1 }
  END { exit bad }' "$WORK/countdown" ||
  fail "the countdown did not show nine digits of their own and then go: $states"
gaps=$(awk 'NR > 1 { printf "%d ", $1 - prev } { prev = $1 }' "$WORK/countdown")
echo "countdown drawn at intervals (ms): $gaps"
for g in $gaps; do
  ((g >= 700 && g <= 2 * TICK_MS + BOUND_MS)) || fail "the countdown stalled: gaps $gaps"
done
last=${gaps% }
last=${last##* }
((last >= 1500)) || fail "the countdown went on the resume, not on the tick after it: gaps $gaps"
one=$(sed -n 9p "$WORK/countdown" | awk '{ print $1 }')
gone=$(sed -n 10p "$WORK/countdown" | awk '{ print $1 }')
# Every tick of the countdown drew a new digit, and the ticks kept coming through the pause,
# from the last tick of the music before it to the one that hid the countdown.
drawn=$(tick_drawings | awk -v a="$nine" -v b="$one" '$1 >= a && $1 <= b' | wc -l)
((drawn == 9)) || fail "the ticks drew $drawn times while the countdown showed nine digits"
ticks=$(tick_drawings | awk -v a="$nine" -v b="$gone" '
  $1 < a { last = $1 } $1 >= a && $1 <= b { if (last != "") print last; last = ""; print $1 }' |
  awk 'NR > 1 { printf "%d ", $1 - prev } { prev = $1 }')
echo "ticks drawn through the pause at intervals (ms): $ticks"
for g in $ticks; do
  ((g >= 700 && g <= 2 * TICK_MS + BOUND_MS)) || fail "the ticks stalled: gaps $ticks"
done

case $MODE in
  hung | killed)
    # Woken, the player takes the words it missed at once, the resume's Play last (which may
    # start the track afresh): Stop goes once the track has played past its top, so that the
    # rewind shows (5 s at most).
    [ "$MODE" = hung ] && kill -CONT -- "-$AUD_PID"
    sleep 0.3
    for _ in $(seq 50); do
      played=$(position_us)
      [ -n "$played" ] && ((played >= TOP_US)) && break
      sleep 0.1
    done
    if [ -z "$played" ] || ((played < TOP_US)); then
      fail "the track stands at \"$played\" us before Stop ($(player_status "$BUS")): no rewind to see"
    fi
    echo "before Stop the player is $(player_status "$BUS") at $played us"
    press "$START_X" "$START_Y"
    halted_at_top || fail "Stop did not halt the player at the top of its track: it is" \
      "$(player_status "$BUS") at $(position_us) us (played to $played us)"
    echo "Stop reached the player: Paused at the top of its track (played to $played us)"
    ;;
  *)
    # Every tick draws the button too: what tells is its look, Stop before and Start after.
    # A click is answered within the bound plus a tick; the screen is read until then and,
    # on a loaded machine, a little after (5 s at most).
    shows=$(look 657 216 197 92)
    press "$START_X" "$START_Y"
    at=$(now_ms)
    while [ "$(look 657 216 197 92)" = "$shows" ] && (($(now_ms) < at + ANSWER_MS + 5000)); do
      sleep 0.1
    done
    [ "$(look 657 216 197 92)" != "$shows" ] || fail "Stop was not drawn"
    ;;
esac

[ -s "$WORK/game.err" ] && fail "the game reported: $(head -c 500 "$WORK/game.err")"
press $((620 + 504 + 21)) $((165 + 269 + 18))
desk_wait_exit "$game" 5000
[ "$EXIT_CODE" = 0 ] || fail "the close button ended the game with exit code $EXIT_CODE"
echo "1 passed, 0 failed"
