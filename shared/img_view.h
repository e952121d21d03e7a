// The view record: a rectangle of pixels in an image, the screen or a codec picture (same layout everywhere).
#pragma once

#include <cstdint>

enum {
  IMG_8BIT = 1,        // one intensity or level byte per pixel
  IMG_16BIT = 2,       // 5-5-5 red, green, blue in a 16-bit word
  IMG_24BIT = 3,       // blue, green, red
  IMG_ALPHA = 0x10,    // an 8-bit alpha plane follows; colours are premultiplied
  IMG_SCREEN = 0xFFFE, // request: the screen's bytes per pixel
};

// Field order is part of the codec library's interface; the size follows the pointer width.
struct img_view {
  int32_t w, h;          // pixels from the origin to the right and bottom edges
  int32_t format;        // format code
  uint8_t *pixels;       // first colour byte of the origin pixel
  int32_t stride;        // byte step between rows (negative for the screen)
  uint8_t *alpha;        // first alpha byte of the origin pixel, or null
  int32_t astride;       // byte step between alpha rows
};

inline int img_colour_bpp(int32_t format) { return format & 0x0F; }
inline int img_alpha_bpp(int32_t format) { return (format >> 4) & 0x0F; }
