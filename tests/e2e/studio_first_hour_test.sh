#!/usr/bin/env bash
# A new user's first hour with the studio, under its own X server, one screenshot per stumble fixed:
#  1 no sound output: said once in plain words; a text renamed to .wav refused when chosen
#  2 Export: a safe name ending in .exe suggested, the information box says where the file is
#  4 My Projects: newest first, a received game marked, an empty title refused
#  6 a picture named at start starts a Jigsaw Puzzle with it
#  7 the open dialog starts in the Pictures folder, and in the last folder at the next run
#  8 the Send Mail dialog's "Attachment:" and the body's line on marking the file executable
#  9 the difficulty slider's piece count, the music dialog naming the chosen file
# 10 the resident memory after inserting a 108-megapixel photo
# (The launcher's box for a friend without the studio is loader_info_test's, the help pages are checked by
# help_pages_test.)
# Usage: studio_first_hour_test.sh DIST_DIR SCREENSHOT_DIR
set -u
dist=$1
shots=$2
. "$(dirname "$0")/studio_lib.sh"
studio_xvfb "$0" "$@"

studio_folder "$dist"
mkdir -p "$shots"
pictures="$HOME/Pictures"
mkdir -p "$pictures/Holiday" "$HOME/Music" "${XDG_CONFIG_HOME:-$HOME/.config}" "$studio/out" "$studio/bin"
printf 'XDG_PICTURES_DIR="$HOME/Pictures"\nXDG_MUSIC_DIR="$HOME/Music"\n' > "${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs"
convert -size 1024x768 gradient:'#e0a040-#4070b0' -fill '#c03030' -draw 'circle 512,384 512,200' \
  -quality 90 "$pictures/Holiday/beach.jpg"
# A 108-megapixel photo (12000 x 9000), made with little memory.
convert -limit memory 256MiB -limit map 1GiB -size 12000x9000 gradient:'#c08040-#3060a0' -quality 85 \
  "$pictures/Holiday/big.jpg" || fail "no 108 MP photo"
printf 'Shopping: milk, bread, eggs\n' > "$HOME/Music/notes.wav"
# A short real WAV: 0.2 s of silence, 8 kHz mono 8-bit.
{ printf 'RIFF'; printf '\x44\x06\x00\x00'; printf 'WAVEfmt '; printf '\x10\x00\x00\x00\x01\x00\x01\x00';
  printf '\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00'; printf 'data'; printf '\x40\x06\x00\x00';
  head -c 1600 /dev/zero | tr '\0' '\200'; } > "$HOME/Music/Sunny Day.wav"
# The mail program: a stand-in that keeps what it was handed.
printf '#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a"; done > "%s/mail.txt"\n' "$studio" > "$studio/bin/xdg-email"
chmod +x "$studio/bin/xdg-email"
export PATH="$studio/bin:$PATH"

# The studio's box (caption "Orv Fotoplay", not the main window) that STEP brings up: screenshot, Return.
studio_box() {   # STEP SHOT
  local box
  if box=$(other_window "^Orv Fotoplay\$" 10); then
    sleep 0.8
    shot_window "$box" "$2"
    xdotool key Return
    window_gone "$box" || fail "the box after $1 did not close"
  else
    fail "$1 showed no box"
  fi
}
# A dialog of that title: screenshot, then the keys given.
dialog_shot() {   # TITLE SHOT KEY...
  local dialog
  dialog=$(other_window "^$1\$" 10) || { fail "no $1 dialog"; return 1; }
  sleep 0.8
  shot_window "$dialog" "$2"
  shift 2
  [ $# -gt 0 ] && xdotool key "$@"
  sleep 0.5
  return 0
}
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }

# ---- First run: no sound output, a picture named at start ---------------------------------------------------
# Under AddressSanitizer freed blocks are held back in a quarantine; without it the resident size is what
# the studio keeps.
SDL_AUDIODRIVER=no-such-sound-output ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0" \
  studio_start "$pictures/Holiday/beach.jpg"
if ! studio_window; then
  fail "no studio window"
