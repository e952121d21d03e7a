#!/usr/bin/env bash
# Tile Shuffle and Pair Match through the studio's real window under its own X server. Their game cabinets
# are not built here, so first the studio runs without them: both kind buttons answer with the
# not-installed notice and the page stays home. Then stand-in cabinets go where the studio looks for them
# and both roads run to an exported game file: Tile Shuffle with a picture, a 5 x 3 grid, the blank tile
# clicked, a completion text, Play The Game, Save and Export; Pair Match with cards passed by a second
# start and by the open dialog, the full-board rule on Next, a card deleted, a card back and a completion
# picture by their buttons, a completion text, Save and Export. Back from each completion page returns to the kind's own
# page. Each saved project folder is checked; with the Tile Shuffle cabinet gone again, the project list
# refuses that project and reopens the Pair Match one with its cards. Each exported file is run in the
# launcher's test mode, whose stand-in game copies out the game folder it was started in.
# Usage: studio_kinds_test.sh DIST_DIR PICTURE SCREENSHOT_DIR
set -u
dist=$1
picture=$2
shots=$3
. "$(dirname "$0")/studio_lib.sh"
studio_xvfb "$0" "$@"

studio_folder "$dist"
out="$studio/out"
media="$studio/media"
mkdir -p "$shots" "$out" "$media"
cp "$picture" "$media/holiday.jpg"
# Four card pictures cut from the sample (different bytes each), a card back and a completion picture.
for i in 1 2 3 4; do
  convert "$picture" -crop "300x300+$((i * 150))+$((i * 80))" +repage -quality 85 "$media/card$i.jpg"
done
convert "$picture" -crop 300x300+700+0 +repage -resize 256x256 "$media/back.jpg"
convert "$picture" -resize 640x480 -flop "$media/prize.jpg"

tile_text="Every tile is home again."
pair_text="Every pair found!"

ini_value() { tr -d '\r' < "$1" 2>/dev/null | sed -n "s/^$2=//p" | head -1; }
# Every KEY=VALUE holds in the file.
ini_holds() {   # FILE WHAT KEY=VALUE...
  local file=$1 what=$2 pair
  shift 2
  for pair in "$@"; do
    [ "$(ini_value "$file" "${pair%%=*}")" = "${pair#*=}" ] ||
      fail "$what: ${pair%%=*} is '$(ini_value "$file" "${pair%%=*}")', not '${pair#*=}'"
  done
}
is_jpeg() { [ "$(head -c 3 "$1" 2>/dev/null | od -An -tx1 | tr -d ' ')" = ffd8ff ]; }
pixel() { convert "$shots/$1" -crop "1x1+$2+$3" +repage -format "%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]" info:; }

# Back from the completion page goes to the kind's own page before it; Next returns.
back_and_again() {   # PAGE WHAT
  click_at $back_x $arrow_y
  wait_page "$1" || fail "Back from the completion page did not return to $2: $(page_now)"
  click_at $next_x $arrow_y
  wait_page 3 || fail "Next from $2 did not return to the completion page: $(page_now)"
}

# The open dialog that a button brings up, answered with a file.
open_file() {   # PATH WHAT
  local dialog
  if dialog=$(other_window "^Open\$" 10); then
    sleep 0.5
    xdotool key ctrl+a type --delay 10 "$1"
    xdotool key Return
    window_gone "$dialog" 20 || fail "the open dialog of $2 did not close"
    sleep 1
  else
    fail "$2 opened no dialog"
  fi
}

# Save under TITLE, check what every kind's project folder holds, then Export to $out/TITLE.exe.
save_and_export() {   # WHAT TITLE TEXT FOLDER SHOT
  if studio_save "$2" "$5_save.png"; then
    [ "$(cat "$4/@Title.txt" 2>/dev/null)" = "$2" ] || fail "$1 saved under another title"
    is_jpeg "$4/image.jpg" || fail "the saved $1 has no picture: $(ls -A "$4")"
    grep -qF "$3" "$4/final.txt" 2>/dev/null || fail "the saved $1 lacks its completion text"
  else
    fail "no name dialog after Save ($1)"
  fi
  if studio_export "$out/$2" "$5_export.png" "$5_exported.png"; then
    [ -x "$out/$2.exe" ] || fail "no executable $1 game file: $(ls -A "$out")"
  else
    fail "no save dialog after Export ($1)"
  fi
}

