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
# JPEG files with an EXIF block holding one IFD entry, Orientation (0x0112) = o, in both byte orders.
convert "$work/plain.png" -quality 50 "$work/plain.jpg" 2>/dev/null || exit 0
for o in 1 2 3 4 5 6 7 8; do
  { printf '\xff\xd8\xff\xe1\x00\x22Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08\x00\x01'
    printf "\\x01\\x12\\x00\\x03\\x00\\x00\\x00\\x01\\x00\\x0$o\\x00\\x00\\x00\\x00\\x00\\x00"
    tail -c +3 "$work/plain.jpg"; } > "$corpus/fuzz_studio_photo_exif/motorola$o.jpg"
  { printf '\xff\xd8\xff\xe1\x00\x22Exif\x00\x00II\x2a\x00\x08\x00\x00\x00\x01\x00'
    printf "\\x12\\x01\\x03\\x00\\x01\\x00\\x00\\x00\\x0$o\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
    tail -c +3 "$work/plain.jpg"; } > "$corpus/fuzz_studio_photo_exif/intel$o.jpg"
done
exit 0
