#!/usr/bin/env bash
# The studio's own windows on the way to a game file, under a real X server: Jigsaw Puzzle, a picture and a
# music file passed by second starts, Puzzle Settings (difficulty 3, piece style 5, turning on, OK), a
# completion message typed on the completion page, Next to the finish page, Save (the name dialog), Export
# (the save dialog, the progress window, the success box), and, where the launcher and the game cabinet are built, Play The Game (the game window, then nothing left
# in the temporary folder) and a friend's run of the exported file from a fresh home, which installs the
# project with those settings into the friend's studio. Screenshots of each step.
# Usage: studio_export_road_test.sh DIST_DIR PICTURE MUSIC SCREENSHOT_DIR
set -u
dist=$1
picture=$2
music=$3
shots=$4
. "$(dirname "$0")/studio_lib.sh"
studio_xvfb "$0" "$@"

studio_folder "$dist"
cp "$picture" "$studio/holiday.jpg"
cp "$music" "$studio/tune.wav"
out="$studio/out"
mkdir -p "$shots" "$out"
studio_start

# The dialog's settings as a project folder holds them, in its description or its game setup file.
settings_hold() {   # FOLDER WHAT
  local key
  for key in jp_diff=3 jp_curve=5 jp_rotate=1; do
    cat "$1/create.ini" "$1/gsetup.ini" 2>/dev/null | tr -d '\r' | grep -qx "$key" ||
      fail "$2 lacks $key: $(cat "$1/create.ini" "$1/gsetup.ini" 2>/dev/null | tr -d '\r' | grep '^jp_' | tr '\n' ' ')"
  done
  grep -rqF "$completion_text" "$1" || fail "$2 lacks the completion text"
}
completion_text="Well done, you found every piece!"

if ! studio_window; then
  fail "no studio window"
else
  click_at ${kind_x[0]} $kind_y   # Jigsaw Puzzle
  wait_line "page 2" || fail "Jigsaw Puzzle did not open the picture page"
  studio_offer holiday.jpg
  studio_offer tune.wav
  sleep 0.8
  shot studio_export_road_picture.png

  # Puzzle Settings: the slider has the focus, so keys set the difficulty; the style strip and the
  # rotation box are clicked where the dialog lays them out.
  click_at $((288 + 30)) $action_y
  if dialog=$(other_window "^Difficulty Settings\$" 20); then
    sleep 0.8
    dinfo=$(xwininfo -id "$dialog")
    dx=$(echo "$dinfo" | awk '/Absolute upper-left X/ {print $4}')
    dy=$(echo "$dinfo" | awk '/Absolute upper-left Y/ {print $4}')
    xdotool key Home Right Right Right
    sleep 0.3
    xdotool mousemove $((dx + 14 + 5 * 48 + 24)) $((dy + 144 + 24)) sleep 0.2 click 1   # style 5
    sleep 0.3
    xdotool mousemove $((dx + 14 + 8)) $((dy + 88 + 8)) sleep 0.2 click 1   # Piece Rotation Enabled
    sleep 0.8
    shot_window "$dialog" studio_export_road_settings.png
    xdotool key Return
    window_gone "$dialog" || fail "the settings dialog did not close on Enter"
    sleep 0.5
  else
    fail "Puzzle Settings opened no dialog"
  fi
  click_at $next_x $arrow_y   # Next: completion page
  wait_line "page 3" || fail "Next did not reach the completion page"
  click_at $((10 + 12 + 100)) $((page_y + 19 + 30 + 40))   # the completion message
  xdotool type --delay 10 "$completion_text"
  sleep 0.5
  click_at $next_x $arrow_y   # Next: finish page
  wait_line "page 4" || fail "Next did not reach the finish page"
  sleep 0.5
  shot studio_export_road_finish.png

  # Save: the name dialog, answered with a new name.
  if studio_save "My Holiday" studio_export_road_save.png; then
    [ -f "$studio/projects/game_0/create.ini" ] || fail "Save made no project folder"
    [ "$(cat "$studio/projects/game_0/@Title.txt" 2>/dev/null)" = "My Holiday" ] || fail "saved under another title"
    settings_hold "$studio/projects/game_0" "the saved project"
  else
    fail "no name dialog after Save"
  fi

  # Export: the save dialog with the project's name, then the success box.
  if studio_export "$out/My Holiday" studio_export_road_dialog.png studio_export_road_success.png; then
    game="$out/My Holiday.exe"
    [ -x "$game" ] || fail "no executable game file: $(ls -A "$out")"
    grep -qa "COUPLER<3141592-103672536>" "$game" || fail "no package marker in the game file"
    ls -A "$studio/projects" | grep -vx game_0 | grep -q . && fail "scratch folders left: $(ls -A "$studio/projects")"
  else
    fail "no save dialog after Export"
  fi

  # Play The Game: the studio stays usable while the game runs; the package goes when it ends.
  if [ "$playable" = 1 ]; then
    click_at $((95 + 30)) $action_y
    game_wid=$(timeout $((60 * WAIT_SCALE)) xdotool search --sync --onlyvisible --name "^Orv Jigsaw Puzzle *\$" 2>/dev/null | head -1)
    if [ -z "$game_wid" ]; then
      fail "no game window after Play The Game"
    else
      sleep 7
      eval "$(xdotool getwindowgeometry --shell "$game_wid")"
      import -window root "$shots/studio_export_road_play.png" || fail "screenshot of the game"
      xdotool mousemove $((X + WIDTH - 25 + 8)) $((Y + 7 + 8)) sleep 0.3 click 1
      for _ in $(seq 100); do
        ls "${TMPDIR:-/tmp}"/ksorvgame*.exe >/dev/null 2>&1 || break
        sleep 0.2
      done
      ls "${TMPDIR:-/tmp}"/ksorvgame*.exe >/dev/null 2>&1 && fail "the test-play package was not deleted"
      ls -d "${TMPDIR:-/tmp}"/ksorv* >/dev/null 2>&1 && fail "the game folder was left behind"
    fi
  fi
