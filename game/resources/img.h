// Image objects: a 36-byte header and the pixel planes in one block, identical to the IMG file format.
#pragma once

#include <cstdint>

#include "shared/img_view.h"

enum {
  IMG_MAGIC = 0x474D49,   // "IMG" and a zero byte, read as a little-endian integer
  IMG_HEAD_SIZE = 36,
  IMG_REQUEST_8BIT = 0xFFFF,  // request accepted by img_new: one byte per pixel
};

// The header; the colour plane (top row first, rows not padded) and the optional alpha plane follow.
struct img {
  uint32_t magic;
  int32_t width;
  int32_t height;
  int32_t format;         // IMG_8BIT, IMG_16BIT, IMG_24BIT, optionally | IMG_ALPHA
  int32_t bits;           // offset of the colour plane from the start of the object: 36
  int32_t pitch;          // colour row size: width * colour bytes per pixel
  int32_t abits;          // offset of the alpha plane, 0 without one
  int32_t apitch;         // alpha row size, 0 without an alpha plane
  int32_t reserved;
};
static_assert(sizeof(img) == IMG_HEAD_SIZE, "the image header is 36 bytes on disk");

// ---- Image objects (owned by their creator) -----------------------------------------------------
// format: a format code, IMG_SCREEN (the screen's bytes per pixel) or IMG_REQUEST_8BIT. Pixels undefined.
img *img_new(int width, int height, int format);
img *img_try_new(int width, int height, int format);   // for worker threads: null when memory is short
void img_free(img *image);                                   // null ignored
void img_size(const img *image, int *width, int *height);
uint8_t *img_bits(const img *image, int *pitch, int *width, int *height);  // colour plane; outputs may be null
void img_view_of(const img *image, int x, int y, img_view *view);  // from (x, y) to the right and bottom edges
void img_screen_view(int x, int y, img_view *view);          // the locked screen from (x, y); no alpha
void img_scale8(img *image, int level);                      // IMG_8BIT only: every pixel * level / 255

// Copies or converts the pixels of `source` into `target` of the same width and height (other sizes and
// unsupported depth pairs leave the target untouched). Alpha planes are neither read nor written.
void img_convert(const img_view *source, const img_view *target);

// ---- Images held by the file cache (image ids) --------------------------------------------------
int img_load(const char *name);            // image id; "jpg" names (any case) decode, others load as IMG
img *img_lock(int id);                     // valid until img_unlock; may be evicted and reloaded otherwise
void img_unlock(int id);
void img_get_size(int id, int *width, int *height);

// A JPEG file outside the pack (the puzzle picture) in the screen's format; null when it cannot be decoded.
img *img_load_jpg_file(const char *path);
// The same for worker threads: null also when memory ran short.
img *img_try_load_jpg_file(const char *path);

// ---- Loaders the file cache calls, and the IMG check they rely on --------------------------------
void *img_jpg_loader(int file_id);         // packed JPEG through the codec and an "okl" temporary file
void *img_file_loader(int file_id);        // packed IMG file used in place, after img_check
// 1 when the header's planes, offsets and row sizes lie inside the `size` bytes of the block.
int img_check(const void *block, long size);
