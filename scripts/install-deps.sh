#!/usr/bin/env bash
# Installs the build, test and run dependencies with apt-get; does nothing when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  qt6-base-dev libqt6gui6 libqt6opengl6-dev
  libsdl2-dev libsdl2-mixer-dev timgm6mb-soundfont
  libturbojpeg0-dev libjpeg62-turbo-dev
  libpng-dev
  libmspack-dev gcab cabextract
  fonts-dejavu-core
  xdg-utils desktop-file-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils imagemagick xdotool debootstrap
  clang libclang-rt-14-dev
  libgtk-3-dev libpulse-dev libstb-dev libvorbis-dev libfluidsynth-dev
  libexif-dev libwebp-dev libheif-dev libheif-examples webp
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
