#!/usr/bin/env bash
# Plays the finished game in its own window under its own X server and checks what it shows and leaves.
# Usage: game_window_test.sh GAME_DIR DATA_PACK PICTURE SCREENSHOT_DIR
set -u
game_dir=$1
pack=$2
picture=$3
shots=$4

if [ -z "${GAME_E2E_INSIDE:-}" ]; then
  export GAME_E2E_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
cp "$game_dir/game.exe" "$game_dir/Pixolan.dll" "$pack" "$work/"
cp "$picture" "$work/image.jpg"
printf '[MAIN]\r\ntype=0\r\nname=Window Game \r\nimage=image.jpg\r\nimage_w=768\r\nimage_h=1024\r\njp_diff=2\r\njp_curve=5\r\njp_rotate=1\r\nshowtimecompletion=1\r\n' \
  > "$work/gsetup.ini"
mkdir -p "$shots"

(cd "$work" && exec ./game.exe -debug 1) &
pid=$!
wid=$(timeout 40 xdotool search --sync --onlyvisible --name "^Window Game *\$" 2>/dev/null | head -1)
if [ -z "$wid" ]; then
  fail "no game window"
else
  sleep 6   # the loading box stays 4 s, then the first frames
  info=$(xwininfo -id "$wid")
  x=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
  y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(echo "$info" | awk '/Width:/ {print $2}')
  import -window root "$shots/game_window_start.png" || fail "screenshot at start"
  # The main row's = zooms the picture window in like the keypad's +, and - zooms it back out.
  xdotool mousemove $((x + 400)) $((y + 29 + 400))
  xdotool key equal
  sleep 1
  import -window root "$shots/game_window_zoom.png" || fail "screenshot after zooming in"
  changed=$(compare -metric AE "$shots/game_window_start.png" "$shots/game_window_zoom.png" null: 2>&1)
  [ "${changed%% *}" != 0 ] || fail "the main row's = did not zoom the picture window"
  xdotool key minus
  sleep 1
  # The play surface starts 29 rows below the frame's top; the picture window hides with P, the ghost
  # shows with G.
  xdotool mousemove $((x + 400)) $((y + 29 + 400))
  xdotool key p
  xdotool key g
  sleep 1
  import -window root "$shots/game_window_ghost.png" || fail "screenshot with the ghost"
  if cmp -s "$shots/game_window_start.png" "$shots/game_window_ghost.png"; then
    fail "P and G changed nothing on the screen"
  fi
  # The first scatter is the same in every run for the same room: a green piece lies at (760, 225) of the
  # surface. Press it, drag it a little (lifted, with its shadow), release it; then the close button.
  xdotool mousemove $((x + 760)) $((y + 29 + 225)) mousedown 1
  sleep 0.4
  xdotool mousemove $((x + 700)) $((y + 29 + 260))
  sleep 0.5
  import -window root "$shots/game_window_drag.png" || fail "screenshot while dragging"
  xdotool mouseup 1
  sleep 0.5
  xdotool mousemove $((x + w - 25 + 8)) $((y + 7 + 8))
  sleep 0.3
  xdotool click 1
fi
. "$(dirname "$0")/wait_end.sh"
wait_end "$pid" 20
if [ "$rc" = running ]; then
  fail "still running after the close button"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
fi
[ "$rc" = 0 ] || fail "exit code $rc"

log="$work/application.log"
grep -qx "Tesselon ORVLite" "$log" || fail "no product line in the log"
grep -qx "Version: 1.26" "$log" || fail "no version line in the log"
get=$(sed -n 's/^io_mem_done: ngetmem = //p' "$log")
freed=$(sed -n 's/^io_mem_done: nfreemem = //p' "$log")
[ -n "$get" ] && [ "$get" = "$freed" ] || fail "counted memory: $get allocations, $freed frees"
grep -q "ngetmem!=nfreemem" "$log" && fail "the log reports a memory difference"
[ ! -e "$work/sfiles" ] || fail "sfiles left behind"

# A picture cut short: the room opens without a puzzle and says so; Enter closes the notice, then the game.
head -c 3000 "$picture" > "$work/image.jpg"
rm -f "$log"
(cd "$work" && exec ./game.exe -debug 1) &
pid=$!
wid=$(timeout 40 xdotool search --sync --onlyvisible --name "^Window Game *\$" 2>/dev/null | head -1)
if [ -z "$wid" ]; then
  fail "no game window for the broken picture"
else
  sleep 6
  import -window root "$shots/game_window_no_picture.png" || fail "screenshot of the broken picture"
  xdotool key Return
  sleep 0.5
  info=$(xwininfo -id "$wid")
  x=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
  y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(echo "$info" | awk '/Width:/ {print $2}')
  xdotool mousemove $((x + w - 25 + 8)) $((y + 7 + 8))
  sleep 0.3
  xdotool click 1
fi
wait_end "$pid" 20
if [ "$rc" = running ]; then
  fail "still running after the notice and the close button"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
fi
[ "$rc" = 0 ] || fail "exit code $rc with the broken picture"
grep -q "^playroom: picture not loaded" "$log" || fail "no log line for the broken picture"
[ ! -e "$work/sfiles" ] || fail "sfiles left behind after the broken picture"

if [ "$failures" -ne 0 ]; then
  cat "$log"
  rm -rf "$work"
  exit 1
fi
rm -rf "$work"
echo "game window: all checks passed"
