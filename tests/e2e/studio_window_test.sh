#!/usr/bin/env bash
# Drives the studio's real window under its own X server: Jigsaw Puzzle, a picture passed by a second
# start, Next, Back, Home answered No and then Yes; screenshots of the home page, the picture page and the
# go-home question; the close button ends it with 0 and its work folder gone.
# Usage: studio_window_test.sh DIST_DIR PICTURE SCREENSHOT_DIR
set -u
dist=$1
picture=$2
shots=$3

if [ -z "${STUDIO_E2E_INSIDE:-}" ]; then
  export STUDIO_E2E_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb CRAFTON_PROBE=1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

studio=$(mktemp -d)
cp "$dist/Crafton" "$dist/Pixolan.dll" "$studio/"
for file in loader.dat jp.cab; do   # stand-ins where the launcher or the game cabinet is not built
  if [ -e "$dist/$file" ]; then cp "$dist/$file" "$studio/"; else echo stub > "$studio/$file"; fi
done
cp "$picture" "$studio/holiday.jpg"
mkdir -p "$shots"
out="$studio/probe.txt"
mkfifo "$studio/input"

(cd "$studio" && exec ./Crafton < "$studio/input" > "$out" 2> "$studio/stderr.txt") &
pid=$!
exec 3> "$studio/input"   # the probe closes the window when this ends

# Waits until the probe's output has a line (5 s by default).
wait_line() {
  for _ in $(seq $(( ${2:-5} * 10 ))); do
    grep -qx "$1" "$out" && return 0
    sleep 0.1
  done
  return 1
}
# Clicks at a point of the window (x, y from its top-left corner, caption included).
click_at() { xdotool mousemove $((wx + $1)) $((wy + $2)) sleep 0.2 click 1; sleep 0.4; }
shot() { import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$shots/$1" || fail "screenshot $1"; }
# The band under the caption starts 29 rows down; pages other than home start 55 rows below that.
page_y=$((29 + 55))

wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^Orv Fotoplay\$" 2>/dev/null | head -1)
if [ -z "$wid" ] || ! wait_line "page 0" 20; then
  fail "no studio window"
else
  info=$(xwininfo -id "$wid")
  wx=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
  wy=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
  ww=$(echo "$info" | awk '/Width:/ {print $2}')
  wh=$(echo "$info" | awk '/Height:/ {print $2}')
  [ "$ww" = 650 ] && [ "$wh" = 545 ] || fail "window is ${ww}x${wh}, not 650x545"
  sleep 0.5
  shot studio_home.png

  click_at $((2 + 80)) $((29 + 311 + 80))   # Jigsaw Puzzle
  wait_line "page 2" || fail "Jigsaw Puzzle did not open the picture page"
  click_at $((610 + 16)) $((page_y + 413 + 16))   # Next without a picture: the image check's box
  sleep 0.5
  xdotool key Return
  sleep 0.4
  grep -qx "page 3" "$out" && fail "Next went on without a picture"

  (cd "$studio" && ./Crafton holiday.jpg) || fail "the second start did not end with 0"
  wait_line "raised" || fail "the second start did not raise the first"
  wait_line "offered $studio/holiday.jpg taken" 10 || fail "the passed picture was not taken"
  sleep 0.8
  shot studio_picture.png

  click_at $((610 + 16)) $((page_y + 413 + 16))   # Next
  wait_line "page 3" || fail "Next did not go to the completion page"
  click_at $((3 + 16)) $((page_y + 413 + 16))     # Back
  [ "$(grep '^page ' "$out" | tail -1)" = "page 2" ] || fail "Back did not return to the picture page"

  click_at $((515 + 20)) $((29 + 7 + 17))         # Home: the question
  sleep 0.8
  import -window root "$shots/studio_msgbox_full.png"
  box=$(xdotool search --onlyvisible --name "^Orv Fotoplay\$" 2>/dev/null | grep -vx "$wid" | head -1)
  if [ -n "$box" ]; then
    eval "$(xdotool getwindowgeometry --shell "$box")"
    import -window root -crop "$((WIDTH + 40))x$((HEIGHT + 40))+$((X - 20))+$((Y - 20))" +repage "$shots/studio_msgbox.png"
  else
    cp "$shots/studio_msgbox_full.png" "$shots/studio_msgbox.png"
  fi
  rm -f "$shots/studio_msgbox_full.png"
  xdotool key Escape                               # No
  sleep 0.5
  [ "$(grep '^page ' "$out" | tail -1)" = "page 2" ] || fail "No on the go-home question left the page"
  click_at $((515 + 20)) $((29 + 7 + 17))
  sleep 0.8
  xdotool key Return                               # Yes
  sleep 0.5
  [ "$(grep '^page ' "$out" | tail -1)" = "page 0" ] || fail "Yes on the go-home question did not go home"

  click_at $((ww - 25 + 8)) $((7 + 8))            # the close button
fi
. "$(dirname "$0")/wait_end.sh"
wait_end "$pid" 20
if [ "$rc" = running ]; then
  fail "still running after the close button"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
fi
exec 3>&-
[ "$rc" = 0 ] || fail "exit code $rc"
grep -qx "ended" "$out" || fail "no orderly end"
ls -d "${TMPDIR:-/tmp}"/kso* >/dev/null 2>&1 && fail "work folder left behind"

if [ "$failures" -ne 0 ]; then
  cat "$out" "$studio/stderr.txt"
  rm -rf "$studio"
  exit 1
fi
rm -rf "$studio"
echo "studio window: all checks passed"
