// The screen buffer's rows as the toolkits show them, shared by the backends (platform/qt, platform/gtk).
#pragma once

#include <cstdint>

// Columns left..right-1 of rows top..bottom-1 of a bottom-up 24-bit bitmap (blue, green, red; `height`
// rows of row_size bytes) into the same place of a top-down 32-bit picture (0xFFRRGGBB, dst_stride bytes
// a row). The rectangle must lie inside both.
void surface_rows_to_xrgb(const uint8_t *rows, long row_size, int height, uint8_t *dst, long dst_stride, int left,
                          int top, int right, int bottom);
