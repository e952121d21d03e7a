// Writes small valid JPEG, BMP and PNG files as starting corpora for the codec's fuzz targets.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/pix.h"

// A file that cannot be opened is skipped without a message, and a short write is not checked, so
// main still returns 0 after either.
static void seed_write(const std::string &path, const void *data, size_t size) {
  FILE *out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
}

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: codec_seeds <corpus folder>\n");
    return 2;
  }
  std::string root = argv[1];
  std::error_code error;
  for (const char *kind : {"jpeg", "bmp", "png"})
    std::filesystem::create_directories(root + "/fuzz_codec_" + kind, error);
  // 13 pixels of 3 bytes give 39-byte colour rows, which are not a multiple of 4 or 8.
  const int w = 13, h = 9;
  std::vector<uint8_t> bgr(size_t(w) * h * 3), grey(size_t(w) * h), rgba(size_t(w) * h * 4);
  // i / 39 is the row number, so each row is shifted by 11 more; for example, i = 39 gives 1443 +
  // 11 = 1454, stored as 174.
  for (size_t i = 0; i < bgr.size(); ++i) bgr[i] = uint8_t(i * 37 + i / 39 * 11);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(i * 5);
  // Every fourth byte is alpha and gets i * 9 (27, 63, ...), so the transparent path in png.cpp
  // runs instead of the opaque shortcut.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i % 4 == 3 ? i * 9 : i * 23);
  // The stride is exactly one packed row, with no alpha plane.
  img_view colour = {w, h, IMG_24BIT, bgr.data(), w * 3, nullptr, 0};
  img_view mono = {w, h, IMG_8BIT, grey.data(), w, nullptr, 0};

  size_t size = 0;
  for (int quality : {50, 95}) {
    uint8_t *jpeg = pix_encode_jpeg(&colour, quality, &size);
    if (jpeg) seed_write(root + "/fuzz_codec_jpeg/colour" + std::to_string(quality) + ".jpg", jpeg, size);
    std::free(jpeg);
  }
  uint8_t *jpeg = pix_encode_jpeg(&mono, 80, &size);
  if (jpeg) seed_write(root + "/fuzz_codec_jpeg/grey.jpg", jpeg, size);
  std::free(jpeg);
  uint8_t *bmp = pix_encode_bmp(&colour, &size);
  if (bmp) seed_write(root + "/fuzz_codec_bmp/colour.bmp", bmp, size);
  std::free(bmp);

  // These PNG seeds come from libpng's simplified writer, not the codec, and cover the grey-to-RGB
  // and premultiplied-alpha paths of the decoder.
  struct {
    const char *name;
    uint32_t format;
    const uint8_t *pixels;
  } pngs[] = {{"rgb.png", PNG_FORMAT_BGR, bgr.data()}, {"grey.png", PNG_FORMAT_GRAY, grey.data()},
              {"rgba.png", PNG_FORMAT_RGBA, rgba.data()}};
  for (const auto &p : pngs) {
    png_image image;
    // The simplified API expects a zeroed png_image apart from version; a stride of 0 below means
    // packed rows, and a failed write goes unreported.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = p.format;
    png_image_write_to_file(&image, (root + "/fuzz_codec_png/" + p.name).c_str(), 0, p.pixels, 0, nullptr);
  }
  return 0;
}
