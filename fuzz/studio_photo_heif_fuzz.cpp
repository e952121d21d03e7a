// Fuzz target: HEIC/HEIF files offered as pictures (phones write them), decoded by the studio.
#include "fuzz/studio_photo_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return photo_fuzz_check(photo_decode_heif(data, (long)size), size);
}
