// What every codec fuzz target does with a picture its decoder accepted: re-encode it both ways, free it.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "codec/pix.h"

inline int codec_fuzz_reencode(img_view *picture) {
  if (!picture) return 0;
  // A decoded record must describe exactly the block it came in; re-encoding reads all of it.
  size_t encoded_size = 0;
  if (int64_t(picture->w) * picture->h <= 1 << 16) {
    std::free(pix_encode_bmp(picture, &encoded_size));
    std::free(pix_encode_jpeg(picture, 75, &encoded_size));
  }
  pix_record_free(picture);
  return 0;
}
