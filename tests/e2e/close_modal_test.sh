#!/usr/bin/env bash
# Opens the game's notice (a click on the disabled Print button) under its own X server, then clicks the
# frame's close button: the notice ends as if cancelled and the game ends within a few seconds, without
# anyone answering the notice.
# Usage: close_modal_test.sh GAME SCREENSHOT_DIR
set -u
game=$1
shots=$2

if [ -z "${CLOSE_E2E_INSIDE:-}" ]; then
  export CLOSE_E2E_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
. "$(dirname "$0")/wait_end.sh"

work=$(mktemp -d)
game_dir=$(dirname "$game")
mkdir -p "$work/game"
cp "$game_dir/data.pck" "$game_dir/Pixolan.dll" "$work/game/"
cp "$(cd "$(dirname "$0")/../.." && pwd)/assets/sample/sample.jpg" "$work/game/image.jpg"
printf '[MAIN]\r\ntype=0\r\nname=Close While Asking\r\nimage=image.jpg\r\nimage_w=800\r\nimage_h=600\r\njp_diff=3\r\njp_curve=5\r\njp_rotate=1\r\n' \
  > "$work/game/gsetup.ini"

(cd "$work/game" && exec "$game") &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^Close While Asking\$" 2>/dev/null | head -1)
if [ -z "$wid" ]; then
  fail "no game window"
else
  info=$(xwininfo -id "$wid")
  x=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
  y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(echo "$info" | awk '/Width:/ {print $2}')
  sleep 6   # the loading box stays 4 s, then the game is dealt
  # The control panel's disabled Print button (fourth of its buttons) opens the notice.
  xdotool mousemove $((x + 75)) $((y + 29 + 132))
  sleep 0.3
  xdotool click 1
  sleep 1.5
  mkdir -p "$shots"
  import -window root "$shots/close_modal_notice.png" || fail "screenshot"
  kill -0 "$pid" 2>/dev/null || fail "the game ended before the close button"
  # The close button sits 25 pixels from the right edge, 7 from the top, 16 x 16.
  xdotool mousemove $((x + w - 25 + 8)) $((y + 7 + 8))
  sleep 0.3
  xdotool click 1
  wait_end "$pid" 5
  if [ "$rc" = running ]; then
    import -window root "$shots/close_modal_after.png"
    fail "still running 5 s after the close button while the notice was open"
  elif [ "$rc" != 0 ]; then
    fail "exit code $rc"
  fi
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$work"
[ "$failures" -eq 0 ] || exit 1
echo "close while a notice is open: all checks passed"