else
  # 6: the picture named at start opens a Jigsaw Puzzle with it.
  wait_line "offered $pictures/Holiday/beach.jpg taken" 10 || fail "the picture named at start was not taken"
  wait_page 2 10 || fail "the picture named at start did not open the picture page: $(page_now)"
  sleep 0.8
  shot firsthour_6_picture_at_start.png

  # 7: the open dialog starts in the Pictures folder; 10: the 108 MP photo inserted through it.
  click_at $((164 + 30)) $action_y
  if dialog_shot "Open" firsthour_7_open_first.png; then
    rss_before=$(rss_kb)
    xdotool key ctrl+a type --delay 10 "$pictures/Holiday/big.jpg"
    xdotool key Return
    sleep 3
    for _ in $(seq 60); do   # until the wait cursor's work is done and the page repainted
      [ "$(awk '/^State:/ {print $2}' "/proc/$pid/status")" = S ] && break
      sleep 0.5
    done
    sleep 2
    rss_after=$(rss_kb)
    shot firsthour_10_raw.png
    [ "$rss_after" -lt $((rss_before + 60 * 1024)) ] ||
      fail "the studio keeps $(( (rss_after - rss_before) / 1024 )) MB more after the 108 MP photo"
    convert "$shots/firsthour_10_raw.png" -gravity south -background '#fff6d8' -splice 0x44 -font DejaVu-Sans -pointsize 15 \
      -annotate +0+12 "108 MP photo inserted: resident memory $((rss_before / 1024)) MB before, $((rss_after / 1024)) MB after" \
      "$shots/firsthour_10_memory.png"
    rm -f "$shots/firsthour_10_raw.png"
  fi

  # 9: the piece count under the difficulty slider.
  click_at $((288 + 30)) $action_y
  dialog_shot "Difficulty Settings" firsthour_9_pieces.png Escape

  # 1: a text renamed .wav is refused; then a real one, and no sound output said once.
  click_at $((405 + 30)) $action_y
  if dialog_shot "Open" firsthour_7_music_open.png; then
    xdotool key ctrl+a type --delay 10 "$HOME/Music/notes.wav"
    xdotool key Return
    studio_box "a text chosen as music" firsthour_1_not_audio.png
  fi
  click_at $((405 + 30)) $action_y
  if other_window "^Open\$" 10 > /dev/null; then
    sleep 0.5
    xdotool key ctrl+a type --delay 10 "$HOME/Music/Sunny Day.wav"
    xdotool key Return
    studio_box "music without sound output" firsthour_1_no_sound.png
  else
    fail "the second music choice opened no dialog"
  fi
  # 9: the music dialog names the file chosen; a page change says nothing more about the sound.
  click_at $((405 + 30)) $action_y
  dialog_shot "Set Background Music" firsthour_9_music_named.png Escape
  click_at $next_x $arrow_y
  wait_page 3 || fail "Next did not go to the completion page"
  click_at $back_x $arrow_y
  wait_page 2 || fail "Back did not return"
  other_window "^Orv Fotoplay\$" 2 > /dev/null && fail "the missing sound output was said twice"
  grep -q "mci_error" "$studio/stderr.txt" && fail "the mixer's error reached the user"
  click_at $next_x $arrow_y
  wait_page 3
  click_at $next_x $arrow_y
  wait_page 4 || fail "no finish page"

  # 4: an empty title is refused, then a title with quotes, a slash and a picture's extension.
  click_at $((368 + 30)) $action_y
  if dialog_shot "Save" firsthour_4_save_empty.png ctrl+a BackSpace Return; then
    studio_box "an empty title" firsthour_4_title_refused.png
    other_window "^Save\$" 10 > /dev/null || fail "the name was not asked again"
    sleep 0.5
    xdotool key ctrl+a type --delay 20 '"Best" of 2009/2010.jpg'
    xdotool key Return
    sleep 1.5
  fi
  saved=$(grep -lx '"Best" of 2009/2010.jpg' "$studio"/projects/*/@Title.txt 2>/dev/null | head -1)
  [ -n "$saved" ] || fail "the project was not saved"

  # 2: the suggested export name, and the box that says where the file went.
  click_at $((440 + 30)) $action_y
  if dialog_shot "Save As" firsthour_2_suggested.png; then
    xdotool key ctrl+a type --delay 10 "$studio/out/Best of 2009 2010"
    xdotool key Return
    box=$(other_window "^Orv Fotoplay\$" 60) && { sleep 0.8; shot_window "$box" firsthour_2_exported.png; xdotool key Return; } ||
      fail "no box after the export"
    sleep 0.5
  fi
  [ -x "$studio/out/Best of 2009 2010.exe" ] || fail "no exported file: $(ls -A "$studio/out")"

  # 8: the Send Mail dialog; sending hands the body with its line on the executable mark.
  click_at $((220 + 30)) $action_y
  if dialog_shot "Send Mail" firsthour_8_send_mail.png; then
    xdotool type --delay 10 "friend@example.com"
    # Send: 131,261 50 x 14 of the dialog's 380 x 282 units (Enter is not bound to it).
    eval "$(xdotool getwindowgeometry --shell "$(other_window "^Send Mail\$" 2)")"
    xdotool mousemove $((X + WIDTH * 156 / 380)) $((Y + HEIGHT * 268 / 282)) sleep 0.2 click 1
    # The attachment is the whole game file, its picture taken from the 108 MP photo: give it time.
    for _ in $(seq 180); do [ -s "$studio/mail.txt" ] && break; sleep 0.5; done
    sleep 1
    grep -q "mark the saved file as executable (chmod +x)" "$studio/mail.txt" 2>/dev/null ||
      fail "the message body lacks the line on the executable mark"
    [ -e "$studio/mail.txt" ] && convert -size 760x -background white -fill black -font DejaVu-Sans-Mono \
      -pointsize 12 caption:"$(cat "$studio/mail.txt")" "$shots/firsthour_8_mail_body.png"
    other_window "^Send Mail\$" 1 > /dev/null && xdotool key Escape
  fi

  # 4: My Projects, newest first, with a received game marked.
  projects="$studio/projects"
  for n in 1 2 3; do cp -r "$(dirname "$saved")" "$projects/copy_$n"; done
  printf 'Rose for Oma' > "$projects/copy_1/@Title.txt"
  printf 'received={0A1B2C3D-0000-4000-8000-00000000CAFE}\r\n' >> "$projects/copy_1/create.ini"
  printf 'Garden 2019' > "$projects/copy_2/@Title.txt"
  printf 'Birthday cake' > "$projects/copy_3/@Title.txt"
  touch -d '3 days ago' "$projects/copy_2/create.ini"
  touch -d '2 days ago' "$projects/copy_3/create.ini"
  touch -d '1 day ago' "$projects/copy_1/create.ini"
  click_at $home_x $home_y
  other_window "^Orv Fotoplay\$" 3 > /dev/null && { sleep 0.5; xdotool key Return; }
  wait_page 0 || fail "Home did not go home"
  click_at $((488 + 80)) $((29 + 311 + 80))
  wait_page 1 || fail "My Projects did not open"
  sleep 1
  shot firsthour_4_my_projects.png
fi
studio_close

# ---- Second run: the open dialog remembers the last folder ------------------------------------------------
studio_start
if ! studio_window; then
  fail "no studio window at the second run"
else
  click_at ${kind_x[0]} $kind_y
  wait_page 2 || fail "Jigsaw Puzzle did not open the picture page"
  click_at $((164 + 30)) $action_y
  dialog_shot "Open" firsthour_7_open_next_run.png Escape
  sleep 0.5
fi
studio_close

# One picture per item where an item shows in two.
join_shots() {   # OUT IN...
  local out=$1
  shift
  local files=() f
  for f in "$@"; do [ -e "$shots/$f" ] && files+=("$shots/$f"); done
  [ ${#files[@]} -gt 0 ] && convert "${files[@]}" -background '#808080' -gravity north -splice 0x8 -append "$shots/$out"
  for f in "$@"; do rm -f "$shots/$f"; done
}
join_shots firsthour_1_sound.png firsthour_1_no_sound.png firsthour_1_not_audio.png
join_shots firsthour_2_export.png firsthour_2_suggested.png firsthour_2_exported.png
join_shots firsthour_4_projects.png firsthour_4_my_projects.png firsthour_4_title_refused.png firsthour_4_save_empty.png
join_shots firsthour_7_open_dialogs.png firsthour_7_open_first.png firsthour_7_open_next_run.png firsthour_7_music_open.png
join_shots firsthour_8_email.png firsthour_8_send_mail.png firsthour_8_mail_body.png
join_shots firsthour_9_counts.png firsthour_9_pieces.png firsthour_9_music_named.png
studio_finish "studio first hour"
