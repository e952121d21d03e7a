#!/usr/bin/env bash
# Makes a game folder from the sample picture and starts the jigsaw game in it.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
dist="$build/dist"
for f in game.exe data.pck Pixolan.dll; do
  if [ ! -e "$dist/$f" ]; then
    echo "demo: $dist/$f is not built yet; the game cannot start" >&2
    exit 1
  fi
done
demo="$build/demo"
rm -rf "$demo"; mkdir -p "$demo"
cp "$dist/game.exe" "$dist/data.pck" "$dist/Pixolan.dll" "$demo/"
cp "$root/assets/sample/sample.jpg" "$demo/image.jpg"
cat > "$demo/gsetup.ini" <<'INI'
[MAIN]
type=0
name=Demo Puzzle
image=image.jpg
jp_diff=3
jp_curve=5
jp_rotate=1
INI
if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "demo: no display; run it on a desktop or under xvfb-run" >&2
  exit 1
fi
cd "$demo" && exec ./game.exe