# The launcher's test mode on an exported file: its stand-in game copies the game folder to DUMP.
# It must hold the game setup, the picture, the completion text and the project's own files.
run_package() {   # WHAT TITLE TEXT DUMP
  local file="$out/$2.exe"
  mkdir -p "$4"
  KINDS_DUMP="$4" "$file" NI > "$4.log" 2>&1 || fail "the test run of the $1 file ended with $?: $(cat "$4.log")"
  [ -f "$4/gsetup.ini" ] || fail "the stand-in game of the $1 file did not run: $(cat "$4.log")"
  is_jpeg "$4/image.jpg" || fail "the $1 package has no picture: $(ls -A "$4")"
  [ "$(cat "$4/@title.txt" 2>/dev/null)" = "$2" ] || fail "the $1 package has another title"
  grep -qF "$3" "$4/final.txt" 2>/dev/null || fail "the $1 package lacks its completion text"
}

# ---- Without the cabinets: the kinds are not installed ------------------------------------------------------
studio_start
if ! studio_window; then
  fail "no studio window"
else
  xdotool mousemove $((wx + 5)) $((wy + 5))
  sleep 0.5
  shot studio_kinds_home_missing.png
  for kind in 1 2; do
    click_at ${kind_x[$kind]} $kind_y
    if notice=$(other_window "^Orv Fotoplay\$" 10); then
      sleep 0.8
      eval "$(xdotool getwindowgeometry --shell "$notice")"
      [ "$WIDTH" -gt 300 ] && [ "$HEIGHT" -gt 80 ] || fail "kind $kind: the notice is only ${WIDTH}x${HEIGHT}"
      [ "$kind" = 1 ] && shot_window "$notice" studio_kinds_not_installed.png
      xdotool key Return
      window_gone "$notice" || fail "kind $kind: the notice did not close on Enter"
    else
      fail "kind $kind without its cabinet showed no notice"
    fi
    [ "$(page_now)" = "page 0" ] || fail "kind $kind without its cabinet left the home page: $(page_now)"
  done
  [ -z "$(ls -A "$studio/projects" 2>/dev/null)" ] || fail "a missing kind made a project: $(ls -A "$studio/projects")"
fi
studio_close
[ "$rc" = 0 ] || fail "exit code $rc without the cabinets"

# ---- Stand-in cabinets: a game that copies out its folder, and a setup program that does nothing ---------------
cabinet="$studio/cabinet"
mkdir -p "$cabinet"
printf '#!/bin/sh\n# stand-in game: hands the folder it was started in to the test\ncp -p ./* "$KINDS_DUMP/"\n' \
  > "$cabinet/game.exe"
printf '#!/bin/sh\nexit 0\n' > "$cabinet/setup.exe"
for name in scramble.cab memory.cab; do
  (cd "$cabinet" && gcab -c -z "$studio/$name" game.exe setup.exe) || fail "gcab could not make $name"
done

export KINDS_DUMP="$studio/played"   # where the stand-in game of a test play leaves its folder
mkdir -p "$KINDS_DUMP"
studio_start
if ! studio_window; then
  fail "no studio window with the cabinets"
