#!/usr/bin/env bash
# A Tile Shuffle game from the author's studio to a friend who solves it, under its own X server. The
# author's studio (with the real "scramble.cab") makes a 4 x 3 Tile Shuffle of a picture with the blank at
# column 1, row 2, saves and exports it; the friend runs the exported file from a fresh home. A scripted
# player reads the board from the game's output, solves it with clicks and then arrow keys, the completion
# window shows, Enter closes it, the close button ends the game with 0, and the project lands in the
# friend's studio. Screenshots of the start, the middle and the solved board.
# Usage: tiles_friend_test.sh DRIVER DIST_DIR PICTURE MUSIC SCREENSHOT_DIR
set -u
here=$(dirname "$0")
. "$here/studio_lib.sh"
friend_test_start "$@"

# The newest board line of the game's output that starts with WORDS.
board_line() { grep "^tiles: $1 board" "$root/friend.txt" | tail -1; }
wait_for() {   # WORDS SECONDS
  for _ in $(seq $(($2 * 10))); do
    [ -n "$(board_line "$1")" ] && return 0
    sleep 0.1
  done
  return 1
}

# ---- The author ----------------------------------------------------------------------------------------------
game="$root/out/Tile Holiday.exe"
author_export "$root" "$driver" "$dist" "$picture" "$music" "$game" tiles

# ---- The friend ----------------------------------------------------------------------------------------------
friend="$root/friend"
friend_run "$friend" "$dist" "$game" "$root/friend.txt"
wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^Orv Tile Shuffle\$" 2>/dev/null | head -1)
if [ -z "$wid" ] || ! wait_for start 30; then
  fail "no Tile Shuffle window or board: $(cat "$root/friend.txt")"
else
  sleep 6   # the loading box, then the board
  import -window root "$shots/tiles_start.png" || fail "screenshot at start"
  start=$(board_line start)
  echo "$start" | grep -q "board 4 3 " || fail "not a 4 x 3 board: $start"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # The room starts 29 rows below the frame's top; the line gives the board's place and tile size.
  read -r bx by tw th < <(echo "$start" | sed -E 's/.* at ([0-9]+) ([0-9]+) tile ([0-9]+) ([0-9]+) .*/\1 \2 \3 \4/')
  mapfile -t moves < <(echo "$start" | python3 "$here/tiles_solve.py")
  [ "${#moves[@]}" -gt 1 ] || fail "no solution for: $start"
  # A click off the board (right of it, clear of the Controls panel) changes nothing.
  xdotool mousemove $((X + bx + 4 * tw + 20)) $((Y + 29 + by + th)) click 1
  half=$(( ${#moves[@]} / 2 ))
  prev=$(echo "$start" | sed -E 's/.*board ([^:]*):.*/\1/')
  blank_c=$(echo "$prev" | cut -d' ' -f3) blank_r=$(echo "$prev" | cut -d' ' -f4)
  for i in "${!moves[@]}"; do
    read -r c r <<< "${moves[$i]}"
    if [ "$i" -lt "$half" ]; then
      xdotool mousemove $((X + bx + c * tw + tw / 2)) $((Y + 29 + by + r * th + th / 2)) click 1
    else
      # The tile beside the blank moves into it: the tile right of the blank goes Left, and so on.
      if [ "$c" -gt "$blank_c" ]; then key=Left; elif [ "$c" -lt "$blank_c" ]; then key=Right
      elif [ "$r" -gt "$blank_r" ]; then key=Up; else key=Down; fi
      xdotool key "$key"
    fi
    blank_c=$c blank_r=$r
    sleep 0.2
    if [ "$i" = "$half" ]; then
      import -window root "$shots/tiles_middle.png" || fail "screenshot in the middle"
    fi
  done
  wait_for "completion shown" 20 || fail "no completion window: $(tail -3 "$root/friend.txt")"
  solved=$(board_line solved)
  [ -n "$solved" ] || fail "the board was not solved"
  [ "$(echo "$solved" | sed -E 's/.* moves ([0-9]+)/\1/')" = "${#moves[@]}" ] ||
    fail "moves counted: $solved, made ${#moves[@]}"
  [ "$(grep -c "^tiles: slide" "$root/friend.txt")" = "${#moves[@]}" ] || fail "a click off the board or a move was lost"
  sleep 1
  import -window root "$shots/tiles_completion.png" || fail "screenshot of the completion window"
  xdotool key Return
  sleep 1
  import -window root "$shots/tiles_solved.png" || fail "screenshot of the solved board"
  game_close "$wid" || fail "the game window did not close"
fi
wait_end "$pid" 30
[ "$rc" = 0 ] || fail "the friend's run ended with $rc: $(tail -5 "$root/friend.txt")"
friend_project "$friend" "Tile Holiday"
tr -d '\r' < "$installed/gsetup.ini" | grep -qx 'scr_cx=4' || fail "installed setup lacks the 4 columns"
friend_finish "$root" "tiles friend"
