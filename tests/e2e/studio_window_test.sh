#!/usr/bin/env bash
# Drives the studio's real window under its own X server: Jigsaw Puzzle, a picture passed by a second
# start, Next, Back, Home answered No and then Yes; screenshots of the home page, the picture page and the
# go-home question; the close button ends it with 0 and its work folder gone.
# Usage: studio_window_test.sh DIST_DIR PICTURE SCREENSHOT_DIR
set -u
dist=$1
picture=$2
shots=$3
. "$(dirname "$0")/studio_lib.sh"
studio_xvfb "$0" "$@"

studio_folder "$dist"
cp "$picture" "$studio/holiday.jpg"
mkdir -p "$shots"
studio_start

if ! studio_window; then
  fail "no studio window"
else
  [ "$ww" = 650 ] && [ "$wh" = 545 ] || fail "window is ${ww}x${wh}, not 650x545"
  shot studio_home.png

  click_at ${kind_x[0]} $kind_y   # Jigsaw Puzzle
  wait_line "page 2" || fail "Jigsaw Puzzle did not open the picture page"
  click_at $next_x $arrow_y   # Next without a picture: the image check's box
  sleep 0.5
  xdotool key Return
  sleep 0.4
  grep -qx "page 3" "$probe" && fail "Next went on without a picture"

  (cd "$studio" && ./Crafton holiday.jpg) || fail "the second start did not end with 0"
  wait_line "raised" || fail "the second start did not raise the first"
  wait_line "offered $studio/holiday.jpg taken" 10 || fail "the passed picture was not taken"
  sleep 0.8
  shot studio_picture.png

  click_at $next_x $arrow_y   # Next
  wait_line "page 3" || fail "Next did not go to the completion page"
  click_at $back_x $arrow_y   # Back
  [ "$(page_now)" = "page 2" ] || fail "Back did not return to the picture page"

  click_at $home_x $home_y   # Home: the question
  sleep 0.8
  import -window root "$shots/studio_msgbox_full.png"
  if box=$(other_window "^Orv Fotoplay\$" 1); then
    shot_window "$box" studio_msgbox.png
  else
    cp "$shots/studio_msgbox_full.png" "$shots/studio_msgbox.png"
  fi
  rm -f "$shots/studio_msgbox_full.png"
  xdotool key Escape                               # No
  sleep 0.5
  [ "$(page_now)" = "page 2" ] || fail "No on the go-home question left the page"
  click_at $home_x $home_y
  sleep 0.8
  xdotool key Return                               # Yes
  sleep 0.5
  [ "$(page_now)" = "page 0" ] || fail "Yes on the go-home question did not go home"
fi
studio_close
[ "$rc" = 0 ] || fail "exit code $rc"
grep -qx "ended" "$probe" || fail "no orderly end"
ls -d "${TMPDIR:-/tmp}"/kso* >/dev/null 2>&1 && fail "work folder left behind"

studio_finish "studio window"
