// Fuzzes the IMG check: whatever it accepts must be readable through views without leaving the block.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/resources/img.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // An exact-size heap copy, aligned like a loaded block, so that any read past it is caught.
  std::vector<uint8_t> block(data, data + size);
  if (!img_check(block.data(), (long)block.size())) return 0;
  const img *image = (const img *)block.data();
  if (image->width == 0) return 0;  // no pixels to read, however many empty rows it claims
  img_view view;
  img_view_of(image, 0, 0, &view);
  int colour = img_colour_bpp(image->format), alpha = img_alpha_bpp(image->format);
  unsigned sum = 0;
  for (int y = 0; y < view.h; y++)
    for (int x = 0; x < view.w * colour; x++) sum += view.pixels[(long)y * view.stride + x];
  if (view.alpha)
    for (int y = 0; y < view.h; y++)
      for (int x = 0; x < view.w * alpha; x++) sum += view.alpha[(long)y * view.astride + x];
  if (image->height > 0) {
    img_view corner;
    img_view_of(image, image->width - 1, image->height - 1, &corner);
    sum += corner.pixels[0];
    // Conversion reads the whole colour plane of the source by its own stride.
    std::vector<uint8_t> target((size_t)image->width * image->height * 3);
    img_view to = {image->width, image->height, IMG_24BIT, target.data(), image->width * 3, nullptr, 0};
    if (target.size() < (1u << 24)) img_convert(&view, &to);
  }
  volatile unsigned keep = sum;
  (void)keep;
  return 0;
}
