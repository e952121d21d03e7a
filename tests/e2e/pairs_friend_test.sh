#!/usr/bin/env bash
# A Pair Match game from the author's studio to a friend who solves it, under its own X server. The author's
# studio (with the real "memory.cab") makes a Pair Match of six card pictures, a card back and a completion
# picture, saves and exports it; the friend runs the exported file from a fresh home. A scripted player reads
# the deal from the game's output, turns a non-pair, clicks a card that is already face up, turns every pair,
# the completion window shows, Enter closes it, the close button ends the game with 0, and the project lands
# in the friend's studio. Screenshots of the face-down board, a turned pair, the completion window and the
# solved game.
# Usage: pairs_friend_test.sh DRIVER DIST_DIR PICTURE MUSIC SCREENSHOT_DIR
set -u
here=$(dirname "$0")
. "$here/studio_lib.sh"
friend_test_start "$@"
out="$root/friend.txt"
pairs=6

# Lines of the game's output, and the count of clicks that gave one of the outcomes (a digit class).
pairs_lines() { grep -E "^pairs: $1" "$out"; }
outcomes() { pairs_lines "click at .* gives $1 " | wc -l; }
wait_for() {   # WORDS SECONDS
  for _ in $(seq $(($2 * 10 * WAIT_SCALE))); do
    [ -n "$(pairs_lines "$1")" ] && return 0
    sleep 0.1
  done
  return 1
}
# The cards showing a picture, from the deal.
cards_of() { pairs_lines "card [0-9]+ picture $1 at" | awk '{print $3}'; }
# Clicks a card's centre until the game answers with an outcome of the class (on a loaded machine the first
# click can come before the board takes input).
click_card() {   # CARD OUTCOMES
  local at before
  at=$(pairs_lines "card $1 picture" | awk '{print $(NF - 1), $NF}')
  [ -n "$at" ] || { fail "no card $1 in the deal"; return; }
  set -- "$1" "$2" $at
  for _ in 1 2 3 4; do
    before=$(outcomes "$2")
    xdotool mousemove $((X + $3)) $((Y + 29 + $4)) sleep 0.2 click 1
    for _ in $(seq $((30 * WAIT_SCALE))); do
      [ "$(outcomes "$2")" != "$before" ] && { sleep 0.3; return 0; }
      sleep 0.1
    done
  done
  fail "card $1 at $3 $4 gave no outcome $2"
}

# ---- The author ----------------------------------------------------------------------------------------------
# Six card pictures in six hues of the picture, and a card back of its own.
mkdir -p "$root/cards"
for i in $(seq 0 $((pairs - 1))); do
  convert "$picture" -resize 300x300^ -gravity center -extent 200x200 -modulate 100,120,$((i * 33)) \
    "$root/cards/card_$i.jpg" || fail "card picture $i not made"
done
convert -size 120x120 xc:'#7a2030' -fill '#e8c070' -draw 'circle 60,60 60,20' "$root/cards/back.png" ||
  fail "card back not made"
game="$root/out/Pair Holiday.exe"
author_export "$root" "$driver" "$dist" "$picture" "$music" "$game" pairs "$root/cards/back.png" \
  "$root"/cards/card_*.jpg

# ---- The friend ----------------------------------------------------------------------------------------------
friend="$root/friend"
friend_run "$friend" "$dist" "$game" "$out"
wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^Orv Pair Match\$" 2>/dev/null | head -1)
if [ -z "$wid" ] || ! wait_for "deal of" 30; then
  fail "no Pair Match window or deal: $(cat "$out")"
else
  sleep 6   # the loading box, then the board
  import -window root "$shots/pairs_friend_face_down.png" || fail "screenshot face down"
  deal=$(pairs_lines "deal of")
  echo "$deal" | grep -q "deal of $pairs pairs" || fail "not a deal of $pairs pairs: $deal"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # A non-pair: the first cards of pictures 0 and 1; they turn back by themselves.
  click_card "$(cards_of 0 | head -1)" 1
  click_card "$(cards_of 1 | head -1)" 3
  sleep 2
  for p in $(seq 0 $((pairs - 1))); do
    mapfile -t two < <(cards_of "$p")
    [ "${#two[@]}" = 2 ] || fail "picture $p is on ${#two[@]} cards"
    click_card "${two[0]}" 1
    click_card "${two[1]}" '[24]'
    if [ "$p" = 0 ]; then
      import -window root "$shots/pairs_friend_turned_pair.png" || fail "screenshot of a turned pair"
      click_card "${two[0]}" 0   # already face up: ignored
    fi
  done
  wait_for "solved in" 20 || fail "not solved: $(tail -3 "$out")"
  solved=$(pairs_lines "solved in")
  [ "$solved" = "pairs: solved in $((pairs + 1)) turns" ] || fail "turns counted: $solved, made $((pairs + 1))"
  [ "$(outcomes 0)" = 1 ] || fail "ignored clicks: $(outcomes 0), one made"
  sleep 1.5   # the completion window
  import -window root "$shots/pairs_friend_completion.png" || fail "screenshot of the completion window"
  xdotool key Return
  sleep 1
  import -window root "$shots/pairs_friend_solved.png" || fail "screenshot of the solved game"
  game_close "$wid" || fail "the game window did not close"
fi
wait_end "$pid" 30
[ "$rc" = 0 ] || fail "the friend's run ended with $rc: $(tail -5 "$out")"
friend_project "$friend" "Pair Holiday"
setup=$(tr -d '\r' < "$installed/gsetup.ini" 2>/dev/null)
for line in type=2 mem_n=$pairs mem_tail=mem_tail.jpg; do
  echo "$setup" | grep -qx "$line" || fail "installed setup lacks $line"
done
[ "$(ls "$installed" | grep -c '^mem_[0-9]*\.jpg$')" = "$pairs" ] || fail "installed cards: $(ls "$installed")"
friend_finish "$root" "pairs friend"
