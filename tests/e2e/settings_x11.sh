#!/usr/bin/env bash
# The host's own game end to end on Linux, measured from what a real Audacious reports: run
# beside it by tests/support/with-audacious (a private bus), on a private Xvfb with openbox,
# the keys pressed by xdotool.
#   --music 3-5 --countdown 4   stretches of 3 to 5 s, pauses of 5 ticks
#   --delay 6                   the first music 6 s after Start, the player halted meanwhile
#   --wait-after-countdown      the player stays paused until the host's key
#   --tasks --room-view         a task in the room view's screenshot
#   --countdown 99              exit 2, one line naming it, no window
# Usage: settings_x11.sh SEATRUSH SHOTS_DIR
set -euo pipefail
GAME=$1 SHOTS=$2
# shellcheck source=tests/common/desktop.sh
source "$(dirname "$0")/../common/desktop.sh"

desk_init settings "$SHOTS"
desk_on_fail 'echo "--- what the player reported (ms, status):"; cat "$WORK/status.log"'
desk_on_exit end_game
desk_xvfb 1280x720
desk_openbox

status() {
  gdbus call --session --dest org.mpris.MediaPlayer2.audacious --object-path /org/mpris/MediaPlayer2 \
    --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player PlaybackStatus \
    2>/dev/null | sed -n "s/.*'\([A-Za-z]*\)'.*/\1/p"
}
# Writes "ms status" to status.log at every change the player announces, from the moment it
# starts: its signals, read as they come, not a poll that a busy machine would delay.
watch_player() {
  : >"$WORK/status.log"
  rm -f "$WORK/signals"
  mkfifo "$WORK/signals"
  gdbus monitor --session --dest org.mpris.MediaPlayer2.audacious \
    --object-path /org/mpris/MediaPlayer2 >"$WORK/signals" 2>/dev/null &
  monitor_pid=$!
  echo "$(now_ms) $(status)" >>"$WORK/status.log"
  while IFS= read -r line; do
    case "$line" in
      *"'PlaybackStatus': <'"*)
        s=${line#*\'PlaybackStatus\': <\'}
        echo "$(now_ms) ${s%%\'*}" >>"$WORK/status.log"
        ;;
    esac
  done <"$WORK/signals" &
  reader_pid=$!
}
# The times (ms) at which the player became STATUS, one a line.
became() { awk -v s="$1" '$2 == s { print $1 }' "$WORK/status.log"; }

# start_game ARGS...: the program with ARGS, its window up and focused, the watch running.
game_pid='' monitor_pid='' reader_pid=''
start_game() {
  desk_spawn game_pid "$GAME" "$@" >"$WORK/game.out" 2>&1
  desk_window "$game_pid" 20000 "$*"
  xdotool windowactivate --sync "$WIN" 2>/dev/null || true
  sleep 1.5  # painted, and the player made
  # Each run from a halted player: the last one left it as it stood.
  gdbus call --session --dest org.mpris.MediaPlayer2.audacious --object-path /org/mpris/MediaPlayer2 \
    --method org.mpris.MediaPlayer2.Player.Stop >/dev/null
  sleep 0.3
  watch_player
  sleep 0.3
}
end_game() {
  local pid
  for pid in $monitor_pid $reader_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  monitor_pid='' reader_pid=''
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  game_pid=''
}
# within MS LOW HIGH WHAT
within() { (($1 >= $2 && $1 <= $3)) || fail "$4: $1 ms, not within $2..$3 ms"; }

