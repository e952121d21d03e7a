#!/usr/bin/env bash
# Seeds for the photo fuzz targets, made with Debian's tools (nothing downloaded): WebP and HEIC files of a
# small generated picture, with and without alpha, and JPEG files with each EXIF orientation.
# Usage: studio_photo_seeds.sh <corpus folder>; a missing tool leaves its seeds out.
set -u
corpus=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$corpus/fuzz_studio_photo_webp" "$corpus/fuzz_studio_photo_heif" "$corpus/fuzz_studio_photo_exif"
convert -size 48x32 gradient:red-blue "$work/plain.png" 2>/dev/null || exit 0
convert "$work/plain.png" -alpha set -channel A -fx 'i/w' "$work/alpha.png" 2>/dev/null
if command -v cwebp >/dev/null; then
  cwebp -quiet -q 80 "$work/plain.png" -o "$corpus/fuzz_studio_photo_webp/lossy.webp"
  cwebp -quiet -lossless "$work/plain.png" -o "$corpus/fuzz_studio_photo_webp/lossless.webp"
  [ -f "$work/alpha.png" ] && cwebp -quiet -q 80 "$work/alpha.png" -o "$corpus/fuzz_studio_photo_webp/alpha.webp"
fi
if command -v heif-enc >/dev/null; then
  heif-enc -q 50 "$work/plain.png" -o "$corpus/fuzz_studio_photo_heif/plain.heic" >/dev/null
  [ -f "$work/alpha.png" ] && heif-enc -q 50 "$work/alpha.png" -o "$corpus/fuzz_studio_photo_heif/alpha.heic" >/dev/null
fi
for o in top-left top-right bottom-right bottom-left left-top right-top right-bottom left-bottom; do
  convert "$work/plain.png" -orient "$o" -quality 50 "$corpus/fuzz_studio_photo_exif/$o.jpg" 2>/dev/null
done
exit 0
