// The screen buffer's rows as the toolkits show them.
#include "platform/surface_rows.h"

// Copies a rectangle of the bottom-up 24-bit buffer into a top-down 32-bit picture, reading
// destination row y from stored row height - 1 - y (height 480: row 0 reads row 479), packing
// blue, green, red bytes with alpha 0xFF.
void surface_rows_to_xrgb(const uint8_t *rows, long row_size, int height, uint8_t *dst, long dst_stride, int left,
                          int top, int right, int bottom) {
  for (int y = top; y < bottom; y++) {
    const uint8_t *src = rows + (long)(height - 1 - y) * row_size + left * 3;
    uint32_t *out = reinterpret_cast<uint32_t *>(dst + (long)y * dst_stride) + left;
    for (int x = left; x < right; x++, src += 3)
      *out++ = 0xFF000000u | (uint32_t)src[2] << 16 | (uint32_t)src[1] << 8 | src[0];
  }
}
