# shellcheck shell=bash
# The Windows program's window as its end-to-end tests read it, from X's pixels: sourced after
# tests/common/desktop.sh, with WIN the window and SHOTS the folder its shots go to.
#   pixel X Y                the colour of the window's pixel there, #RRGGBB (read from the
#                            window alone: some three times quicker than from the whole screen)
#   txt FILE W H X Y         "x,y #RRGGBB" for each pixel of a part of a picture file
#   crop FILE W H X Y TO     that part of a picture, into TO
#   shot NAME                the window as the screen shows it, into SHOTS/NAME.png
#   countdown_before FILE    the countdown's part of a shot from before the pause, to compare with
#   countdown [NAME]         two different digits of the countdown on the screen, a tick apart
#                            (their shots NAME-countdown-first and -next)

pixel() {
  import -window "$WIN" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -n1 | awk '{ print $3 }'
}
txt() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -depth 8 txt:- 2>/dev/null |
    awk '!/^#/ { split($1, c, /[,:]/); print c[1] "," c[2], $3 }'
}
crop() { convert "$1" -crop "$2x$3+$4+$5" +repage "$6"; }
shot() { import -window "$WIN" "$SHOTS/$1.png"; }

# The countdown label's corner and the part its digit takes, above the instructions picture.
SS_X=112 SS_Y=144 SS_W=60 SS_H=56
countdown_before() { crop "$1" $SS_W $SS_H $SS_X $SS_Y "$WORK/ss_before.png"; }
# digit SHOT: white pixels of the countdown's part that were not white before it, and a hash of
# where they are (one digit from another).
digit() {
  crop "$1" $SS_W $SS_H $SS_X $SS_Y "$WORK/ss_now.png"
  paste -d' ' <(txt "$WORK/ss_now.png" $SS_W $SS_H 0 0) <(txt "$WORK/ss_before.png" $SS_W $SS_H 0 0) |
    awk '$2 == "#FFFFFF" && $4 != "#FFFFFF" { split($1, c, ","); n++; h = (h * 31 + c[1] * 64 + c[2] + 1) % 1000000007 }
         END { print n + 0, h + 0 }'
}
countdown() {
  local shapes=() want got n h name=${1:+$1-}
  for want in first next; do
    got=
    for _ in $(seq 30); do
      shot "${name}countdown-$want"
      read -r n h < <(digit "$SHOTS/${name}countdown-$want.png")
      if [ "$n" -gt 60 ] && { [ ${#shapes[@]} -eq 0 ] || [ "$h" != "${shapes[-1]}" ]; }; then
        got=$n
        shapes+=("$h")
        break
      fi
      sleep 0.1
    done
    [ -n "$got" ] || fail "${1:+$1: }no $want countdown digit on the screen (white pixels now: $n)"
    say "${1:+$1: }countdown: the $want digit on the screen, $got white pixels"
  done
}
