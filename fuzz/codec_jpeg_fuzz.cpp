// Fuzz target: the codec library's JPEG decoder, then both encoders on whatever it accepted.
#include "fuzz/codec_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return codec_fuzz_reencode(pix_decode_jpeg(data, size));
}
