#!/usr/bin/env bash
# The Windows program end to end: seatrush.exe under Wine on a private Xvfb with openbox,
# driven by xdotool as a user, against the stand-in player, which logs every command it gets.
# One program start: its place, title and taskbar presence; the help button on the screen;
# nothing sent before Start; Start, the pause 10 to 24 s later with the countdown on the screen,
# the resume 10 s after it, Stop; during the music a drag of the background and the credit
# link; then, with the stand-in hung, a help click answered within the player's bound plus a
# tick; and the close button ending the program with exit code 0 and nothing sent.
#   e2e_x11.sh SEATRUSH_EXE STANDIN_EXE STANDIN_CTL_EXE ASSETS_DIR CREDIT_URL SHOTS_DIR
# (WINEPREFIX set; a lasting Wine server of that prefix may be running.)
set -euo pipefail
GAME=$1 STANDIN=$2 CTL=$3 ASSETS=$4 URL=$5 SHOTS=$6
# shellcheck source=tests/common/desktop.sh
source "$(dirname "$0")/../common/desktop.sh"
# shellcheck source=tests/win32/look.sh
source "$(dirname "$0")/look.sh"

# The Winamp player's bound on one message, and a tick: a click waits at most that long for the
# window while the player hangs. The test allows twice as much, for a loaded machine, and hangs
# the player for clearly longer, so that a window held for the whole hang still shows.
ANSWER_MS=$(desk_answer_ms winampMessage)
ALLOWED_MS=$((2 * ANSWER_MS))

desk_init w32e2e "$SHOTS"
desk_wine
desk_on_fail 'echo "--- commands the stand-in got (ms after its start, id):"; cat "$WORK/standin.log"'
desk_on_fail 'echo "--- the program'"'"'s output:"; tail -n 20 "$WORK/game.out"'

# --- the desktop: X server, window manager, a shell that logs what it is asked to open -------
desk_xvfb 1280x1024
desk_openbox
mkdir "$WORK/bin"
cat >"$WORK/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$WORK/opened.log"
EOF
chmod +x "$WORK/bin/xdg-open"
export PATH=$WORK/bin:$PATH
desk_wine_restart

# --- pixels -----------------------------------------------------------------------------------
# The window's pictures as the program must show them, from the committed files.
inst_w=205 inst_h=113  # the instructions picture, less the rows that the credit line covers
crop "$ASSETS/instructions_winamp.bmp" $inst_w $inst_h 0 0 "$WORK/inst.png"
crop "$ASSETS/background.bmp" $inst_w $inst_h 79 175 "$WORK/bg_under_inst.png"
# One point of the instructions picture that differs from the background beneath it, near its
# middle: the quick probe of whether the picture is shown.
read -r PX PY PIC_ON PIC_OFF < <(paste -d' ' <(txt "$WORK/inst.png" $inst_w $inst_h 0 0) \
  <(txt "$WORK/bg_under_inst.png" $inst_w $inst_h 0 0) |
  awk '$2 != $4 { split($1, c, ","); d = (c[1] - 100) ^ 2 + (c[2] - 50) ^ 2
                  if (best == "" || d < best) { best = d; line = c[1] " " c[2] " " $2 " " $4 } }
       END { print line }')
[ -n "$PIC_OFF" ] || fail "the instructions picture does not differ from the background"

# instructions_state SHOT: 0 differing pixels from the picture (shown) or from the background
# (hidden), in a shot of the window: prints "shown", "hidden" or "neither N M".
instructions_state() {
  crop "$1" $inst_w $inst_h 79 175 "$WORK/now.png"
  local on off
  on=$(changed "$WORK/now.png" "$WORK/inst.png")
  off=$(changed "$WORK/now.png" "$WORK/bg_under_inst.png")
  if [ "$on" = 0 ]; then echo shown; elif [ "$off" = 0 ]; then echo hidden; else echo "neither $on $off"; fi
}
# probe_state: the probe point's state, "shown", "hidden" or the colour.
probe_state() {
  local c
  c=$(pixel $((79 + PX)) $((175 + PY)))
  if [ "$c" = "$PIC_ON" ]; then echo shown; elif [ "$c" = "$PIC_OFF" ]; then echo hidden; else echo "$c"; fi
}

