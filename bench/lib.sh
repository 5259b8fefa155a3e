# Shared by bench/run and bench/soak: private X servers, session buses and Audacious players,
# each started in a process group of its own and ended by its id when the script exits.
# Source it after setting WORK (a scratch folder of the script's own).

BG_PIDS=()

# Runs a command in the background as the leader of a new process group; its pid is in BG_PID.
spawn() {
  setsid "$@" &
  BG_PID=$!
  BG_PIDS+=("$BG_PID")
}

stop_group() {
  local pid=$1
  kill -CONT -- "-$pid" 2>/dev/null || true
  kill -TERM -- "-$pid" 2>/dev/null || true
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL -- "-$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

cleanup_all() {
  local i
  for ((i = ${#BG_PIDS[@]} - 1; i >= 0; i--)); do
    stop_group "${BG_PIDS[i]}"
  done
  BG_PIDS=()
}

die() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# A runtime folder, and no way to an outside session bus or display.
setup_env() {
  mkdir -p "$WORK/runtime"
  chmod 700 "$WORK/runtime"
  export XDG_RUNTIME_DIR=$WORK/runtime
  unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
}

# start_xvfb NAME [WxHxD]: an Xvfb on a free display (1280x800x24 unless given); sets
# XVFB_DISPLAY (":N").
start_xvfb() {
  local fdfile=$WORK/$1.displayfd
  : >"$fdfile"
  exec {xfd}>"$fdfile"
  spawn Xvfb -displayfd "$xfd" -screen 0 "${2:-1280x800x24}" -nolisten tcp -noreset 2>"$WORK/$1.xvfb.log"
  exec {xfd}>&-
  for _ in $(seq 100); do
    [ -s "$fdfile" ] && break
    sleep 0.05
  done
  [ -s "$fdfile" ] || die "Xvfb did not start"
  XVFB_DISPLAY=:$(head -n1 "$fdfile")
}

# start_bus NAME: a private session bus; sets BUS_ADDRESS.
start_bus() {
  local dir=$WORK/$1
  mkdir -p "$dir"
  spawn dbus-daemon --session --nofork --nopidfile --print-address=1 \
    --address="unix:path=$dir/bus" >"$dir/address" 2>"$dir/dbus.log"
  for _ in $(seq 100); do
    [ -s "$dir/address" ] && break
    sleep 0.05
  done
  [ -s "$dir/address" ] || die "dbus-daemon did not start"
  BUS_ADDRESS=$(head -n1 "$dir/address")
}

# make_tone FILE SECONDS: a quiet sine to play (8 kHz mono keeps long ones small).
make_tone() {
  [ -s "$1" ] || sox -q -n -r 8000 -c 1 -b 16 "$1" synth "$2" sine 440 vol 0.1 ||
    die "sox could not make a tone"
}

# start_audacious NAME BUS_ADDRESS TONE: a headless Audacious with a fresh configuration on
# that bus, the tone in its playlist, stopped. Sets AUD_PID.
start_audacious() {
  local dir=$WORK/$1
  mkdir -p "$dir/config/audacious"
  printf '[audacious]\nsoftware_volume_control=TRUE\n' >"$dir/config/audacious/config"
  DBUS_SESSION_BUS_ADDRESS=$2 XDG_CONFIG_HOME=$dir/config SDL_AUDIODRIVER=dummy \
    spawn audacious -H >"$dir/audacious.log" 2>&1
  AUD_PID=$BG_PID
  DBUS_SESSION_BUS_ADDRESS=$2 gdbus wait --session --timeout 20 org.mpris.MediaPlayer2.audacious ||
    die "Audacious did not come on the bus"
  local aud=(env DBUS_SESSION_BUS_ADDRESS="$2" XDG_CONFIG_HOME="$dir/config" audtool)
  "${aud[@]}" plugin-enable sdlout on || die "audtool plugin-enable failed"
  "${aud[@]}" playlist-addurl "file://$3" || die "audtool playlist-addurl failed"
  "${aud[@]}" playback-stop || true
}

# player_status BUS_ADDRESS: Playing, Paused, Stopped, or nothing.
player_status() {
  DBUS_SESSION_BUS_ADDRESS=$1 timeout 5 gdbus call --session --dest org.mpris.MediaPlayer2.audacious \
    --object-path /org/mpris/MediaPlayer2 --method org.freedesktop.DBus.Properties.Get \
    org.mpris.MediaPlayer2.Player PlaybackStatus 2>/dev/null | sed -n "s/.*'\(.*\)'.*/\1/p"
}

# wait_window DISPLAY: until a 550 x 307 window is mapped there (10 s at most).
wait_window() {
  for _ in $(seq 100); do
    DISPLAY=$1 xwininfo -root -children 2>/dev/null | grep -q ' 550x307+' && return 0
    sleep 0.1
  done
  die "no window came up on $1"
}

# player_position BUS_ADDRESS: the player's Position in microseconds, or nothing.
player_position() {
  DBUS_SESSION_BUS_ADDRESS=$1 timeout 5 gdbus call --session --dest org.mpris.MediaPlayer2.audacious \
    --object-path /org/mpris/MediaPlayer2 --method org.freedesktop.DBus.Properties.Get \
    org.mpris.MediaPlayer2.Player Position 2>/dev/null | sed -n 's/.*<\(int64 \)\{0,1\}\(-\{0,1\}[0-9][0-9]*\)>.*/\2/p'
}

# wait_halted BUS_ADDRESS: until the player stands where "stop" leaves it, halted at the top of
# its track: Paused, its position under 0.3 s (5 s at most).
wait_halted() {
  local at
  for _ in $(seq 50); do
    if [ "$(player_status "$1")" = Paused ]; then
      at=$(player_position "$1")
      [ -n "$at" ] && [ "$at" -ge 0 ] && [ "$at" -lt 300000 ] && return 0
    fi
    sleep 0.1
  done
  return 1
}

# wait_status BUS_ADDRESS STATUS: until the player reports STATUS (5 s at most).
wait_status() {
  for _ in $(seq 50); do
    [ "$(player_status "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# click DISPLAY X Y: a left click as a hand gives it, with a pause between the steps.
click() {
  DISPLAY=$1 xdotool mousemove "$2" "$3" sleep 0.05 mousedown 1 sleep 0.05 mouseup 1 sleep 0.05 \
    mousemove 5 5
}

# The Start (and Stop) button of the game window at its place on the screen.
START_X=$((620 + 37 + 90))
START_Y=$((165 + 51 + 45))

# cpu_ns PID: CPU time used so far by all the threads of a process, in nanoseconds.
cpu_ns() {
  local total=0 f run _
  for f in /proc/"$1"/task/*/schedstat; do
    read -r run _ <"$f" 2>/dev/null || continue
    total=$((total + run))
  done
  echo "$total"
}

# median: of the numbers on standard input, one a line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "nan"; exit }
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
