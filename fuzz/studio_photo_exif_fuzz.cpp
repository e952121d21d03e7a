// Fuzz target: the EXIF block of a JPEG read for its orientation, which then turns a small picture; the
// turned picture must hold the same pixels.
#include <cstring>

#include "fuzz/studio_photo_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const int orientation = photo_orientation(data, (long)size);
  if (orientation < 1 || orientation > 8) std::abort();
  img_view *picture = pic_new(5, 3, IMG_24BIT);
  if (!picture) return 0;
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 15; x++) picture->pixels[y * picture->stride + x] = (uint8_t)(y * 5 + x / 3);
  picture = photo_upright(picture, orientation);
  if (!picture || (picture->w != 5 && picture->w != 3) || picture->w * picture->h != 15) std::abort();
  unsigned seen = 0;   // each of the 15 pixels once
  for (int y = 0; y < picture->h; y++)
    for (int x = 0; x < picture->w; x++) seen |= 1u << picture->pixels[y * picture->stride + x * 3];
  if (seen != 0x7FFF) std::abort();
  pic_free(picture);
  return 0;
}
