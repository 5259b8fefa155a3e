#!/usr/bin/env bash
# The Linux program's pictures: on a private 1920 x 1080 Xvfb with openbox, beside the real
# player on the private bus that tests/support/with-audacious gives it, driven by xdotool's keys
# as a host with a presentation remote drives it: the window, its menu, the countdown and the
# hold, the room view, and a task at the stop.
#   linux.sh OUT_DIR SEATRUSH SHOTWATCH
# A countdown picture is the first digit the game shows, found by looking more often than the
# digits change, so that each run takes the same digit.
set -euo pipefail
OUT=$1 GAME=$2 WATCH=$3
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/common/desktop.sh
. "$HERE/../../tests/common/desktop.sh"
# shellcheck source=tools/screenshots/common.sh
. "$HERE/common.sh"
SW=1920 SH=1080
# The room view is shown at a README's width.
ROOM_SIZE=800x450
# Where the window shows its countdown digit (window coordinates); the hold's sign is beside it.
COUNTDOWN_AREA=34x38+112+144

desk_init shots
desk_on_fail 'import -window root "$OUT/failure.png"'
desk_on_fail 'tail -n 20 "$WORK/game.out"'

window_shot() { "$WATCH" now "$WIN" "$1"; }
room_shot() { "$WATCH" now 0 "$1"; }
countdown_of() { convert "$1" -crop "$COUNTDOWN_AREA" +repage "$2"; }
# first_digit MODE WINDOW FILE: waits for the countdown and keeps its first look in FILE;
# fails (1) when a digit may have gone unseen before it.
first_digit() {
  local code=0
  "$WATCH" "$1" "$2" "$3" >"$WORK/gap" || code=$?
  case $code in
    0) return 0 ;;
    3) say "looked only $(cat "$WORK/gap") ms after the last look: the digit may not be the first"
       return 1 ;;
    *) fail "no countdown within 30 s of the start" ;;
  esac
}

desk_xvfb ${SW}x$SH
desk_openbox # which gives a newly mapped window the keyboard focus, as a desktop does
desk_spawn GAME_PID "$GAME" >"$WORK/game.out" 2>&1
desk_window "$GAME_PID"
WX=620 WY=165
PLACE="$WX,$WY 550x307"
wait_geometry "$PLACE" 5000 || fail "the window is at $(geometry), not $PLACE"
sleep 0.5 # its first paint, and the focus openbox gives it
window_shot "$WORK/idle.png"
countdown_of "$WORK/idle.png" "$WORK/idle-area.png"
keep window "$WORK/idle.png"

# The window's menu, from the keyboard (Shift+F10), cropped to the window and the menu together;
# Escape closes it without effect.
key shift+F10
MENU=
for _ in $(seq 50); do
  MENU=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | grep -vx "$WIN" | head -n1 || true)
  [ -n "$MENU" ] && break
  sleep 0.1
done
[ -n "$MENU" ] || fail "Shift+F10 opened no menu"
sleep 0.5 # drawn
room_shot "$WORK/menu-screen.png"
MENU_AT=$(xwininfo -id "$MENU" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
  /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
read -r mx my mw mh <<<"$MENU_AT"
right=$((mx + mw > 620 + 550 ? mx + mw : 620 + 550))
bottom=$((my + mh > 165 + 307 ? my + mh : 165 + 307))
convert "$WORK/menu-screen.png" -crop "$((right - 620))x$((bottom - 165))+620+165" +repage "$WORK/menu.png"
keep menu "$WORK/menu.png"
key Escape
sleep 0.3
window_shot "$WORK/after-menu.png"
[ "$(differing "$WORK/idle.png" "$WORK/after-menu.png" 1%)" = 0 ] || fail "Escape left the menu's mark on the window"

# The window's countdown and the hold on that same digit: a game per try, Space ends it.
for try in 1 2 3; do
  key Next
  if first_digit countdown "$WIN" "$WORK/countdown.png"; then
    key h
    sleep 0.3
    window_shot "$WORK/held.png"
    countdown_of "$WORK/countdown.png" "$WORK/a.png"
    countdown_of "$WORK/held.png" "$WORK/b.png"
    if [ "$(differing "$WORK/a.png" "$WORK/b.png" 1%)" = 0 ]; then
      keep countdown "$WORK/countdown.png"
      keep held "$WORK/held.png"
      key space
      break
    fi
    say "the hold came after the digit changed"
  fi
  key space
  sleep 0.5
  [ "$try" -lt 3 ] || fail "no held first digit in three games"
done

# The room view: while the music plays, then at its first digit.
for try in 1 2 3; do
  sleep 0.5
  key Next
  key F11
  wait_geometry "0,0 ${SW}x$SH" 3000 || fail "after F11 the window is at $(geometry)"
  sleep 0.5
  room_shot "$WORK/room-playing.png"
  if first_digit digit 0 "$WORK/room-countdown.png"; then
    keep room-playing "$WORK/room-playing.png" $ROOM_SIZE
    keep room-countdown "$WORK/room-countdown.png" $ROOM_SIZE
    key Escape
    key space
    break
  fi
  key Escape
  key space
  [ "$try" -lt 3 ] || fail "no first room view digit in three games"
done
wait_geometry "$PLACE" 3000 || fail "after Escape the window is at $(geometry), not $PLACE"

close_at 524 287

# A task at the stop, in the room view: a host's own list of one task, so that each run shows
# the same, and three seconds of music before the countdown.
printf 'Freeze like a statue\n' >"$WORK/tasks.txt"
desk_spawn GAME_PID "$GAME" --music 3-3 --tasks-file "$WORK/tasks.txt" --room-view \
  >"$WORK/game2.out" 2>&1
desk_window "$GAME_PID"
wait_geometry "0,0 ${SW}x$SH" 5000 || fail "with --room-view the window is at $(geometry)"
sleep 0.5
for try in 1 2 3; do
  key Next
  if first_digit digit 0 "$WORK/room-task.png"; then
    keep room-task "$WORK/room-task.png" $ROOM_SIZE
    key space
    break
  fi
  key space
  sleep 0.5
  [ "$try" -lt 3 ] || fail "no first room view digit with its task in three games"
done
key Escape
wait_geometry "$PLACE" 3000 || fail "after Escape the window is at $(geometry), not $PLACE"
close_at 524 287
say "the Linux program's pictures are in $OUT"
