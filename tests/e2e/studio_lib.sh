# Sourced by the studio's end-to-end scripts: their own X server, a studio folder, the studio started with
# its probe, its window found, and clicks, keys and screenshots placed in it.
#
#   studio_xvfb "$0" "$@"       re-runs the calling script under xvfb-run (once) and sets up the X session
#   fail TEXT                   counts a failure ($failures) and says why
#   studio_folder DIST          a new studio folder ($studio) holding the build's studio files; $playable is 1
#                               when the launcher and the game cabinet are real, not stand-ins
#   studio_start [FILE...]      starts Crafton in $studio with its probe ($probe), input on descriptor 3
#   studio_window               waits for the window and page 0; sets $wid $wx $wy $ww $wh (false: none)
#   studio_close                the close button, then the end of the program: $rc is its exit code
#   Every wait ends as soon as its event comes; its bound is WAIT_SCALE (wait_end.sh) times the seconds.
#   wait_line LINE [SECONDS]    waits for a line of the probe's output (5 s by default)
#   page_now                    the page the probe reported last
#   wait_page N [SECONDS]       waits until page N is the one shown (5 s by default)
#   click_at X Y                clicks at a point of the window (caption included)
#   shot NAME                   a screenshot of the studio window into $shots
#   other_window TITLE [SECS]   another window with that title (anchored pattern); prints its id
#   shot_window ID NAME         a screenshot of that window with a margin
#   window_gone ID [SECONDS]    waits until the window is no longer shown
#   studio_offer FILE...        a second start that passes files; each must be taken
#   answer_box TITLE WHAT [SHOT]  a box or question that WHAT must bring up, screenshot, answered with Enter
#   studio_save NAME SHOT       the finish page's Save, its name dialog answered with NAME (false: no dialog)
#   studio_export PATH SHOT1 SHOT2  the finish page's Export: the save dialog answered with PATH, then the
#                               box that follows, answered with Enter (false: no dialog)
#   register_studio CONFIG DIR  a registry file in that config home that names DIR as the installed studio
#   studio_finish LABEL         the end of a script: on failures the probe and the studio's errors, exit 1
#   game_close ID               the close button of a game window, tried again until the window is gone
#   friend_test_start DRIVER DIST PICTURE MUSIC SHOTS  a friend's script (given its arguments) under its own X
#                               server: sets $driver $dist $picture $music $shots and a fresh $root
#   author_export ROOT DRIVER DIST PICTURE MUSIC GAME [KIND...]  the author's studio in ROOT/author exports
#                               its project to GAME (the driver's output in ROOT/export.txt)
#   friend_project FRIEND TITLE the friend's run installed the project as TITLE ($installed) and left nothing
#                               in his temporary folder
#   friend_finish ROOT LABEL    the end of a friend's script: on failures the outputs, exit 1; ROOT removed

. "$(dirname "${BASH_SOURCE[0]}")/wait_end.sh"

# The band under the caption starts 29 rows down; pages other than home start 55 rows below that, and a
# page's action buttons stand 401 rows down it, its Back and Next buttons 413.
page_y=$((29 + 55))
action_y=$((page_y + 401 + 20))
next_x=$((610 + 16))
back_x=$((3 + 16))
arrow_y=$((page_y + 413 + 16))
home_x=$((515 + 20))
home_y=$((29 + 7 + 17))
# The home page's kind buttons, by kind number.
kind_x=(82 244 406)
kind_y=$((29 + 311 + 80))

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

studio_xvfb() {
  if [ -z "${STUDIO_E2E_INSIDE:-}" ]; then
    export STUDIO_E2E_INSIDE=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
  export QT_QPA_PLATFORM=xcb CRAFTON_PROBE=1
}

studio_folder() {
  studio=$(mktemp -d)
  cp "$1/Crafton" "$1/Pixolan.dll" "$studio/"
  playable=1
  local file
  for file in loader.dat jp.cab; do   # stand-ins where the launcher or the game cabinet is not built
    if [ -e "$1/$file" ]; then cp "$1/$file" "$studio/"; else echo stub > "$studio/$file"; playable=0; fi
  done
}

