#!/usr/bin/env bash
# Plays a Pair Match game in its own window under its own X server: a scripted player reads the deal from
# the debug log, turns a non-pair and then every pair, and the completion picture and window show.
# Usage: pairs_window_test.sh GAME_DIR DIST_DIR PICTURE SCREENSHOT_DIR
set -u
game_dir=$1
dist=$2
picture=$3
shots=$4

if [ -z "${GAME_E2E_INSIDE:-}" ]; then
  export GAME_E2E_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb
. "$(dirname "$0")/studio_lib.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$game_dir/game.exe" "$dist/Pixolan.dll" "$dist/data.pck" "$work/"
cp "$picture" "$work/image.jpg"
# Six card pictures in six hues of the picture, one missing name (its pair is left out) and one unsafe name.
pairs=6
for i in 0 1 2 3 4 5; do
  convert "$picture" -resize 300x300^ -gravity center -extent 200x200 -modulate 100,120,$((i * 33)) "$work/mem_$i.jpg"
done
printf '[MAIN]\r\ntype=2\r\nname=Orv Pair Match\r\nimage=image.jpg\r\nimage_w=768\r\nimage_h=1024\r\nshowtimecompletion=1\r\nmem_n=8\r\n' \
  > "$work/gsetup.ini"
for i in 0 1 2 3 4 5; do printf 'mem_image_%d=mem_%d.jpg\r\n' $i $i >> "$work/gsetup.ini"; done
printf 'mem_image_6=gone.jpg\r\nmem_image_7=../image.jpg\r\n' >> "$work/gsetup.ini"
mkdir -p "$shots"

(cd "$work" && exec ./game.exe -debug 1) &
pid=$!
wid=$(timeout 40 xdotool search --sync --onlyvisible --name "^Orv Pair Match\$" 2>/dev/null | head -1)
log=$(find "$work" -name application.log | head -1)
if [ -z "$wid" ]; then
  fail "no game window"
else
  sleep 6   # the loading box, then the first frames
  log=$(find "$work" -name application.log | head -1)
  info=$(xwininfo -id "$wid")
  x=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
  y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
  import -window root "$shots/pairs_face_down.png" || fail "screenshot face down"
  grep -q "pairs: deal of $pairs pairs" "$log" || fail "no deal of $pairs pairs in the log"
  click() {  # card number: clicks until the log shows the click taken (not ignored), at most 4 times
    local at before
    at=$(awk -v c="$1" '$1 == "pairs:" && $2 == "card" && $3 == c {print $7, $8}' "$log" | tail -1)
    set -- $at
    for _ in 1 2 3 4; do
      before=$(grep -c "gives [1-4] " "$log")
      xdotool mousemove $((x + $1)) $((y + 29 + $2)) sleep 0.2 click 1
      for _ in $(seq 30); do
        [ "$(grep -c "gives [1-4] " "$log")" != "$before" ] && { sleep 0.3; return 0; }
        sleep 0.1
      done
    done
    fail "a click at $1 $2 was not taken"
  }
  cards_of() { awk -v p="$1" '$1 == "pairs:" && $2 == "card" && $5 == p {print $3}' "$log" | tail -2; }
  # A non-pair first: card of picture 0 and card of picture 1; they turn back by themselves.
  click "$(cards_of 0 | head -1)"
  click "$(cards_of 1 | head -1)"
  sleep 2
  for p in $(seq 0 $((pairs - 1))); do
    for c in $(cards_of "$p"); do click "$c"; done
    [ "$p" = 0 ] && import -window root "$shots/pairs_turned_pair.png"
  done
  sleep 2
  import -window root "$shots/pairs_solved.png" || fail "screenshot solved"
  grep -q "pairs: solved in $((pairs + 1)) turns" "$log" || fail "not solved in $((pairs + 1)) turns"
  xdotool key Return   # the completion window's OK
  sleep 1
  game_close "$wid" || fail "the game window did not close"
fi
for _ in $(seq 1 30); do kill -0 $pid 2>/dev/null || break; sleep 0.5; done
if kill -0 $pid 2>/dev/null; then
  fail "the game did not end"
  kill $pid
fi
wait $pid
status=$?
[ $status = 0 ] || fail "exit status $status"
[ $failures = 0 ] || { cat "$log" 2>/dev/null | tail -20; exit 1; }
echo "pairs window test passed"