LOG=$WORK/standin.log

# --- start-up -----------------------------------------------------------------------------------
desk_standin standin_pid "$STANDIN"
say "desktop and stand-in player up"

started=$(now_ms)
desk_spawn game_pid wine "$GAME" >"$WORK/game.out" 2>&1
desk_window "$game_pid"
read_geometry || fail "the window went away"
probe_shown() { [ "$(probe_state)" = shown ]; }
desk_wait 10000 probe_shown || fail "the instructions picture is not painted within 10 s: $(probe_state)"
say "window up and painted $(($(now_ms) - started)) ms after the start"

# Place, size, title, and a window like every other on the taskbar.
[ "$WX,$WY ${WW}x$WH" = "620,165 550x307" ] || fail "the window is at $WX,$WY ${WW}x$WH"
props=$(xprop -id "$WIN")
[ "$(xdotool getwindowname "$WIN")" = Seatrush ] || fail "the title is $(xdotool getwindowname "$WIN")"
# (Here-strings, not pipes: grep -q leaving early would fail a pipe under pipefail.)
grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL' <<<"$props" ||
  fail "not a normal window: $(grep _NET_WM_WINDOW_TYPE <<<"$props")"
state=$(grep '_NET_WM_STATE(ATOM)' <<<"$props" || true)
[[ "$state" != *SKIP_TASKBAR* ]] || fail "kept off the taskbar: $state"
! grep -q 'WM_TRANSIENT_FOR(WINDOW)' <<<"$props" || fail "the window belongs to another one"
grep -q '_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0' <<<"$props" ||
  fail "the window manager framed it: $(grep _NET_FRAME_EXTENTS <<<"$props")"
# The taskbar's icon is the program icon: X's 32 x 32 copy against the committed file, pixel by
# pixel (ARGB; where the icon is see-through only the transparency counts).
xprop -id "$WIN" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON | sed 's/^_NET_WM_ICON=//' |
  tr ',' '\n' | tr -d ' ' | sed -n '1,2p;3,1026p' >"$WORK/icon.x"
[ "$(sed -n '1,2p' "$WORK/icon.x" | tr '\n' ' ')" = "32 32 " ] || fail "no 32 x 32 taskbar icon"
convert "$ASSETS/mainicon.ico" -depth 8 txt:- |
  awk '!/^#/ { gsub(/[()]/, "", $2); split($2, v, ","); a = (v[4] == "" ? 255 : v[4])
               printf "%.0f\n", ((a * 256 + v[1]) * 256 + v[2]) * 256 + v[3] }' >"$WORK/icon.ico"
icon_off=$(paste -d' ' <(sed -n '3,$p' "$WORK/icon.x") "$WORK/icon.ico" |
  awk '{ x = $1 + 0; f = $2 + 0; ax = int(x / 16777216); af = int(f / 16777216)
         if (af == 0 ? ax != 0 : x != f) bad++ } END { print bad + 0 " " NR }')
[ "$icon_off" = "0 1024" ] || fail "the taskbar icon is not the program icon (differing, of: $icon_off)"

import -window root "$SHOTS/start-screen.png"
crop "$SHOTS/start-screen.png" 550 307 "$WX" "$WY" "$SHOTS/start.png"
[ "$(instructions_state "$SHOTS/start.png")" = shown ] ||
  fail "the instructions picture is not shown at start: $(instructions_state "$SHOTS/start.png")"

