// The studio's side of the image codec library "Pixolan.dll": loaded by name, pictures in and out.
//
// Usage: pic_codec_open() once at start-up (the shell shows its own box when it fails, naming
// pic_codec_error()); then pic_load_file / pic_load_fitted give toolkit pictures, pic_save_jpg and
// pic_save_bmp write them. Every call fails cleanly (null or 0) while the library is not loaded.
#pragma once

#include <string>

#include "shared/img_view.h"

int pic_codec_open(void);           // 1 when the library and its five exports were found
void pic_codec_close(void);
int pic_codec_ready(void);
const char *pic_codec_error(void);  // why the last open failed ("" when none)
// Tests: another library file (a full path or a bare name); null restores "Pixolan.dll".
void pic_codec_set_library_name(const char *name);

// Decodes a JPEG, BMP, PNG, WebP or HEIC/HEIF file (told by content) into a new toolkit picture, always
// 24-bit without alpha: grey becomes 24-bit, transparency is composed over white, and a JPEG is turned
// upright as its EXIF orientation says. Null on any failure.
img_view *pic_load_file(const char *path);
// The EXIF orientation (1 to 8) of a JPEG file, 1 when it has none; 0 when the file is no JPEG or unreadable.
int pic_jpeg_orientation(const char *path);
// The same picture fitted into the box (fit_inside with the enlarge flag) and resampled to that size.
// full_w and full_h, when given, get the picture's own (upright) size.
img_view *pic_load_fitted(const char *path, int box_w, int box_h, int enlarge, int *full_w = nullptr,
                          int *full_h = nullptr);
// The same size and look as pic_load_fitted (upright), quicker for thumbnails of large JPEG files: the JPEG is
// decoded at the smallest of its reduced scales (1/2, 1/4, 1/8 ...) that still covers twice the fitted
// size, and that is resampled. Other files, and JPEG files the reduced decoding refuses, go the pic_load_fitted way.
img_view *pic_load_reduced(const char *path, int box_w, int box_h, int enlarge, int *full_w = nullptr,
                           int *full_h = nullptr);
// A JPEG file of this size or more is left to the codec library in one piece (no camera writes one).
static const long PIC_REDUCED_JPEG_MAX_BYTES = 64L << 20;
// What bounds a reduced JPEG decoding and what size it covers; each caller's rules differ only in these.
struct JpegReducing {
  int enlarge;                     // fit_inside's enlarge flag for the fitted size
  int cover;                       // the decoded size covers this many times the fitted size
  long long max_pixels_per_byte;   // a header claiming more pixels per byte of file is refused (0: no bound)
  int max_side;                    // a wider or taller picture is refused (0: no bound)
  long long max_pixels;            // a picture of more pixels is refused (0: no bound)
  bool limit_scans;                // a progressive file of absurdly many scans is refused
  bool trim_edges;                 // a rounded-up last column or row is left out, keeping the proportions
  bool only_larger;                // only a picture larger than the box, fitted to at least 1 x 1, and
                                   // decoded below full size
};
// JPEG bytes decoded at the smallest of the decoder's scales (1/8 ... 2/1) whose size still covers
// `how.cover` times the picture fitted into the box. *fit_w, *fit_h get the fitted size, *full_w, *full_h the
// picture's own (when its header was taken). Null for CMYK, a header beyond the bounds, any failure or
// warning: the caller then takes the codec library's way, so the rules on damaged files stay in one place.
img_view *pic_decode_jpeg_reduced(const std::string &bytes, int box_w, int box_h, const JpegReducing &how, int *fit_w,
                                  int *fit_h, int *full_w, int *full_h);
// Decodes JPEG bytes held in memory (no temporary file). Null on failure.
img_view *pic_load_jpeg_memory(const void *bytes, long size);
int pic_save_jpg(const img_view *picture, const char *path, int quality);   // 1 when written
int pic_save_bmp(const img_view *picture, const char *path);                // 1 when written
