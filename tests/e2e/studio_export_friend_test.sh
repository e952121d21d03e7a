#!/usr/bin/env bash
# The whole road of a game under its own X server. The author's studio makes a jigsaw project (picture,
# difficulty 3, style 5, turning, music, completion text), saves it and exports it; a friend with a studio
# of his own runs the exported file from a fresh home: the game window shows, closing it ends the run, the
# project lands in the friend's projects folder and lists there, and nothing is left in the temporary
# folder. Then the author test-plays the project: the game runs, nothing is installed, nothing is left.
# Usage: studio_export_friend_test.sh DRIVER DIST_DIR PICTURE MUSIC SCREENSHOT_DIR
set -u
driver=$1
dist=$2
picture=$3
music=$4
shots=$5

. "$(dirname "$0")/studio_lib.sh"
studio_xvfb "$0" "$@"
unset CRAFTON_PROBE   # the studio's own commands run here, not its window
mkdir -p "$shots"
root=$(mktemp -d)

# Waits for the game window, screenshots it after its loading box, and closes it by its close button.
play_game() {   # SCREENSHOT
  local wid
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^Orv Jigsaw Puzzle *\$" 2>/dev/null | head -1)
  if [ -z "$wid" ]; then
    fail "no game window for $1"
    return 1
  fi
  sleep 7   # the loading box stays 4 s, then the scattered pieces
  import -window root "$shots/$1" || fail "screenshot $1"
  game_close "$wid" || fail "the game window did not close for $1"
}

# ---- The author: save and export --------------------------------------------------------------------------
author="$root/author"
make_studio "$author" "$dist"
register_studio "$XDG_CONFIG_HOME" "$author"
game="$root/out/My Holiday.exe"
mkdir -p "$root/out"
"$driver" export "$author" "$picture" "$music" "$game" > "$root/export.txt" 2>&1 || fail "export: $(cat "$root/export.txt")"
grep -qx "saved game_0" "$root/export.txt" || fail "the project was not saved"
[ -x "$game" ] || fail "the exported file is not executable"
ls "$author/projects" | grep -v '^game_0$' | grep -q . && fail "scratch folders left: $(ls -A "$author/projects")"

# ---- The friend: a fresh home with a studio of his own -------------------------------------------------------
friend="$root/friend"
friend_run "$friend" "$dist" "$game" "$root/friend.txt"
play_game studio_export_friend_game.png
wait_end "$pid" 30
[ "$rc" = 0 ] || fail "the friend's run ended with $rc: $(cat "$root/friend.txt")"
installed="$friend/studio/projects/game_0"
[ -f "$installed/create.ini" ] || fail "the project was not installed: $(ls -R "$friend/studio/projects")"
[ "$(cat "$installed/@title.txt" 2>/dev/null)" = "My Holiday" ] || fail "installed title: $(cat "$installed/@title.txt" 2>/dev/null)"
grep -q '^jp_curve=5' "$installed/gsetup.ini" 2>/dev/null || fail "installed setup file lacks style 5"
grep -q '^jp_rotate=1' "$installed/gsetup.ini" 2>/dev/null || fail "installed setup file lacks turning"
[ -z "$(ls -A "$friend/tmp")" ] || fail "left in the friend's temporary folder: $(ls -A "$friend/tmp")"
listed=$(env HOME="$friend/home" TMPDIR="$friend/tmp/" XDG_CONFIG_HOME="$friend/config" XDG_DATA_HOME="$friend/data" \
         "$driver" list "$friend/studio")
[ "$listed" = "My Holiday" ] || fail "the friend's studio lists: $listed"

# ---- The author: test play ("NI": nothing installed) ----------------------------------------------------------
before=$(ls "$author/projects")
"$driver" play "$author" "$picture" "$music" "$shots/studio_export_test_play_progress.png" > "$root/play.txt" 2>&1 &
pid=$!
play_game studio_export_test_play_game.png
wait_end "$pid" 60
[ "$rc" = 0 ] || fail "test play ended with $rc: $(cat "$root/play.txt")"
grep -qx "play ended 0" "$root/play.txt" || fail "test play did not end: $(cat "$root/play.txt")"
[ "$(ls "$author/projects")" = "$before" ] || fail "test play changed the projects: $(ls "$author/projects")"
leftover=$(ls -A "${TMPDIR:-/tmp}" | grep -E '^(ksorv|ksf|orv|kso)' || true)
[ -z "$leftover" ] || fail "left in the temporary folder: $leftover"

if [ "$failures" -ne 0 ]; then
  cat "$root/export.txt" "$root/friend.txt" "$root/play.txt" 2>/dev/null
  rm -rf "$root"
  exit 1
fi
rm -rf "$root"
echo "studio export: all checks passed"
