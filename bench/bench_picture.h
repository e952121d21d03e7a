// A picture for the game benchmarks, made in memory in the game's image format: red across, green down and
// their pattern in blue, so that every row and column differs.
#pragma once

#include <cstdint>

#include "game/resources/img.h"

inline img *bench_picture(int w, int h) {
  img *picture = img_new(w, h, IMG_24BIT);
  int pitch;
  uint8_t *bits = img_bits(picture, &pitch, nullptr, nullptr);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint8_t *p = bits + (long)y * pitch + x * 3;
      p[0] = (uint8_t)x, p[1] = (uint8_t)y, p[2] = (uint8_t)(x ^ y);
    }
  return picture;
}
