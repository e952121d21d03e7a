#!/usr/bin/env bash
# Starts a game file the way a friend does and checks the game window, the installed project and that the
# temporary folder is left clean. Usage: loader_window_test.sh DIST_DIR MKPACKAGE PICTURE SCREENSHOT_DIR
set -u
dist=$1
mkpackage=$2
picture=$3
shots=$4

if [ -z "${LOADER_E2E_INSIDE:-}" ]; then
  export LOADER_E2E_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
export TMPDIR="$work/tmp" XDG_CONFIG_HOME="$work/config"
mkdir -p "$TMPDIR" "$XDG_CONFIG_HOME/Kelvane Software" "$work/src" "$work/studio" "$shots"
# An installed studio: no setup.exe run, no info dialog; the project goes into its projects folder.
printf '#!/bin/sh\n' > "$work/studio/Crafton"
printf '[SOFTWARE\\Kelvane Software\\Orv Fotoplay\\Studio]\nexecute=%s\nprojects=%s\n' \
  "$work/studio/Crafton" "$work/studio/projects" > "$XDG_CONFIG_HOME/Kelvane Software/registry.ini"
cp "$picture" "$work/src/image.jpg"
printf '[MAIN]\r\ntype=0\r\nname=Friend Game \r\nimage=image.jpg\r\nimage_w=768\r\nimage_h=1024\r\njp_diff=2\r\njp_curve=5\r\njp_rotate=1\r\n' \
  > "$work/src/gsetup.ini"
printf '[MAIN]\r\nguid={5E1F0C2A-7B3D-4E11-9A60-0123456789AB}\r\nname=Friend Game\r\n' > "$work/src/create.ini"
printf 'Friend Game' > "$work/src/title.txt"
"$mkpackage" "$work/Friend Game.exe" "$dist/loader.dat" "$dist/jp.cab" "$work/src/image.jpg" \
  "$work/src/gsetup.ini" "$work/src/create.ini" "$work/src/title.txt=@Title.txt" || fail "mkpackage"

(cd "$work" && exec "./Friend Game.exe") &
pid=$!
wid=$(timeout 40 xdotool search --sync --onlyvisible --name "^Friend Game *\$" 2>/dev/null | head -1)
if [ -z "$wid" ]; then
  fail "no game window"
else
  sleep 6   # the loading box stays 4 s, then the first frames
  info=$(xwininfo -id "$wid")
  x=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
  y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(echo "$info" | awk '/Width:/ {print $2}')
  import -window root "$shots/loader_game_window.png" || fail "screenshot"
  ls "$TMPDIR" | grep -q '^ksorv0$' || fail "no game folder ksorv0 while the game runs"
  ls "$TMPDIR" | grep -q '^ksf' && fail "the package copy is still there while the game runs"
  xdotool mousemove $((x + w - 25 + 8)) $((y + 7 + 8))
  sleep 0.3
  xdotool click 1
fi
. "$(dirname "$0")/wait_end.sh"
wait_end "$pid" 20
if [ "$rc" = running ]; then
  fail "the launcher still runs after the close button"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
fi
[ "$rc" = 0 ] || fail "exit code $rc"

project="$work/studio/projects/game_0"
[ -d "$project" ] || fail "no project folder game_0"
listing=$(cd "$project" 2>/dev/null && ls | tr '\n' ' ')
[ "$listing" = "@title.txt create.ini gsetup.ini image.jpg " ] || fail "project holds: $listing"
[ "$(ls "$work/studio/projects" | wc -l)" = 1 ] || fail "more than one project"
left=$(ls -A "$TMPDIR")
[ -z "$left" ] || fail "left in the temporary folder: $left"

rm -rf "$work"
if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "loader window: all checks passed"
