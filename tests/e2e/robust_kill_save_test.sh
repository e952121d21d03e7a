#!/usr/bin/env bash
# The real studio killed while it saves. A Jigsaw Puzzle project with a 12-megapixel picture (red) is saved
# once; then, round after round, the studio is started, the project opened from the list, its picture
# swapped (blue, then red again ...), Save pressed, and the studio killed with SIGKILL at a spread-out
# delay after the name dialog is answered. After every kill the next start must find the project whole,
# the old version or the new one (all files present, the picture one of the two, the list thumbnail of the
# same picture), and nothing left of the stopped save. At the end, the killed studios' work folders,
# made to look a day old, are deleted by one more start.
# Usage: robust_kill_save_test.sh DIST_DIR SCREENSHOT_DIR
set -u
dist=$1
shots=$2
. "$(dirname "$0")/studio_lib.sh"
studio_xvfb "$0" "$@"

studio_folder "$dist"   # the launcher is not run here; the jigsaw kind only needs its cabinet
projects="$studio/projects"
mkdir -p "$shots"
# Two 12-megapixel photos with grain, so that they are as slow to decode and copy as a camera's.
convert -size 4000x3000 gradient:'#d02010'-'#f09050' -attenuate 0.4 +noise Uniform -quality 92 "$studio/red.jpg"
convert -size 4000x3000 gradient:'#1030d0'-'#50a0f0' -attenuate 0.4 +noise Uniform -quality 92 "$studio/blue.jpg"
title="Kill test"

# Every start's standard error is kept: a sanitizer report of any killed studio counts.
start_studio() {
  [ -f "$studio/stderr.txt" ] && cat "$studio/stderr.txt" >> "$studio/stderr-all.txt"
  studio_start
  studio_window
}
next() { click_at "$next_x" "$arrow_y"; }
offer() { (cd "$studio" && ./Crafton "$1") && wait_line "offered $studio/$1 taken" 20; }
# Up to the finish page with the picture given, then Save, answered with the title in the field.
save_with() {
  offer "$1" || { fail "$2: the picture was not taken"; return 1; }
  next
  wait_line "page 3" 10 || { fail "$2: Next did not reach the completion page"; return 1; }
  next
  wait_line "page 4" 10 || { fail "$2: Next did not reach the finish page"; return 1; }
  sleep 0.3
  click_at $((368 + 30)) $action_y
  other_window "^Save\$" >/dev/null || { fail "$2: no name dialog"; return 1; }
  sleep 0.3
}

# The project as a whole: exactly its five files, its title, its project file and descriptor, the picture
# red or blue, and the list thumbnail showing that same picture. Sets version (red, blue or "").
blds=$(printf '#Story Description\r\n[Story Description]\r\n\r\nBegin\r\n\r\nAppName = Quillane.dll\r\nBmp = @Preview.bmp\r\n\r\nEnd')
check_projects() {   # WHEN
  local extra folder=$projects/game_0
  version=
  extra=$(ls -A "$projects" | grep -vx game_0)
  [ -z "$extra" ] && [ -d "$folder" ] || { fail "$1: the projects folder holds: $(ls -A "$projects" | tr '\n' ' ')"; return; }
  [ "$(ls -A "$folder" | sort | tr '\n' ' ')" = "@Title.txt @preview.bmp blds.ini create.ini image.jpg " ] ||
    fail "$1: files: $(ls -A "$folder" | tr '\n' ' ')"
  [ "$(cat "$folder/@Title.txt")" = "$title" ] || fail "$1: title $(cat "$folder/@Title.txt")"
  [ "$(cat "$folder/blds.ini")" = "$blds" ] || fail "$1: descriptor"
  tr -d '\r' < "$folder/create.ini" | grep -Eqx 'guid=\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}' || fail "$1: guid"
  tr -d '\r' < "$folder/create.ini" | grep -qx 'image=image.jpg' || fail "$1: image key"
  tr -d '\r' < "$folder/create.ini" | grep -qx 'mem_hash_49=' || fail "$1: project file cut short"
  if cmp -s "$folder/image.jpg" "$studio/red.jpg"; then version=red
  elif cmp -s "$folder/image.jpg" "$studio/blue.jpg"; then version=blue
  else fail "$1: the picture is neither version"; fi
  local seen
  seen=$(convert "$folder/@preview.bmp" -format '%w %h %[fx:p{58,43}.r>p{58,43}.b?1:0]' info: 2>/dev/null)
  case "$version $seen" in
    "red 116 87 1" | "blue 116 87 0") ;;
    *) fail "$1: the thumbnail ($seen) is not of the $version picture" ;;
  esac
}
leftovers_now() { ls -A "$projects" | grep -c '^\.orv-'; }

