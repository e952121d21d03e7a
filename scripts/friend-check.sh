#!/usr/bin/env bash
# A friend with a stock Debian 12 desktop and nothing else: a fresh debootstrap folder gets only the desktop
# baseline the games are built for (GTK 3, PulseAudio's client libraries, X11 and Wayland client libraries,
# fonts, libpng, libjpeg, zlib, libvorbis, the X utilities; installed without Recommends; no Qt, no SDL, no
# xdg-utils), plus a sound server with a null sink as every desktop runs one. As an unprivileged user on a
# private X server, each game file opens its game window without the box that asks for packages, its
# music reaches the sound server, it closes, the launcher tells of the studio, and it ends with 0; the
# Tile Shuffle game is also solved and its Print button must bring up the desktop's print dialog. Screenshots of each game and of the dialog.
# Needs root, network access to the Debian mirror, debootstrap, Xvfb, xdotool, xwininfo, ImageMagick's
# import and python3.
# Usage: friend-check.sh JIGSAW_FILE TILES_FILE PAIRS_FILE [ROOT_FOLDER [SCREENSHOT_FOLDER]]
#   the files: exported games, e.g. from `studio_export_driver export ... [tiles|pairs]` (tests/e2e).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
games=("$(realpath "$1")" "$(realpath "$2")" "$(realpath "$3")")
captions=("Orv Jigsaw Puzzle" "Orv Tile Shuffle" "Orv Pair Match")
root=${4:-/var/tmp/deb12-friend}
shots=$(realpath -m "${5:-build/screenshots}")
display=:${FRIEND_CHECK_DISPLAY:-78}
mkdir -p "$shots"

# The desktop baseline: what every stock Debian 12 desktop (GNOME, KDE Plasma, Xfce) has without Recommends.
BASELINE=(libc6 libgtk-3-0 libx11-6 libxext6 libwayland-client0 libxkbcommon0 libfontconfig1 libfreetype6
  libharfbuzz0b libpulse0 libpng16-16 libjpeg62-turbo zlib1g libvorbis0a x11-utils fonts-dejavu-core)
# The desktop's sound server, with a null sink here, and its client tool to look at the streams.
SOUND=(pulseaudio pulseaudio-utils)
# Never on the friend's machine.
ABSENT=(libqt6core6 libqt6gui6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libturbojpeg0 libfluidsynth3 xdg-utils zenity kdialog)

check=friend-check
. "$here/debroot.sh"
debroot_start xdotool xwininfo import python3

chroot "$root" apt-get update -q >/dev/null
DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -q --no-install-recommends \
  "${BASELINE[@]}" "${SOUND[@]}" >/dev/null || fail "apt could not install the baseline"
for p in "${ABSENT[@]}"; do
  if chroot "$root" dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    fail "$p is installed: not a stock desktop"
  fi
done
chroot "$root" id friend >/dev/null 2>&1 || chroot "$root" useradd -m friend
chroot "$root" su - friend -c 'rm -rf ~/.config ~/.local ~/*.exe; mkdir -p /tmp/friend-run; chmod 700 /tmp/friend-run'
for i in 0 1 2; do
  cp "${games[i]}" "$root/home/friend/Game$i.exe"
  chroot "$root" chown friend "/home/friend/Game$i.exe"
done

debroot_xserver
EXTRA_ENV="XDG_RUNTIME_DIR=/tmp/friend-run"
as_friend 'pulseaudio -n --daemonize=yes --exit-idle-time=-1 --load=module-native-protocol-unix \
  --load="module-null-sink sink_name=desk" --load="module-always-sink" >/tmp/pulse.log 2>&1' ||
  fail "the sound server did not start: $(cat "$root/tmp/pulse.log")"

wait_window() {   # NAME: the id of a visible window of that name on the private display, waiting up to 40 s
  DISPLAY=$display timeout 40 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1
}
game_line() { grep "^tiles: $1 board" "$root/tmp/game1.log" | tail -1; }