# --- --music 3-5 --countdown 4 ---------------------------------------------------------------
start_game --music 3-5 --countdown 4
xdotool key space
pressed=$(now_ms)
# Playing, Paused, Playing, Paused, Playing: two stretches and two pauses.
end=$(($(now_ms) + 30000))
while [ "$(became Playing | wc -l)" -lt 3 ] && [ "$(now_ms)" -lt "$end" ]; do sleep 0.05; done
[ "$(became Playing | wc -l)" -ge 3 ] || fail "the player did not go through two cycles"
mapfile -t plays < <(became Playing)
mapfile -t pauses < <(became Paused)
# The first tick of the first game comes 0 to 1 s after the press: its stretch 2 to 5 s.
within $((pauses[0] - pressed)) 1800 5800 "the first stretch"
within $((plays[1] - pauses[0])) 4500 5600 "the first pause (5 ticks)"
within $((pauses[1] - plays[1])) 2700 5600 "the second stretch"
within $((plays[2] - pauses[1])) 4500 5600 "the second pause"
say "--music 3-5 --countdown 4: stretches $((pauses[0] - pressed)) and $((pauses[1] - plays[1])) ms, pauses $((plays[1] - pauses[0])) and $((plays[2] - pauses[1])) ms"
end_game

# --- --delay 6 --------------------------------------------------------------------------------
start_game --delay 6
xdotool key space
pressed=$(now_ms)
end=$(($(now_ms) + 10000))
while [ -z "$(became Playing)" ] && [ "$(now_ms)" -lt "$end" ]; do sleep 0.05; done
first=$(became Playing | head -n1)
[ -n "$first" ] || fail "no music within 10 s of Start with --delay 6"
within $((first - pressed)) 5500 6900 "the first music after --delay 6"
say "--delay 6: the first music $((first - pressed)) ms after Start"
end_game

# --- --wait-after-countdown ----------------------------------------------------------------------
start_game --wait-after-countdown --music 3-3 --countdown 3
xdotool key space
end=$(($(now_ms) + 8000))
while [ -z "$(became Paused)" ] && [ "$(now_ms)" -lt "$end" ]; do sleep 0.05; done
paused=$(became Paused | head -n1)
[ -n "$paused" ] || fail "no pause within 8 s"
sleep 9  # the countdown's 4 ticks, and 5 s more
[ "$(became Playing | wc -l)" = 1 ] || fail "the music came back without the host"
xdotool key Next
goon=$(now_ms)
end=$(($(now_ms) + 3000))
while [ "$(became Playing | wc -l)" -lt 2 ] && [ "$(now_ms)" -lt "$end" ]; do sleep 0.05; done
back=$(became Playing | sed -n 2p)
[ -n "$back" ] || fail "the music did not come back after Page Down"
within $((back - goon)) 700 1800 "the music after the host's key"
say "--wait-after-countdown: paused $((goon - paused)) ms until the key, music $((back - goon)) ms after it"
end_game

# --- --tasks --room-view: a task in the room view -----------------------------------------------
start_game --tasks --room-view --music 3-3
xdotool key space
end=$(($(now_ms) + 8000))
while [ -z "$(became Paused)" ] && [ "$(now_ms)" -lt "$end" ]; do sleep 0.05; done
[ -n "$(became Paused)" ] || fail "no pause in the room view"
sleep 1.5
import -window root "$SHOTS/room-task.png"
# The task's pale green letters, in the band between the digit and the hint.
pale=$(convert "$SHOTS/room-task.png" -crop 1280x$((720 * 24 / 100))+0+$((720 * 62 / 100)) +repage \
  -fuzz 6% -fill white -opaque '#CEE897' -fill black +opaque white -format '%[fx:int(mean*w*h)]' info:)
((pale > 2000)) || fail "no task below the digit ($pale pale pixels)"
say "room view: the task's letters cover $pale pixels"
end_game

# --- a bad option -------------------------------------------------------------------------------
code=0
"$GAME" --countdown 99 >"$WORK/bad.out" 2>"$WORK/bad.err" || code=$?
[ "$code" = 2 ] || fail "--countdown 99 exited with $code"
[ "$(wc -l <"$WORK/bad.err")" = 1 ] || fail "not one line: $(cat "$WORK/bad.err")"
grep -q -- '--countdown "99": a whole number from 3 to 30' "$WORK/bad.err" ||
  fail "the message: $(cat "$WORK/bad.err")"
[ -z "$(xdotool search --onlyvisible --class seatrush 2>/dev/null)" ] || fail "a window showed"
say "--countdown 99: exit 2, $(cat "$WORK/bad.err")"
echo "PASS"
