#!/usr/bin/env bash
# Starts the game in folders holding a setup file, under its own X server, and checks what it shows.
# Usage: kernel_window_test.sh GAME SCREENSHOT_DIR
set -u
game=$1
shots=$2

if [ -z "${KERNEL_E2E_INSIDE:-}" ]; then
  export KERNEL_E2E_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

game_dir=$(dirname "$game")
sample=$(cd "$(dirname "$0")/../.." && pwd)/assets/sample/sample.jpg

setup() {   # folder, kind, name: a game folder as the launcher leaves it
  mkdir -p "$1"
  cp "$game_dir/data.pck" "$game_dir/Pixolan.dll" "$1/"
  cp "$sample" "$1/image.jpg"
  printf '[MAIN]\r\ntype=%s\r\nname=%s\r\nimage=image.jpg\r\nimage_w=800\r\nimage_h=600\r\njp_diff=3\r\njp_curve=5\r\njp_rotate=1\r\n' \
    "$2" "$3" > "$1/gsetup.ini"
}

. "$(dirname "$0")/wait_end.sh"

# One run: start, find the window, check its place and size, close it with the caption button.
run_window() {   # folder, title, driver, screenshot name
  local folder=$1 title=$2 driver=$3 shot=$4
  (cd "$folder" && exec "$game" -debug 1 -videodriver "$driver") &
  local pid=$!
  local wid
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title}\$" 2>/dev/null | head -1)
  if [ -z "$wid" ]; then
    fail "no window titled '$title'"
    kill "$pid" 2>/dev/null
    return
  fi
  sleep 1.5   # first paint
  local info x y w h
  info=$(xwininfo -id "$wid")
  x=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
  y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(echo "$info" | awk '/Width:/ {print $2}')
  h=$(echo "$info" | awk '/Height:/ {print $2}')
  # Work area 1280 x 1024 less the 29-pixel caption: W 1280, H 995; surface 960 x 747; frame + 29 rows.
  [ "$w" = 960 ] || fail "width $w, expected 960"
  [ "$h" = 776 ] || fail "height $h, expected 776"
  [ "$x" = 160 ] || fail "x $x, expected 160"
  [ "$y" = 124 ] || fail "y $y, expected 124"
  if [ -n "$shot" ]; then
    mkdir -p "$shots"
    import -window root "$shots/$shot" || fail "screenshot"
  fi
  # The close button sits 25 pixels from the right edge, 7 from the top, 16 x 16.
  xdotool mousemove $((x + w - 25 + 8)) $((y + 7 + 8))
  sleep 0.3
  xdotool click 1
  wait_end "$pid"
  if [ "$rc" = running ]; then
    fail "still running after the close button"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  [ "$rc" = 0 ] || fail "exit code $rc after closing ($title)"
}

work=$(mktemp -d)

setup "$work/one" 0 "Harbour at Dusk"
run_window "$work/one" "Harbour at Dusk" 1 kernel_window.png
log="$work/one/application.log"
grep -q "^PlatformId:2, MajorVersion:[0-9]*, MinorVersion:[0-9]*$" "$log" || fail "no platform line in the log"
grep -qx "video driver: DrawDib" "$log" || fail "no DrawDib driver line"
grep -q "^io_mem_done: ngetmem = " "$log" || fail "no memory counters at exit"
grep -q "^io_mem_done: nfreemem = " "$log" || fail "no memory counters at exit"

setup "$work/two" 0 "Second Window"
run_window "$work/two" "Second Window" 2 ""
grep -qx "video driver: Windows" "$work/two/application.log" || fail "no Windows driver line"

# A setup of another kind ends at once, quietly, before any window.
setup "$work/three" 1 "Not A Jigsaw"
start=$(date +%s)
(cd "$work/three" && exec "$game" -debug 1) &
pid=$!
wait_end "$pid"
[ "$rc" = 0 ] || fail "kind 1 ended with $rc"
[ $(( $(date +%s) - start )) -lt 10 ] || fail "kind 1 took too long"
[ ! -e "$work/three/application.log" ] || fail "kind 1 opened the frame (it started the log)"

# No setup file at all: the same.
mkdir -p "$work/four"
(cd "$work/four" && exec "$game") &
pid=$!
wait_end "$pid"
[ "$rc" = 0 ] || fail "no setup ended with $rc"

if [ "$failures" -ne 0 ]; then
  for f in "$work"/*/application.log; do echo "== $f"; cat "$f"; done
  rm -rf "$work"
  exit 1
fi
rm -rf "$work"
echo "kernel window: all checks passed"