for i in 0 1 2; do
  as_friend "cd ~ && ./Game$i.exe -debug 1 >/tmp/game$i.log 2>&1; echo \$? >/tmp/game$i.rc" &
  wid=$(wait_window "^${captions[i]}") || true
  [ -n "$wid" ] || fail "${captions[i]}: no game window: $(cat "$root/tmp/game$i.log")"
  # Nothing but the game on the screen: no box asking for packages came before it.
  for other in $(DISPLAY=$display xdotool search --onlyvisible --name "." 2>/dev/null); do
    [ "$other" = "$wid" ] && continue
    fail "${captions[i]}: another window beside the game: $(DISPLAY=$display xdotool getwindowname "$other")"
  done
  sleep 8   # past the loading box
  DISPLAY=$display import -window root "$shots/friend_check_game$i.png"
  as_friend 'pactl list sink-inputs' > "$root/tmp/streams$i.txt" 2>&1 || true
  grep -q "Sink Input" "$root/tmp/streams$i.txt" ||
    fail "${captions[i]}: no music reached the sound server: $(cat "$root/tmp/game$i.log")"
  if [ "$i" = 1 ]; then
    # Solve the board from the game's own lines, then Print: the desktop's print dialog must show.
    eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$wid")"
    start=$(game_line start)
    read -r bx by tw th < <(echo "$start" | sed -E 's/.* at ([0-9]+) ([0-9]+) tile ([0-9]+) ([0-9]+) .*/\1 \2 \3 \4/')
    while read -r c r; do
      DISPLAY=$display xdotool mousemove $((X + bx + c * tw + tw / 2)) $((Y + 29 + by + r * th + th / 2)) click 1
      sleep 0.25
    done < <(echo "$start" | python3 "$here/../tests/e2e/tiles_solve.py")
    sleep 2
    [ -n "$(game_line solved)" ] || fail "Tile Shuffle was not solved: $(tail -3 "$root/tmp/game1.log")"
    DISPLAY=$display xdotool key Return   # the completion window
    sleep 1
    # Print is the third button of the Controls panel (20, 30 in the room, 18 rows of caption, 24 a button).
    DISPLAY=$display xdotool mousemove $((X + 20 + 30)) $((Y + 29 + 30 + 18 + 24 * 2 + 12)) click 1
    dialog=$(wait_window "^Print\$") || true
    [ -n "$dialog" ] || fail "Print showed no print dialog"
    sleep 2
    DISPLAY=$display import -window root "$shots/friend_check_print.png"
    eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$dialog")"
    DISPLAY=$display xdotool mousemove $((X + WIDTH / 2)) $((Y + 20)) sleep 0.3 key Escape
    sleep 2
  fi
  # The close button, as the friend would end the game.
  eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$wid")"
  for _ in 1 2 3; do
    DISPLAY=$display xdotool mousemove $((X + WIDTH - 25 + 8)) $((Y + 7 + 8)) sleep 0.3 click 1
    sleep 3
    DISPLAY=$display xwininfo -id "$wid" >/dev/null 2>&1 || break
  done
  # Without the studio the launcher tells of it once the game has ended; OK closes the box.
  info=$(wait_window "^Orv Fotoplay\$") || true
  [ -n "$info" ] || fail "${captions[i]}: no word of the studio after the game"
  [ "$i" = 0 ] && DISPLAY=$display import -window root "$shots/friend_check_info.png"
  eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$info")"
  DISPLAY=$display xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) sleep 0.3 key Return
  for _ in $(seq 30); do [ -s "$root/tmp/game$i.rc" ] && break; sleep 1; done
  [ "$(cat "$root/tmp/game$i.rc" 2>/dev/null)" = 0 ] ||
    fail "${captions[i]}: ended with $(cat "$root/tmp/game$i.rc" 2>/dev/null): $(tail -5 "$root/tmp/game$i.log")"
done
echo "friend-check: on Debian 12 with the desktop baseline only, the three games opened, played music," \
     "printed through the desktop's dialog and closed with 0; screenshots friend_check_*.png in $shots"
