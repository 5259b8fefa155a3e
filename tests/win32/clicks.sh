# Sourced by the Wine end-to-end scripts: xdotool steps and a person's left clicks at points of
# the window (the script sets WX and WY, and defines now_ms).

xdo() {
  xdotool "$@"
  sleep 0.02  # openbox needs a moment between steps of a press and a drag
}

# click X Y: a left click at a point of the window; RELEASED is set to when it was released.
# A second press at the same place within the double-click time (500 ms in Wine) would be a
# double-click, which the game takes as one click: a person clicking twice waits longer.
LAST_CLICK= RELEASED=0
click() {
  if [ "$LAST_CLICK" = "$1,$2" ]; then
    local wait_ms=$((RELEASED + 600 - $(now_ms)))
    ((wait_ms <= 0)) || sleep "$(printf '0.%03d' "$wait_ms")"
  fi
  xdo mousemove $((WX + $1)) $((WY + $2))
  xdo mousedown 1
  xdotool mouseup 1
  RELEASED=$(now_ms) LAST_CLICK="$1,$2"
  sleep 0.02
}