fi
studio_close
[ "$rc" = 0 ] || fail "exit code $rc"

# A friend runs the exported file from a fresh home whose registry names a studio of his own: the game
# shows the pieces cut and turned as set, and the project lands in his projects folder with the settings.
if [ "$playable" = 1 ] && [ -x "$out/My Holiday.exe" ]; then
  friend="$studio/friend"
  mkdir -p "$friend/home" "$friend/tmp" "$friend/data" "$friend/cache" "$friend/studio/projects"
  cp "$dist/Crafton" "$dist/Pixolan.dll" "$dist/loader.dat" "$dist/jp.cab" "$friend/studio/"
  register_studio "$friend/config" "$friend/studio"
  (cd "$friend/home" && exec env HOME="$friend/home" TMPDIR="$friend/tmp/" XDG_CONFIG_HOME="$friend/config" \
     XDG_DATA_HOME="$friend/data" XDG_CACHE_HOME="$friend/cache" "$out/My Holiday.exe" > "$studio/friend.txt" 2>&1) &
  pid=$!
  game_wid=$(timeout $((90 * WAIT_SCALE)) xdotool search --sync --onlyvisible --name "^Orv Jigsaw Puzzle *\$" 2>/dev/null | head -1)
  if [ -z "$game_wid" ]; then
    fail "no game window for the friend"
  else
    sleep 8   # the loading box, then the scattered pieces
    eval "$(xdotool getwindowgeometry --shell "$game_wid")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/studio_road_friend_game.png" ||
      fail "screenshot of the friend's game"
    game_close "$game_wid"
  fi
  wait_end "$pid" 60
  if [ "$rc" = running ]; then
    fail "the friend's game did not end"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  [ "$rc" = 0 ] || fail "the friend's run ended with $rc: $(cat "$studio/friend.txt")"
  installed="$friend/studio/projects/game_0"
  if [ -f "$installed/create.ini" ]; then
    settings_hold "$installed" "the friend's installed project"
  else
    fail "the project was not installed: $(ls -R "$friend/studio/projects")"
  fi
  [ -z "$(ls -A "$friend/tmp")" ] || fail "left in the friend's temporary folder: $(ls -A "$friend/tmp")"
fi
leftover=$(ls -A "${TMPDIR:-/tmp}" | grep -E '^(ksorv|ksf|orv|kso)' || true)
[ -z "$leftover" ] || fail "left in the temporary folder: $leftover"

studio_finish "studio export road"
