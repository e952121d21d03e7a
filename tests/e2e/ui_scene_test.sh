#!/usr/bin/env bash
# Runs the UI test scene under its own X server: drags the framed window by its caption, opens the message
# window with M, takes a screenshot, answers with Escape and checks the answer and the window's new place. Usage: ui_scene_test.sh UI_SCENE DATA_PCK SCREENSHOT_DIR
set -u
scene=$1
pack=$2
shots=$3

if [ -z "${UI_E2E_INSIDE:-}" ]; then
  export UI_E2E_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -f "$pack" ] || { echo "FAIL: no data pack at $pack"; exit 1; }
work=$(mktemp -d)
printf '[MAIN]\r\ntype=0\r\nname=UI Scene\r\nimage=image.jpg\r\nimage_w=800\r\nimage_h=600\r\njp_diff=3\r\njp_curve=5\r\njp_rotate=1\r\n' \
  > "$work/gsetup.ini"

(cd "$work" && exec "$scene" -pack "$pack") &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^UI Scene\$" 2>/dev/null | head -1)
if [ -z "$wid" ]; then
  fail "no window titled 'UI Scene'"
else
  sleep 1.5   # first paint
  info=$(xwininfo -id "$wid")
  fx=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
  fy=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
  sy=$((fy + 29))   # the play surface lies below the frame's 29-pixel caption
  xdotool windowactivate --sync "$wid" 2>/dev/null
  # The framed window sits at (40, 40) in the surface: grab its caption and move it by (-10, 350), below
  # where the message window will be centred.
  xdotool mousemove $((fx + 140)) $((sy + 45))
  sleep 0.3
  xdotool mousedown 1
  for step in 1 2 3 4 5; do
    xdotool mousemove $((fx + 140 - 2 * step)) $((sy + 45 + 70 * step))
    sleep 0.1
  done
  xdotool mouseup 1
  sleep 0.3
  xdotool key --window "$wid" m
  sleep 1
  mkdir -p "$shots"
  import -window root "$shots/ui_scene.png" || fail "screenshot"
  [ -e "$work/scene_result.txt" ] && fail "answered before any key"
  xdotool key --window "$wid" Escape
fi

. "$(dirname "$0")/wait_end.sh"
wait_end "$pid" 10
if [ "$rc" = running ]; then
  fail "still running after Escape"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
else
  [ "$rc" = 0 ] || fail "exit code $rc"
fi
answer=$(cat "$work/scene_result.txt" 2>/dev/null)
[ "$answer" = "0 30 390" ] || fail "result '$answer', expected '0 30 390' (Escape; moved by -10, 350)"

if [ "$failures" -ne 0 ]; then
  [ -f "$work/application.log" ] && cat "$work/application.log"
  rm -rf "$work"
  exit 1
fi
rm -rf "$work"
echo "ui scene: all checks passed"