else
  # A kind without its cabinet looks as it does with one: only its click differs.
  xdotool mousemove $((wx + 5)) $((wy + 5))
  sleep 0.5
  shot studio_kinds_home.png
  buttons="486x190+2+$((29 + 311))"
  differ=$(compare -metric AE "$shots/studio_kinds_home.png[$buttons]" "$shots/studio_kinds_home_missing.png[$buttons]" \
           null: 2>&1)
  [ "$differ" = 0 ] || fail "the kind buttons look different without their cabinets ($differ pixels)"
  rm -f "$shots/studio_kinds_home.png"

  # ---- Tile Shuffle ----
  click_at ${kind_x[1]} $kind_y
  wait_line "page 2" || fail "Tile Shuffle did not open the picture page: $(page_now)"
  studio_offer "$media/holiday.jpg"
  click_at $((288 + 30)) $action_y   # Puzzle Settings: the grid dialog
  if dialog=$(other_window "^Difficulty Settings\$" 20); then
    sleep 0.8
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    # The cell of column 5, row 3 of the grid picture (at 14,40; cells 30 wide at a pitch of 35, 6 in).
    xdotool mousemove $((X + 14 + 6 + 4 * 35 + 15)) $((Y + 40 + 6 + 2 * 35 + 15)) sleep 0.2 click 1
    sleep 0.8
    shot_window "$dialog" studio_kinds_grid.png
    xdotool key Return
    window_gone "$dialog" || fail "the grid dialog did not close on Enter"
    sleep 0.5
  else
    fail "Puzzle Settings opened no grid dialog"
  fi
  click_at $next_x $arrow_y
  wait_line "page 7" || fail "Next did not reach the blank-tile page: $(page_now)"
  # The 1024 x 768 sample is drawn 496 x 372 at (77,19) of the page: tiles of 99 x 124. Tile (1,2).
  tile_x=$((77 + 99 + 50)) tile_y=$((page_y + 19 + 2 * 124 + 62))
  click_at $tile_x $tile_y
  xdotool mousemove $((wx + 5)) $((wy + 5))
  sleep 0.8
  shot studio_kinds_blank_tile.png
  [ "$(pixel studio_kinds_blank_tile.png $tile_x $tile_y)" = "243,243,243" ] ||
    fail "the clicked tile is not shown blank: $(pixel studio_kinds_blank_tile.png $tile_x $tile_y)"
  [ "$(pixel studio_kinds_blank_tile.png $((tile_x + 99)) $tile_y)" = "243,243,243" ] &&
    fail "the tile beside the clicked one is blank too"
  click_at $next_x $arrow_y
  wait_line "page 3" || fail "Next did not reach the completion page: $(page_now)"
  back_and_again 7 "the blank-tile page"
  click_at $((10 + 12 + 100)) $((page_y + 19 + 30 + 40))   # the completion message
  xdotool type --delay 10 "$tile_text"
  sleep 0.5
  click_at $next_x $arrow_y
  wait_line "page 4" || fail "Next did not reach the finish page: $(page_now)"
  sleep 0.5
  shot studio_kinds_tile_finish.png
  # Play The Game: the stand-in game runs from the test-play package, which goes when it ends.
  if [ "$playable" = 1 ]; then
    click_at $((95 + 30)) $action_y
    for _ in $(seq 300); do
      [ -f "$KINDS_DUMP/gsetup.ini" ] && ! ls "${TMPDIR:-/tmp}"/ksorvgame*.exe >/dev/null 2>&1 && break
      sleep 0.1
    done
    ini_holds "$KINDS_DUMP/gsetup.ini" "the test-played Tile Shuffle" type=1 scr_cx=5 scr_cy=3 scr_blank_x=1 \
      scr_blank_y=2
    ls "${TMPDIR:-/tmp}"/ksorvgame*.exe >/dev/null 2>&1 && fail "the test-play package was not deleted"
    [ -z "$(ls -A "$studio/projects")" ] || fail "test play made a project: $(ls -A "$studio/projects")"
  fi

  tile="$studio/projects/game_0"
  save_and_export "Tile Shuffle" "Tile Holiday" "$tile_text" "$tile" studio_kinds_tile
  ini_holds "$tile/create.ini" "the saved Tile Shuffle" type=1 image=image.jpg scr_cx=5 scr_cy=3 scr_blank_x=1 \
    scr_blank_y=2

  # Home asks, as the project is open; Yes.
  click_at $home_x $home_y
  sleep 0.8
  xdotool key Return
  wait_line "page 0" || fail "Home did not go home"
  sleep 0.5

  # ---- Pair Match ----
  click_at ${kind_x[2]} $kind_y
  sleep 0.5
  [ "$(page_now)" = "page 5" ] || fail "Pair Match did not open the card page: $(page_now)"
  studio_offer "$media/card1.jpg" "$media/card2.jpg" "$media/card3.jpg"
  click_at $((204 + 30)) $action_y
  open_file "$media/card4.jpg" "Insert Memory Images"
  shot studio_kinds_cards.png
  # Four pictures make no full board: Next refuses with a box and the page stays.
  click_at $next_x $arrow_y
  answer_box "Orv Fotoplay" "Next with four cards" studio_kinds_cards_refused.png
  [ "$(page_now)" = "page 5" ] || fail "Next with four cards left the page: $(page_now)"
  # The second card's menu: Delete, then Yes on the question.
  xdotool mousemove $((wx + 10 + 148 + 74)) $((wy + page_y + 19 + 72)) sleep 0.2 click 3
  sleep 0.8
  xdotool key Down Return
  answer_box "Delete" "Delete on the card's menu"   # Yes
  sleep 0.5
  click_at $next_x $arrow_y
  wait_line "page 6" || fail "Next with three cards did not reach the card-back page: $(page_now)"
  click_at $((270 + 30)) $action_y
  open_file "$media/back.jpg" "Set Back of Card Image"
  shot studio_kinds_card_back.png
  click_at $next_x $arrow_y
  wait_line "page 3" || fail "Next did not reach the completion page: $(page_now)"
  back_and_again 6 "the card-back page"
  # Pair Match needs a completion picture of its own.
  click_at $next_x $arrow_y
  answer_box "Orv Fotoplay" "Next without a completion picture"
  [ "$(page_now)" = "page 3" ] || fail "Next without a completion picture left the page: $(page_now)"
  click_at $((113 + 30)) $action_y
  open_file "$media/prize.jpg" "Insert Completion Image"
  click_at $((10 + 12 + 100)) $((page_y + 19 + 30 + 40))
  xdotool type --delay 10 "$pair_text"
  sleep 0.5
  shot studio_kinds_pair_completion.png
  click_at $next_x $arrow_y
  wait_line "page 4" || fail "Next did not reach the finish page: $(page_now)"

  pair="$studio/projects/game_1"
  save_and_export "Pair Match" "Our Cards" "$pair_text" "$pair" studio_kinds_pair
  # Slots 0, 2 and 3 hold cards 1, 3 and 4 (the second was deleted), each with its picture's digest.
  ini_holds "$pair/create.ini" "the saved Pair Match" type=2 image=image.jpg mem_tail=mem_tail.jpg \
    "mem_hash_0=$(md5sum < "$media/card1.jpg" | cut -c1-32)" "mem_hash_2=$(md5sum < "$media/card3.jpg" | cut -c1-32)" \
    "mem_hash_3=$(md5sum < "$media/card4.jpg" | cut -c1-32)" mem_hash_1=
  for slot in 0 2 3; do
    cmp -s "$pair/mem_$slot.jpg" "$media/card$((slot + 1)).jpg" || fail "the saved card of slot $slot is not its picture"
  done
  [ -e "$pair/mem_1.jpg" ] && fail "the deleted card was saved"
  is_jpeg "$pair/mem_tail.jpg" || fail "the saved Pair Match has no card back"