# Tenths of a second for a wait of $1 seconds (or $2 when $1 is empty).
wait_ticks() { echo $(( ${1:-$2} * 10 * WAIT_SCALE )); }

studio_start() {
  probe="$studio/probe.txt"
  : > "$probe"
  rm -f "$studio/input"
  mkfifo "$studio/input"
  (cd "$studio" && exec ./Crafton "$@" < "$studio/input" > "$probe" 2> "$studio/stderr.txt") &
  pid=$!
  exec 3> "$studio/input"   # the probe closes the window when this ends
}

studio_window() {
  wid=$(timeout $((30 * WAIT_SCALE)) xdotool search --sync --onlyvisible --name "^Orv Fotoplay\$" 2>/dev/null | head -1)
  [ -n "$wid" ] && wait_line "page 0" 20 || return 1
  local info
  info=$(xwininfo -id "$wid")
  wx=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
  wy=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
  ww=$(echo "$info" | awk '/Width:/ {print $2}')
  wh=$(echo "$info" | awk '/Height:/ {print $2}')
  sleep 0.5
}

studio_close() {
  [ -n "${ww:-}" ] && click_at $((ww - 25 + 8)) $((7 + 8))   # the close button
  wait_end "$pid" 20
  if [ "$rc" = running ]; then
    fail "still running after the close button"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  exec 3>&-
}

wait_line() {
  for _ in $(seq "$(wait_ticks "${2:-}" 5)"); do
    grep -qx "$1" "$probe" && return 0
    sleep 0.1
  done
  return 1
}

page_now() { grep '^page ' "$probe" | tail -1; }

wait_page() {
  for _ in $(seq "$(wait_ticks "${2:-}" 5)"); do
    [ "$(page_now)" = "page $1" ] && return 0
    sleep 0.1
  done
  return 1
}

click_at() { xdotool mousemove $((wx + $1)) $((wy + $2)) sleep 0.2 click 1; sleep 0.5; }