# --- help: the picture goes and comes back, on the screen -------------------------------------
HELP_X=32 HELP_Y=280
for want in hidden shown; do
  click $HELP_X $HELP_Y
  for _ in $(seq 50); do
    [ "$(probe_state)" = "$want" ] && break
    sleep 0.05
  done
  shot "help-$want"
  state=$(instructions_state "$SHOTS/help-$want.png")
  [ "$state" = "$want" ] || fail "after a help click the instructions picture is $state, not $want"
done
say "help: hidden and shown again"
[ "$(count)" = 0 ] || fail "sent before Start: $(ids)"

# --- Start ----------------------------------------------------------------------------------
click 135 97
start_at=$RELEASED
wait_count 2 3000 || fail "Start sent only: $(ids)"
sleep 0.3
[ "$(ids)" = "40047 40045" ] || fail "Start sent $(ids), not 40047 40045"
play_ms=$(at_ms 2)
say "Start: 40047 then 40045"

# --- during the music: a drag of the background, the credit link ---------------------------
# From a point of the background that no control covers, by (-120, +60) in ten steps.
BX=300 BY=30
xdo mousemove $((WX + BX)) $((WY + BY))
xdo mousedown 1
for step in $(seq 10); do
  xdo mousemove $((WX + BX - 12 * step)) $((WY + BY + 6 * step))
done
sleep 0.1
xdo mouseup 1
old="$WX,$WY"
wait_geometry "500,225 550x307" 3000 ||
  fail "dragged by (-120,+60) from $old, the window went to $(geometry)"
read_geometry
say "drag: the window moved from $old to $WX,$WY"

# The link: the white text of the credit line (the rest is black or the background).
shot music
crop "$SHOTS/music.png" 177 17 248 288 "$WORK/credit.png"
crop "$ASSETS/background.bmp" 177 17 248 288 "$WORK/credit_bg.png"
read -r LX0 LX1 LY0 LY1 < <(paste -d' ' <(txt "$WORK/credit.png" 177 17 0 0) \
  <(txt "$WORK/credit_bg.png" 177 17 0 0) |
  awk '$2 == "#FFFFFF" && $4 != "#FFFFFF" { split($1, c, ","); x = c[1]; y = c[2]
         if (n++ == 0) { x0 = x1 = x; y0 = y1 = y }
         if (x < x0) x0 = x; if (x > x1) x1 = x; if (y < y0) y0 = y; if (y > y1) y1 = y }
       END { print x0 + 0, x1 + 0, y0 + 0, y1 + 0 }')
