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

check=deb-check
. "$(dirname "$0")/debroot.sh"
debroot_start xdotool import

cp "$deb" "$root/tmp/suite.deb"
chroot "$root" apt-get update -q >/dev/null
chroot "$root" apt-get install -y -q /tmp/suite.deb >/dev/null || fail "apt could not install the package"
chroot "$root" id friend >/dev/null 2>&1 || chroot "$root" useradd -m friend
chroot "$root" su - friend -c 'rm -rf ~/.config ~/.local'
cp "$game" "$root/home/friend/Game.exe"
chroot "$root" chown friend /home/friend/Game.exe

debroot_xserver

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
