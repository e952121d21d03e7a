// Inside the codec library: picture records, whole-file reads and the in-memory decoders and encoders.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/img_view.h"

// Limits that keep a lying header from asking for a huge block.
enum {
  PIX_MAX_SIDE = 32768,                    // pixels per side
};
constexpr int64_t PIX_MAX_PIXELS = 256LL * 1024 * 1024;   // pixels per picture
constexpr int64_t PIX_MAX_FILE = 1LL << 30;               // bytes of one input or output file

// A new record of width x height in `format` (1, 3 or 0x13): header, colour plane, alpha plane in
// one block, rows unpadded. Null when the size is out of bounds or memory runs out.
img_view *pix_record_new(int width, int height, int format);
void pix_record_free(img_view *picture);
// 1 when width and height are positive and within the limits above.
int pix_size_ok(int64_t width, int64_t height);

// Whole-file read into a new block (free with std::free); null when missing, empty or too large.
uint8_t *pix_read_file(const char *path, size_t *size);
// Writes the bytes through a temporary file of a unique name beside the target, so a failed write
// leaves an existing target untouched. 1 on success.
int pix_write_file(const char *path, const void *data, size_t size);

// Decoders over bytes in memory; each returns a new record or null for anything malformed.
img_view *pix_decode_jpeg(const uint8_t *data, size_t size);
img_view *pix_decode_bmp(const uint8_t *data, size_t size);
img_view *pix_decode_png(const uint8_t *data, size_t size);
img_view *pix_decode_any(const uint8_t *data, size_t size);   // chosen by the first bytes

// Encoders from any record the caller describes; the result is a new block (free with std::free).
uint8_t *pix_encode_bmp(const img_view *picture, size_t *size);
uint8_t *pix_encode_jpeg(const img_view *picture, int quality, size_t *size);

// 1 when a caller's record can be read: format 1, 2, 3 or 0x13, a size within the limits, pixels set
// and rows that do not overlap (any sign of stride).
int pix_view_readable(const img_view *picture);
// Row y of a readable record as packed blue, green, red (grey replicated, 5-5-5 widened; alpha ignored).
void pix_view_row_bgr(const img_view *picture, int y, uint8_t *bgr);
