#!/usr/bin/env bash
# Installs the suite's .deb on a clean Debian 12 (a fresh debootstrap folder), starts the installed studio
# as a new user on a private X server, then lets that user run a game file made by the studio: the game
# must open its window and the project must land in the user's projects folder.
# Needs root, network access to the Debian mirror, debootstrap, Xvfb, xdotool and ImageMagick's import.
# Usage: deb-check.sh DEB GAME_FILE [ROOT_FOLDER [SCREENSHOT_FOLDER]]
#   GAME_FILE: an exported game, e.g. from `studio_export_driver export` (tests/e2e).
set -euo pipefail
deb=$(realpath "$1")
game=$(realpath "$2")
root=${3:-/var/tmp/deb12-check}
shots=$(realpath -m "${4:-build/screenshots}")
display=:${DEB_CHECK_DISPLAY:-77}
mkdir -p "$shots"

fail() { echo "deb-check: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || fail "run as root (debootstrap and chroot)"
for tool in debootstrap Xvfb xdotool import; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

if [ ! -x "$root/usr/bin/apt-get" ]; then
  echo "deb-check: debootstrap bookworm into $root"
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
fi

mounted=()
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" 2>/dev/null || true; done
}
trap 'stop_all; cleanup' EXIT
bind() { mkdir -p "$root$1"; mount --bind "$1" "$root$1"; mounted+=("$root$1"); }
bind /proc
bind /dev

cp "$deb" "$root/tmp/suite.deb"
chroot "$root" apt-get update -q >/dev/null
chroot "$root" apt-get install -y -q /tmp/suite.deb >/dev/null || fail "apt could not install the package"
chroot "$root" id friend >/dev/null 2>&1 || chroot "$root" useradd -m friend
chroot "$root" su - friend -c 'rm -rf ~/.config ~/.local'
cp "$game" "$root/home/friend/Game.exe"
chroot "$root" chown friend /home/friend/Game.exe

Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb_pid=$!
sleep 2
bind /tmp/.X11-unix
stop_all() {   # ends every program still running inside the root folder (and nothing outside it)
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$(realpath "$root")" ] && kill "${p#/proc/}" 2>/dev/null
  done
  sleep 1
}
as_friend() { chroot "$root" su - friend -c "export DISPLAY=$display; $1"; }

wait_window() {   # NAME: waits up to 30 s for a window of that name on the private display
  for _ in $(seq 60); do
    DISPLAY=$display xdotool search --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.5
  done
  return 1
}

as_friend 'Crafton >/tmp/crafton.log 2>&1 &'
wait_window "Orv Fotoplay" || fail "the installed studio showed no window"
sleep 2
import -display "$display" -window root "$shots/deb_check_studio.png"
stop_all

as_friend 'cd ~ && ./Game.exe >/tmp/game.log 2>&1 &'
wait_window "Orv Jigsaw Puzzle" || fail "the game file showed no game window"
sleep 8   # past the loading box, to the scattered pieces
import -display "$display" -window root "$shots/deb_check_game.png"
stop_all

project="$root/home/friend/.local/share/Orv Fotoplay/projects/game_0"
[ -f "$project/create.ini" ] && [ -f "$project/image.jpg" ] || fail "the game was not added to the friend's projects"
echo "deb-check: installed on Debian 12, studio and game windows shown, game_0 installed;" \
     "screenshots deb_check_studio.png and deb_check_game.png in $shots"