[ "$LX1" -gt "$LX0" ] || fail "no white link text in the credit line"
LINK_X=$((248 + (LX0 + LX1) / 2)) LINK_Y=$((288 + (LY0 + LY1) / 2))
xdo mousemove $((WX + LINK_X)) $((WY + LINK_Y))
sleep 0.3
shot link-hover
crop "$SHOTS/link-hover.png" 177 17 248 288 "$WORK/credit_hover.png"
yellow=$(txt "$WORK/credit_hover.png" 177 17 0 0 | grep -c '#FFFF00' || true)
# Underlined: one row yellow across nearly the link's whole width, which no row of letters is.
underline=$(txt "$WORK/credit_hover.png" 177 17 0 0 | awk '$2 == "#FFFF00" { split($1, c, ","); n[c[2]]++ }
  END { m = 0; for (r in n) if (n[r] > m) m = n[r]; print m }')
[ "$yellow" -gt 30 ] || fail "the pointed link is not yellow ($yellow yellow pixels)"
[ "$underline" -ge $(((LX1 - LX0) * 9 / 10)) ] ||
  fail "the pointed link is not underlined (longest yellow row below it: $underline px)"
xdo mousedown 1
xdotool mouseup 1
desk_wait 10000 test -s "$WORK/opened.log" || fail "the link did not reach the shell within 10 s"
sleep 0.3
[ "$(cat "$WORK/opened.log")" = "$URL" ] || fail "the shell was asked to open: $(cat "$WORK/opened.log")"
say "link: the shell opened $URL"
[ "$(ids)" = "40047 40045" ] || fail "the drag or the link sent something: $(ids)"

# --- the pause and its countdown, the resume -------------------------------------------------
countdown_before "$SHOTS/music.png"
limit=$(desk_stretch_limit_ms)
wait_count 3 $((limit - ($(now_ms) - start_at))) || fail "no pause within $limit ms of Start: $(ids)"
[ "$(ids)" = "40047 40045 40046" ] || fail "the pause: $(ids)"
pause_ms=$(at_ms 3)
stretch=$((pause_ms - play_ms))
# The first tick comes up to a second after Start: 10 to 24 ticks give 9 to 24 s, later only
# where a loaded machine delays the ticks (the draw's exact range is the controller's tests').
((stretch >= 9000 && stretch <= limit)) || fail "the pause came $stretch ms after the play"
say "pause after $stretch ms of music"
# The countdown: a digit a tick after the pause, another one a tick later.
countdown
wait_count 4 12000 || fail "no resume within 12 s of the pause: $(ids)"
[ "$(ids)" = "40047 40045 40046 40046" ] || fail "the resume: $(ids)"
resume=$(($(at_ms 4) - pause_ms))
((resume >= 9700 && resume <= 10300)) || fail "the resume came $resume ms after the pause, not 10 s"
say "resume $resume ms after the pause"

# --- Stop ---------------------------------------------------------------------------------------
sleep 0.3
click 135 97
wait_count 5 3000 || fail "Stop sent nothing: $(ids)"
sleep 0.3
[ "$(ids)" = "40047 40045 40046 40046 40047" ] || fail "Stop: $(ids)"
shot stopped
say "Stop: 40047"

# --- the stand-in hung: Start waits out the bound on it, the help click is answered after ----
hang_ms=$((2 * ALLOWED_MS + 1000))
wine "$CTL" hang $hang_ms >"$WORK/ctl.out" 2>&1 || fail "the stand-in would not hang: $(cat "$WORK/ctl.out")"
hung_at=$(now_ms)
before=$(probe_state)
click 135 97  # Start: "stop" to a player that does not answer
click $HELP_X $HELP_Y
help_at=$RELEASED
flipped=
while (($(now_ms) < help_at + ALLOWED_MS + 1500)); do
  s=$(probe_state)
  if [ "$s" != "$before" ]; then
    flipped=$(now_ms)
    break
  fi
done
[ -n "$flipped" ] || fail "a help click while the player hung did not flip the picture within $((ALLOWED_MS + 1500)) ms"
lag=$((flipped - help_at))
((help_at - hung_at + ALLOWED_MS < hang_ms)) || fail "the help click came too late in the hang to tell"
((lag <= ALLOWED_MS)) || fail "with the player hung a help click was answered after $lag ms (the program's bound $ANSWER_MS, allowed $ALLOWED_MS)"
shot hung-help
say "player hung for $hang_ms ms: a help click answered after $lag ms (the program's bound $ANSWER_MS ms)"

# --- close: exit code 0, nothing sent ---------------------------------------------------------
# The hang over, what was sent to the hung player is in.
while (($(now_ms) < hung_at + hang_ms + 700)); do sleep 0.1; done
sent=$(ids)
click 525 287
desk_wait_exit "$game_pid" 10000
game_pid=
[ "$EXIT_CODE" != running ] || fail "the close button did not end the program within 10 s"
[ "$EXIT_CODE" = 0 ] || fail "the program ended with exit code $EXIT_CODE"
sleep 0.5
[ "$(ids)" = "$sent" ] || fail "the close sent: was $sent, now $(ids)"
xdotool search --name '^Seatrush$' >/dev/null 2>&1 && fail "the window is still there"
say "close: exit code 0, nothing sent (the stand-in got: $(ids))"
echo "e2e: passed in $(($(now_ms) - T0)) ms; screenshots in $SHOTS"