shot() { import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$shots/$1" || fail "screenshot $1"; }

other_window() {
  local found
  for _ in $(seq "$(wait_ticks "${2:-}" 10)"); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$wid" | head -1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

shot_window() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "$((WIDTH + 40))x$((HEIGHT + 40))+$((X - 20))+$((Y - 20))" +repage "$shots/$2" ||
    fail "screenshot $2"
}

window_gone() {
  for _ in $(seq "$(wait_ticks "${2:-}" 10)"); do
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
    sleep 0.1
  done
  return 1
}

studio_offer() {
  (cd "$studio" && ./Crafton "$@") || fail "passing $* failed"
  local file
  for file in "$@"; do
    case $file in /*) ;; *) file="$studio/$file" ;; esac
    wait_line "offered $file taken" 10 || fail "$(basename "$file") was not taken"
  done
}

answer_box() {
  local box
  if box=$(other_window "^$1\$" 10); then
    sleep 0.8
    [ -n "${3:-}" ] && shot_window "$box" "$3"
    xdotool key Return
    window_gone "$box" || fail "the box after $2 did not close on Enter"
  else
    fail "$2 showed no box"
  fi
}

studio_save() {
  click_at $((368 + 30)) $action_y
  local box
  box=$(other_window "^Save\$" 10) || return 1
  sleep 0.8   # painted, buttons included
  shot_window "$box" "$2"
  xdotool key ctrl+a type --delay 20 "$1"
  xdotool key Return
  sleep 1
}

studio_export() {
  click_at $((440 + 30)) $action_y
  local dialog box
  dialog=$(other_window "^Save As\$" 10) || return 1
  sleep 0.5
  shot_window "$dialog" "$2"
  xdotool key ctrl+a type --delay 10 "$1"
  xdotool key Return
  if box=$(other_window "^Orv Fotoplay\$" 30); then
    sleep 0.8
    shot_window "$box" "$3"
    xdotool key Return
  else
    fail "no box after the export"
  fi
  sleep 0.5
}

register_studio() {
  mkdir -p "$1/Kelvane Software"
  printf '[SOFTWARE\\Kelvane Software\\Orv Fotoplay\\Studio]\nexecute=%s\nprojects=%s\n[SOFTWARE\\Kelvane Software\\Orv Fotoplay]\nshowinfo=0\n' \
    "$2/Crafton" "$2/projects" > "$1/Kelvane Software/registry.ini"
}

# A studio folder as the build assembles it in DIST: codec, launcher and every game cabinet built.
make_studio() {   # FOLDER DIST
  mkdir -p "$1/projects"
  cp "$2/Pixolan.dll" "$2/loader.dat" "$2"/*.cab "$1/"
  if [ -e "$2/Crafton" ]; then cp "$2/Crafton" "$1/"; else echo stub > "$1/Crafton"; fi
}

# A friend with a fresh home and a studio of his own under FRIEND runs the exported GAME file in the
# background (pid), its output to OUTPUT.
friend_run() {   # FRIEND DIST GAME OUTPUT
  mkdir -p "$1/home" "$1/tmp" "$1/config" "$1/data" "$1/cache"
  make_studio "$1/studio" "$2"
  register_studio "$1/config" "$1/studio"
  (cd "$1/home" && exec env HOME="$1/home" TMPDIR="$1/tmp/" XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" \
     XDG_CACHE_HOME="$1/cache" "$3" > "$4" 2>&1) &
  pid=$!
}

game_close() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  # On a loaded machine the first click can come before the window takes input.
  for _ in 1 2 3; do
    xdotool mousemove $((X + WIDTH - 25 + 8)) $((Y + 7 + 8)) sleep 0.3 click 1
    for _ in $(seq 100); do
      xwininfo -id "$1" > /dev/null 2>&1 || return 0
      sleep 0.1
    done
  done
  return 1
}

friend_test_start() {   # DRIVER DIST PICTURE MUSIC SCREENSHOT_DIR
  studio_xvfb "$0" "$@"
  unset CRAFTON_PROBE   # the studio's own commands run here, not its window
  driver=$1 dist=$2 picture=$3 music=$4 shots=$5
  mkdir -p "$shots"
  root=$(mktemp -d)
}

author_export() {   # ROOT DRIVER DIST PICTURE MUSIC GAME [KIND...]
  local root=$1 driver=$2 dist=$3 picture=$4 music=$5 game=$6
  shift 6
  make_studio "$root/author" "$dist"
  register_studio "$XDG_CONFIG_HOME" "$root/author"
  mkdir -p "$(dirname "$game")"
  "$driver" export "$root/author" "$picture" "$music" "$game" "$@" > "$root/export.txt" 2>&1 ||
    fail "export: $(cat "$root/export.txt")"
  [ -x "$game" ] || fail "the exported file is not executable"
}

friend_project() {   # FRIEND TITLE
  installed="$1/studio/projects/game_0"
  [ -f "$installed/create.ini" ] || fail "the project was not installed: $(ls -R "$1/studio/projects")"
  [ "$(cat "$installed/@title.txt" 2>/dev/null)" = "$2" ] || fail "installed title: $(cat "$installed/@title.txt" 2>/dev/null)"
  [ -z "$(ls -A "$1/tmp")" ] || fail "left in the friend's temporary folder: $(ls -A "$1/tmp")"
}

friend_finish() {   # ROOT LABEL
  if [ "$failures" -ne 0 ]; then
    cat "$1/export.txt" "$1/friend.txt" 2>/dev/null
    rm -rf "$1"
    exit 1
  fi
  rm -rf "$1"
  echo "$2: all checks passed"
}

studio_finish() {
  if [ "$failures" -ne 0 ]; then
    cat "$probe" "$studio/stderr.txt"
    rm -rf "$studio"
    exit 1
  fi
  rm -rf "$studio"
  echo "$1: all checks passed"
}