# The project, made once through the studio.
if ! start_studio; then
  fail "no studio window"
else
  click_at $((2 + 80)) $((29 + 311 + 80))   # Jigsaw Puzzle
  wait_line "page 2" || fail "Jigsaw Puzzle did not open the picture page"
  if save_with red.jpg "first save"; then
    xdotool key ctrl+a type --delay 20 "$title"
    xdotool key Return
    for _ in $(seq 100); do [ -f "$projects/game_0/image.jpg" ] && break; sleep 0.1; done
  fi
  exec 3>&-
  wait_end "$pid" 30
  [ "$rc" = 0 ] || fail "the first studio ended with $rc"
fi
check_projects "first save"
[ "$version" = red ] || fail "the first save is not the red version"

# The kills. Delays run from before the save starts to after it ends.
delays="0 0.05 0.1 0.15 0.2 0.3 0.4 0.5 0.6 0.8 1.0 1.2 1.5 2.0 2.5 3.5"
round=0 interrupted=0 versions=
current=red
for delay in $delays; do
  round=$((round + 1))
  if ! start_studio; then fail "round $round: no studio window"; break; fi
  # What the kill of the round before left: tidied by this start, and the project whole.
  [ "$(leftovers_now)" = 0 ] || fail "round $round: start-up left $(ls -A "$projects" | tr '\n' ' ')"
  check_projects "round $round, at start"
  current=$version
  click_at $((488 + 80)) $((29 + 311 + 80))   # Saved projects
  wait_line "page 1" || { fail "round $round: no project list"; kill -9 "$pid"; break; }
  [ "$round" = 1 ] && { sleep 0.5; shot robust_kill_save_list.png; }
  click_at $((10 + 1 + 10 + 62)) $((page_y + 19 + 1 + 10 + 59))   # the project's tile
  wait_line "page 2" 20 || { fail "round $round: the project did not open"; kill -9 "$pid"; break; }
  other=blue
  [ "$current" = blue ] && other=red
  if save_with "$other.jpg" "round $round"; then
    xdotool key Return
    sleep "$delay"
  fi
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  exec 3>&-
  left=$(leftovers_now)
  [ "$left" != 0 ] && interrupted=$((interrupted + 1))
  # Leftovers are allowed until the next start; the picture shows which version the folder holds now.
  now=-
  cmp -s "$projects/game_0/image.jpg" "$studio/red.jpg" && now=red
  cmp -s "$projects/game_0/image.jpg" "$studio/blue.jpg" && now=blue
  versions="$versions $now/$left"
done
echo "versions after each kill (picture/leftovers):$versions"
echo "kills inside a save: $interrupted of $round"
[ "$interrupted" -gt 0 ] || fail "no kill landed inside a save"
echo "$versions" | grep -q red && echo "$versions" | grep -q blue || fail "the saves never changed the project"

# Work folders of the killed studios, made to look a day old, go at the next start.
temp=${TMPDIR:-/tmp}
stale=$(find "$temp" -maxdepth 1 -name 'kso[0-9]*' -type d | wc -l)
[ "$stale" -ge 1 ] || fail "the killed studios left no work folders (expected one each)"
find "$temp" -maxdepth 1 -name 'kso[0-9]*' -type d -exec touch -d '2 days ago' {} +
if start_studio; then
  [ "$(leftovers_now)" = 0 ] || fail "the last start left leftovers"
  check_projects "last start"
  now=$(find "$temp" -maxdepth 1 -name 'kso[0-9]*' -type d | wc -l)
  [ "$now" = 1 ] || fail "work folders after the last start: $now (of $stale stale, plus its own)"
  exec 3>&-
  wait_end "$pid" 30
  [ "$rc" = 0 ] || fail "the last studio ended with $rc"
else
  fail "no studio window at the last start"
fi

cat "$studio/stderr.txt" >> "$studio/stderr-all.txt"
grep -i "sanitizer\|runtime error" "$studio/stderr-all.txt" && fail "sanitizer reports (above)"
rm -rf "$studio"
[ "$failures" = 0 ] && echo "robust_kill_save_test: all good" || echo "robust_kill_save_test: $failures failure(s)"
[ "$failures" = 0 ]
