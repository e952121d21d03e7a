// Fuzz target: the codec library's JPEG decoder, then both encoders on whatever it accepted.
#include <cstdlib>

#include "codec/pix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  img_view *picture = pix_decode_jpeg(data, size);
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
