// Fuzz target: WebP files offered as pictures (from the web, so from anyone), decoded by the studio.
#include "fuzz/studio_photo_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return photo_fuzz_check(photo_decode_webp(data, (long)size), size);
}
