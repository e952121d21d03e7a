// Camera-like JPEG files for the benchmarks: smooth gradients, a few stripes and fine grain, 4:2:0 at
// quality 90, so that a 4000 x 3000 picture has a photo's size (about 4 MB) and decoding cost.
#pragma once

#include <turbojpeg.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes the picture to path; its size in bytes, or 0 when it could not be encoded or written. seed varies
// the grain, so that pictures made with different seeds have different bytes.
inline long bench_photo_jpeg(const std::string &path, int w, int h, uint32_t seed = 12345) {
  std::vector<unsigned char> pixels((size_t)w * h * 3);
  uint32_t noise = seed;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      noise = noise * 1103515245u + 12345u;
      unsigned char *px = &pixels[((size_t)y * w + x) * 3];
      const int stripe = ((x / 37) ^ (y / 53)) & 1 ? 60 : 0;
      px[0] = (unsigned char)((x * 255 / w + (noise >> 28)) & 0xFF);
      px[1] = (unsigned char)((y * 255 / h + stripe + (noise >> 29)) & 0xFF);
      px[2] = (unsigned char)(((x + y) / 31 * 17 + (noise >> 28)) & 0xFF);
    }
  tjhandle encoder = tjInitCompress();
  unsigned char *jpeg = nullptr;
  unsigned long size = 0;
  const bool encoded =
      encoder && tjCompress2(encoder, pixels.data(), w, 0, h, TJPF_BGR, &jpeg, &size, TJSAMP_420, 90, 0) == 0;
  if (encoder) tjDestroy(encoder);
  long written = 0;
  if (encoded) {
    if (std::FILE *f = std::fopen(path.c_str(), "wb")) {
      if (std::fwrite(jpeg, 1, size, f) == size) written = (long)size;
      if (std::fclose(f) != 0) written = 0;
    }
  }
  tjFree(jpeg);
  return written;
}

// A copy of a JPEG file with a few bytes after its end marker: decoders stop at the marker, so it is the
// same picture, but its digest differs (Pair Match takes it as another card). False when not written.
inline bool bench_photo_variant(const std::string &photo, const std::string &path, int n) {
  std::FILE *in = std::fopen(photo.c_str(), "rb");
  std::FILE *out = in ? std::fopen(path.c_str(), "wb") : nullptr;
  bool ok = out != nullptr;
  char block[1 << 16];
  for (size_t got; ok && in && (got = std::fread(block, 1, sizeof block, in)) > 0;)
    ok = std::fwrite(block, 1, got, out) == got;
  if (ok) ok = std::fprintf(out, "variant %d", n) > 0;
  if (out && std::fclose(out) != 0) ok = false;
  if (in) std::fclose(in);
  return ok;
}
