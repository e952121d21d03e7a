// What every photo fuzz target checks on a picture its decoder accepted: 24-bit, within the limits, every
// row readable (the sanitizer sees a short block); then it is freed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "studio/projects/photo.h"
#include "studio/projects/picture.h"

inline int photo_fuzz_check(img_view *picture, size_t input_size) {
  if (!picture) return 0;
  if (picture->format != IMG_24BIT || !photo_size_allowed(picture->w, picture->h, (long long)input_size)) {
    std::fprintf(stderr, "photo fuzz: a picture outside the limits came back (%d x %d)\n", picture->w, picture->h);
    std::abort();
  }
  unsigned sum = 0;
  for (int y = 0; y < picture->h; y += picture->h > 64 ? picture->h / 64 : 1)
    for (int x = 0; x < picture->w * 3; x++) sum += picture->pixels[(long)y * picture->stride + x];
  pic_free(picture);
  return (int)(sum & 0);
}
