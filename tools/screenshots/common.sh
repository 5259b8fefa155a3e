# shellcheck shell=bash disable=SC2034  # the sourcing script ends XVFB_PID and WM_PID
# Sourced by the screenshot scripts: a private X server, the pictures' last steps, and waits.
# The sourcing script sets WORK (its scratch folder) and OUT (where the pictures go).

T0=$(date +%s%3N)
now_ms() { date +%s%3N; }
say() { echo "[$(($(now_ms) - T0)) ms] $*"; }

fail() {
  echo "screenshots: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$WORK/failure.png" 2>/dev/null &&
    cp "$WORK/failure.png" "$OUT/failure.png" 2>/dev/null
  [ -f "$WORK/game.out" ] && tail -n 20 "$WORK/game.out" >&2
  exit 1
}

# start_x W H: a private Xvfb on a display number it picks itself; exports DISPLAY.
start_x() {
  Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
  done
  [ -s "$WORK/display" ] || fail "Xvfb did not start"
  DISPLAY=:$(head -n1 "$WORK/display")
  export DISPLAY
}

# start_wm: openbox, which gives a newly mapped window the keyboard focus, as a desktop does.
start_wm() {
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  WM_PID=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not take over the screen"
}

# find_window: sets WIN to the visible window titled Seatrush, waiting up to 30 s.
find_window() {
  WIN=
  for _ in $(seq 300); do
    WIN=$(xdotool search --onlyvisible --name '^Seatrush$' 2>/dev/null | head -n1 || true)
    [ -n "$WIN" ] && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "the program ended at start-up"
    sleep 0.1
  done
  fail "no window titled Seatrush within 30 s"
}

geometry() {
  xwininfo -id "$WIN" 2>/dev/null | awk '/Absolute upper-left X/ { x = $4 }
    /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } /Height:/ { h = $2 }
    END { print x "," y " " w "x" h }'
}
# wait_geometry WANTED BOUND_MS
wait_geometry() {
  local end=$(($(now_ms) + $2))
  while [ "$(geometry)" != "$1" ] && [ "$(now_ms)" -lt "$end" ]; do sleep 0.05; done
  [ "$(geometry)" = "$1" ]
}

key() {
  xdotool key "$1"
  sleep 0.05
}

# differing A B [FUZZ]: how many pixels of two pictures of one size differ by more than FUZZ.
differing() {
  local n
  n=$(compare -metric AE -fuzz "${3:-4%}" "$1" "$2" null: 2>&1 || true)
  echo "${n%% *}"
}

# keep NAME SOURCE [RESIZE]: the picture as OUT/NAME.png, optionally scaled down, in 256
# colours (the art has few more; no dithering, which would speckle its gradients), without the
# metadata that would change on every run (dates, the file's name), then made small.
keep() {
  local to=$OUT/$1.png
  convert "$2" ${3:+-filter Triangle -resize "$3"} +dither -colors 256 -strip "PNG8:$to"
  optipng -quiet -o2 "$to" || fail "optipng could not make $to smaller"
  say "kept $1.png ($(identify -format '%wx%h' "$to"), $(($(stat -c %s "$to") / 1024)) KB)"
}
