// Pictures as phones and the web hand them out: the EXIF orientation of a JPEG, WebP and HEIC/HEIF.
//
// Usage: photo_kind_of(first bytes) tells the decoder; photo_decode_webp / photo_decode_heif give a new
// 24-bit toolkit picture with any alpha composed over white; photo_orientation reads a JPEG's EXIF
// orientation and photo_upright turns a decoded picture so that it shows as the camera meant.
// Every decoder keeps to the codec library's limits, so a lying header is refused before memory is taken.
#pragma once

#include <cstdint>

#include "shared/img_view.h"

enum PhotoKind { PHOTO_OTHER, PHOTO_JPEG, PHOTO_WEBP, PHOTO_HEIF };
// The codec library's limits: pixels per byte of file, pixels per side and per picture.
inline constexpr long long PHOTO_PIXELS_PER_BYTE = 2048;
inline constexpr int PHOTO_MAX_SIDE = 32768;
inline constexpr long long PHOTO_MAX_PIXELS = 256LL * 1024 * 1024;
inline constexpr long PHOTO_MAX_FILE_BYTES = 1L << 30;   // a file this large or larger is refused
// Bytes to read from the start of a file to tell its kind, and to find a JPEG's EXIF block (APP1 holds
// at most 64 KiB and comes before the picture data).
enum { PHOTO_HEAD_BYTES = 16, PHOTO_EXIF_BYTES = 160 * 1024 };

// The kind told by content (extensions lie): JPEG, WebP (RIFF....WEBP) or a HEIF brand (ftyp heic, heix,
// heim, heis, hevc, hevx, mif1, msf1).
int photo_kind_of(const void *head, long size);
// 1 when w x h is within the limits above for a file of this many bytes.
int photo_size_allowed(long long w, long long h, long long file_bytes);

// The EXIF orientation (1 to 8) of JPEG bytes (the whole file or its first PHOTO_EXIF_BYTES); 1 when
// there is none or it is out of range.
int photo_orientation(const void *bytes, long size);
// Orientations 5 to 8 swap width and height.
inline int photo_turns_sideways(int orientation) { return orientation >= 5 && orientation <= 8; }
// The picture (8- or 24-bit, no alpha) turned and mirrored as the orientation says, as a new picture; the
// old one is freed. Orientation 1 or out of range returns the picture itself. Null when memory runs out.
img_view *photo_upright(img_view *picture, int orientation);

// Decoders of whole files held in memory; null for anything they cannot read or the limits refuse.
img_view *photo_decode_webp(const void *bytes, long size);
img_view *photo_decode_heif(const void *bytes, long size);
// The upright size of a picture file without decoding its pixels (JPEG, PNG, BMP, WebP, HEIF). 1 when known.
int photo_file_size(const char *path, int *w, int *h);
