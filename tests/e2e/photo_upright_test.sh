#!/usr/bin/env bash
# Phone pictures become upright games, under a real X server. A portrait photo stored as a phone stores it
# (landscape pixels, EXIF orientation 6) and a HEIC photo are each offered to the Jigsaw Puzzle's picture
# page by a second start, saved and exported. The picture page's preview, the saved project's picture and,
# where the launcher and the game cabinet are built, the game's own picture window show them upright: red
# at the top, blue at the bottom. Screenshots of the preview and the game.
# Usage: photo_upright_test.sh DIST_DIR SCREENSHOT_DIR
set -u
dist=$1
shots=$2
. "$(dirname "$0")/studio_lib.sh"
studio_xvfb "$0" "$@"

studio_folder "$dist"
out="$studio/out"
mkdir -p "$shots" "$out"

# The upright pictures: red top half with a white bar, blue bottom half. The phone photo is 480 x 640 and
# stored turned a quarter anticlockwise, tagged "right-top" (6), as a phone held upright stores it.
convert -size 480x320 xc:red -size 480x320 xc:blue -append -fill white -draw "rectangle 40,40 200,80" \
  "$studio/portrait.png" || fail "convert could not make the portrait"
# The EXIF block written by hand: big-endian TIFF header, one IFD with Orientation (0x0112) = 6.
convert "$studio/portrait.png" -rotate -90 -quality 92 "$studio/sideways.jpg" ||
  fail "convert could not make the phone photo"
{ printf '\xff\xd8\xff\xe1\x00\x22Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08\x00\x01'
  printf '\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00\x00\x00\x00\x00'
  tail -c +3 "$studio/sideways.jpg"; } > "$studio/phone.jpg"
# heif-enc misreads palette PNG files: the landscape is written as truecolour.
convert -size 640x240 xc:red -size 640x240 xc:blue -append -fill white -draw "rectangle 40,40 200,80" \
  "PNG24:$studio/landscape.png" || fail "convert could not make the landscape"
heic=1
heif-enc -q 90 "$studio/landscape.png" -o "$studio/photo.heic" > /dev/null 2>&1 || heic=0
[ "$heic" = 1 ] || echo "SKIPPED: heif-enc is not installed, no HEIC game"
[ "$(identify -format '%[orientation] %wx%h' "$studio/phone.jpg" 2>/dev/null)" = "RightTop 640x480" ] ||
  fail "the phone photo is not stored sideways: $(identify -format '%[orientation] %wx%h' "$studio/phone.jpg")"

colour() {   # FILE X Y: r,g,b of one pixel
  convert "$1" -crop "1x1+$2+$3" +repage -format "%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]" info:
}
reddish() { local IFS=,; set -- $1; [ "$1" -gt 160 ] && [ "$2" -lt 90 ] && [ "$3" -lt 90 ]; }
bluish() { local IFS=,; set -- $1; [ "$1" -lt 90 ] && [ "$2" -lt 90 ] && [ "$3" -gt 160 ]; }
# Red above blue along the middle column of a region of a picture file.
upright_in() {   # FILE X Y W H WHAT
  local top bottom
  top=$(colour "$1" $(($2 + $4 / 2)) $(($3 + $5 / 5)))
  bottom=$(colour "$1" $(($2 + $4 / 2)) $(($3 + $5 * 4 / 5)))
  reddish "$top" && bluish "$bottom" || fail "$6 is not upright: $top at the top, $bottom at the bottom"
}

# One game: Jigsaw Puzzle, the photo offered, Next, Next, Save, Export, and Play The Game.
make_game() {   # PHOTO TITLE NAME W H PICTURE_WINDOW_H
  studio_start
  if ! studio_window; then
    fail "no studio window for $2"
    studio_close
    return
  fi
  click_at ${kind_x[0]} $kind_y
  wait_line "page 2" || fail "Jigsaw Puzzle did not open the picture page ($2)"
  studio_offer "$1"
  xdotool mousemove $((wx + 5)) $((wy + 5))
  sleep 1
  shot "photo_upright_$3_preview.png"
  click_at $next_x $arrow_y
  wait_line "page 3" || fail "Next did not reach the completion page ($2)"
  click_at $next_x $arrow_y
  wait_line "page 4" || fail "Next did not reach the finish page ($2)"
  sleep 0.5
  if studio_save "$2" "photo_upright_$3_save.png"; then
    local saved
    saved=$(grep -lx "$2" "$studio"/projects/*/@Title.txt 2>/dev/null | head -1)
    saved=${saved%/@Title.txt}
    [ "$(identify -format '%wx%h' "$saved/image.jpg" 2>/dev/null)" = "$4x$5" ] ||
      fail "$2: the saved picture is $(identify -format '%wx%h' "$saved/image.jpg" 2>&1), not $4x$5"
    upright_in "$saved/image.jpg" 0 0 "$4" "$5" "the saved picture of $2"
  else
    fail "no name dialog after Save ($2)"
  fi
  studio_export "$out/$2" "photo_upright_$3_export.png" "photo_upright_$3_exported.png" ||
    fail "no save dialog after Export ($2)"
  [ -x "$out/$2.exe" ] || fail "no game file for $2: $(ls -A "$out")"
  if [ "$playable" = 1 ]; then
    click_at $((95 + 30)) $action_y
    local game_wid
    game_wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^Orv Jigsaw Puzzle *\$" 2>/dev/null | head -1)
    if [ -z "$game_wid" ]; then
      fail "no game window for $2"
    else
      sleep 7
      eval "$(xdotool getwindowgeometry --shell "$game_wid")"
      import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/photo_upright_$3_game.png" ||
        fail "screenshot of the $2 game"
      # The game's Picture window shows the whole picture, 128 pixels wide, from 25,232.
      upright_in "$shots/photo_upright_$3_game.png" 25 232 128 "$6" "the picture window of the $2 game"
      game_close "$game_wid"
    fi
  fi
  studio_close
  [ "$rc" = 0 ] || fail "exit code $rc ($2)"
}

make_game phone.jpg "Phone Photo" phone 480 640 171
[ "$heic" = 1 ] && make_game photo.heic "Heic Photo" heic 640 480 96

studio_finish "photo upright"
