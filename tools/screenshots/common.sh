# shellcheck shell=bash
# Sourced by the screenshot scripts after the desktop tests' library (tests/common/desktop.sh),
# which gives them the work folder, the X server, the waits and the clean-up: the pictures'
# last steps. The sourcing script sets OUT (where the pictures go) and GAME_PID.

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

# close_at X Y: a click on the window's cross there (WX, WY: the window's place); the program
# ends with exit code 0.
close_at() {
  click "$1" "$2"
  desk_wait_exit "$GAME_PID" 5000
  GAME_PID=
  [ "$EXIT_CODE" = 0 ] || fail "the program ended with $EXIT_CODE after the cross"
}