fi
studio_close
[ "$rc" = 0 ] || fail "exit code $rc with the cabinets"
grep -qx "ended" "$probe" || fail "no orderly end"

# ---- The saved projects with the Tile Shuffle cabinet gone: that project is refused, Pair Match reopens -------
rm -f "$studio/scramble.cab"
studio_start
if ! studio_window; then
  fail "no studio window for the saved projects"
else
  refused=0 opened=0
  for tile in 0 1; do   # the list's order is the folder's, so either tile may be either project
    click_at $((488 + 80)) $kind_y   # Saved projects
    wait_page 1 || fail "the home page's Saved projects did not open the list"
    sleep 0.8
    click_at $((10 + 10 + tile * 135 + 62)) $((page_y + 19 + 10 + 70))
    if box=$(other_window "^Orv Fotoplay\$" 3); then
      refused=$((refused + 1))
      sleep 0.5
      shot_window "$box" studio_kinds_project_refused.png
      xdotool key Escape
      window_gone "$box" || fail "the later-version box did not close on Esc"
      [ "$(page_now)" = "page 1" ] || fail "a refused project left the list: $(page_now)"
      click_at $back_x $arrow_y
    elif wait_page 5 10; then
      opened=$((opened + 1))
      sleep 0.8
      shot studio_kinds_reopened.png
      # Three cards came back: the third place of the list holds a card, the fourth is empty.
      [ "$(pixel studio_kinds_reopened.png $((10 + 2 * 148 + 74)) $((page_y + 19 + 72)))" = "255,255,255" ] &&
        fail "the reopened Pair Match lacks its third card"
      [ "$(pixel studio_kinds_reopened.png $((10 + 3 * 148 + 74)) $((page_y + 19 + 72)))" = "255,255,255" ] ||
        fail "the reopened Pair Match has a fourth card"
      click_at $next_x $arrow_y
      wait_page 6 || fail "the reopened three cards did not pass Next: $(page_now)"
      click_at $home_x $home_y   # asks only when something changed since it was opened
      if box=$(other_window "^Orv Fotoplay\$" 1); then
        xdotool key Return   # Yes
        window_gone "$box" || fail "the go-home question did not close on Enter"
      fi
    else
      fail "clicking project $tile neither opened it nor refused it: $(page_now)"
    fi
    wait_page 0 || fail "no way home from the projects"
  done
  [ "$refused" = 1 ] && [ "$opened" = 1 ] || fail "of the two projects $refused were refused and $opened opened"
