#!/usr/bin/env bash
# Memory of a difficulty-9 game on a 1280 x 960 play room under scripted play: peak resident memory, and
# whether the resident size keeps growing while the player drags, carries, turns, selects, shows the ghost,
# zooms and hides the picture window and scrambles, over and over. Takes minutes, so it is not part of
# `make test`; run it by hand:
#   tests/e2e/memory_play.sh [DIST_DIR] [SECONDS]      (defaults: build/dist, 600)
# Writes the samples to memory_play.csv in the current folder and ends with status 1 when the resident size
# grew by more than GROWTH_LIMIT_KB (default 8192) between the end of the first minute and the end.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$(cd "${1:-$root/build/dist}" && pwd)
seconds=${2:-600}
limit_kb=${GROWTH_LIMIT_KB:-8192}
samples_csv=$PWD/memory_play.csv

# The game's window is the work area less a caption of 29 rows, less an eighth on every side: a screen of
# 1706 x 1309 gives a play room of exactly 1280 x 960.
if [ -z "${MEMORY_PLAY_INSIDE:-}" ]; then
  export MEMORY_PLAY_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1706x1309x24" "$0" "$dist" "$seconds"
fi
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy

for f in game.exe data.pck Pixolan.dll; do
  [ -e "$dist/$f" ] || { echo "memory_play: $dist/$f is not built" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$dist/game.exe" "$dist/data.pck" "$dist/Pixolan.dll" "$work/"
cp "$root/assets/sample/sample.jpg" "$work/image.jpg"
printf '[MAIN]\r\ntype=0\r\nname=Memory Game\r\nimage=image.jpg\r\njp_diff=9\r\njp_curve=5\r\njp_rotate=1\r\n' \
  > "$work/gsetup.ini"

(cd "$work" && exec ./game.exe -debug 1) &
pid=$!
wid=$(timeout 40 xdotool search --sync --onlyvisible --name "^Memory Game *\$" 2>/dev/null | head -1)
[ -n "$wid" ] || { echo "memory_play: no game window" >&2; kill "$pid"; exit 1; }
sleep 6   # the loading box stays at least 4 s
info=$(xwininfo -id "$wid")
wx=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
wy=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
ww=$(echo "$info" | awk '/Width:/ {print $2}')
wh=$(echo "$info" | awk '/Height:/ {print $2}')
sx=$wx; sy=$((wy + 29))       # the play surface below the caption
pw=$ww; ph=$((wh - 29))
echo "play room ${pw} x ${ph}"

status_kb() { awk -v key="$1:" '$1 == key {print $2}' "/proc/$pid/status" 2>/dev/null; }
at() { xdotool mousemove $((sx + $1)) $((sy + $2)); }
spot_x() { echo $((200 + RANDOM % (pw - 260))); }
spot_y() { echo $((40 + RANDOM % (ph - 80))); }

# One round of play; RANDOM is seeded so every run plays the same rounds.
play_round() {
  local x y
  # Press-drag-release: a piece is carried and dropped, empty space draws a rubber band.
  x=$(spot_x); y=$(spot_y); at "$x" "$y"; xdotool mousedown 1; sleep 0.3
  at $((x + 40)) $((y + 25)); sleep 0.1; at $((x + 90)) $((y + 50)); sleep 0.3; xdotool mouseup 1; sleep 0.2
  # Quick click carries, right clicks turn clockwise, Ctrl+right counter-clockwise, a left click drops.
  x=$(spot_x); y=$(spot_y); at "$x" "$y"; xdotool click 1; sleep 0.2
  at $((x - 50)) $((y + 30)); sleep 0.2; xdotool click 3; sleep 0.5
  xdotool keydown ctrl click 3 keyup ctrl; sleep 0.5; xdotool click 1; sleep 0.2
  # Ctrl+click toggles a selection; pressing on it lifts the whole selection.
  x=$(spot_x); y=$(spot_y); at "$x" "$y"; xdotool keydown ctrl click 1 keyup ctrl; sleep 0.1
  xdotool mousedown 1; sleep 0.3; at $((x + 30)) $((y - 30)); sleep 0.3; xdotool mouseup 1; sleep 0.2
  # Ghost on and off, the picture window zoomed in and out, hidden and shown.
  at $((pw / 2)) $((ph / 2)); xdotool key g; sleep 0.3; xdotool key g
  xdotool key KP_Add KP_Add KP_Add KP_Add; sleep 0.3; xdotool key KP_Subtract KP_Subtract; sleep 0.2
  xdotool key KP_Subtract KP_Subtract p; sleep 0.3; xdotool key p; sleep 0.2
}
scramble() { at 74 83; xdotool click 1; sleep 0.5; }

RANDOM=1234
echo "seconds,rss_kb,hwm_kb" > "$samples_csv"
start=$(date +%s)
warm_rss=""
round=0
while :; do
  now=$(($(date +%s) - start))
  [ "$now" -ge "$seconds" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "memory_play: the game ended during play" >&2; exit 1; }
  play_round
  round=$((round + 1))
  [ $((round % 5)) -eq 0 ] && scramble
  rss=$(status_kb VmRSS); hwm=$(status_kb VmHWM)
  echo "$now,$rss,$hwm" >> "$samples_csv"
  if [ -z "$warm_rss" ] && [ "$now" -ge 60 ]; then warm_rss=$rss; fi
done
end_rss=$(status_kb VmRSS); peak=$(status_kb VmHWM)
[ -n "$warm_rss" ] || warm_rss=$(sed -n 2p "$samples_csv" | cut -d, -f2)

# Close the game with its close button and read its own allocation counts.
xdotool mousemove $((wx + ww - 25 + 8)) $((wy + 7 + 8)); sleep 0.3; xdotool click 1
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill "$pid" 2>/dev/null
wait "$pid"; rc=$?
log="$work/application.log"
get=$(sed -n 's/^io_mem_done: ngetmem = //p' "$log")
freed=$(sed -n 's/^io_mem_done: nfreemem = //p' "$log")

echo "rounds played: $round in ${seconds} s"
echo "peak resident: $((peak / 1024)) MB ($peak kB)"
echo "resident after the first minute: $warm_rss kB; at the end: $end_rss kB; growth $((end_rss - warm_rss)) kB"
echo "counted allocations: $get, frees: $freed; exit status $rc"
failed=0
[ $((end_rss - warm_rss)) -le "$limit_kb" ] || { echo "FAIL: resident memory grew"; failed=1; }
[ -n "$get" ] && [ "$get" = "$freed" ] || { echo "FAIL: counted allocations and frees differ"; failed=1; }
exit $failed