fi
studio_close
[ "$rc" = 0 ] || fail "exit code $rc on the saved projects"

# ---- The exported files, as the launcher unpacks them ---------------------------------------------------------
if [ -x "$out/Tile Holiday.exe" ] && [ "$playable" = 1 ]; then
  dump="$studio/tile_game"
  run_package "Tile Shuffle" "Tile Holiday" "$tile_text" "$dump"
  ini_holds "$dump/gsetup.ini" "the Tile Shuffle game setup" type=1 "name=Orv Tile Shuffle" image=image.jpg \
    scr_cx=5 scr_cy=3 scr_blank_x=1 scr_blank_y=2 finaltext=final.txt
  ini_holds "$dump/create.ini" "the Tile Shuffle package's project file" type=1 scr_cx=5 scr_cy=3
fi
if [ -x "$out/Our Cards.exe" ] && [ "$playable" = 1 ]; then
  dump="$studio/pair_game"
  run_package "Pair Match" "Our Cards" "$pair_text" "$dump"
  ini_holds "$dump/gsetup.ini" "the Pair Match game setup" type=2 "name=Orv Pair Match" image=image.jpg mem_n=3 \
    mem_tail=mem_tail.jpg mem_image_0=mem_0.jpg mem_image_1=mem_1.jpg mem_image_2=mem_2.jpg mem_image_3=
  for file in mem_tail.jpg mem_0.jpg mem_1.jpg mem_2.jpg; do
    is_jpeg "$dump/$file" || fail "the Pair Match package lacks $file: $(ls -A "$dump")"
  done
  ini_holds "$dump/create.ini" "the Pair Match package's project file" type=2 mem_tail=mem_tail.jpg
fi
leftover=$(ls -A "${TMPDIR:-/tmp}" | grep -E '^(ksorv|ksf|orv|kso)' || true)
[ -z "$leftover" ] || fail "left in the temporary folder: $leftover"

studio_finish "studio kinds"
