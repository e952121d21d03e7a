// IMG files for the build tools: the 36-byte header, planes top row first, colours premultiplied by alpha.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace imgfile {

constexpr uint32_t kMagic = 0x474D49;  // "IMG" and a zero byte, little-endian
constexpr uint32_t kHeaderSize = 36;

inline int colour_bpp(uint32_t format) { return int(format & 0x0F); }
inline int alpha_bpp(uint32_t format) { return int((format >> 4) & 0x0F); }
inline bool valid_format(uint32_t format) {
  return (format & ~0xFFu) == 0 && colour_bpp(format) >= 1 && colour_bpp(format) <= 3 &&
         (alpha_bpp(format) == 0 || alpha_bpp(format) == 1);
}

// Decoded form the tools work with: straight (not premultiplied) RGBA, 8 bits a channel, top row first.
struct Rgba {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // r, g, b, a
};

inline void put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
inline uint32_t get32(const uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Colour multiplied by alpha, rounded to nearest: what the game's compositing expects.
inline uint8_t premultiply(uint8_t c, uint8_t a) { return uint8_t((c * a + 127) / 255); }

// Rounded luminance, the same weights the game uses to turn colour into an 8-bit level.
inline uint8_t luma(uint8_t r, uint8_t g, uint8_t b) {
  return uint8_t(0.299 * r + 0.587 * g + 0.114 * b + 0.5);
}

// Builds the IMG bytes. Without an alpha plane in the format, colours are composited over black
// (the same as premultiplying) so that anti-aliased edges keep their darkening.
// Level images (colour depth 1) take their level from luma, or from alpha when level_from_alpha.
inline std::vector<uint8_t> encode(const Rgba &in, uint32_t format, bool level_from_alpha = false) {
  const int cb = colour_bpp(format), ab = alpha_bpp(format);
  const uint32_t row = uint32_t(in.w) * cb, arow = uint32_t(in.w) * ab;
  const uint32_t alpha_offset = ab ? kHeaderSize + row * uint32_t(in.h) : 0;
  std::vector<uint8_t> out(kHeaderSize + size_t(row + arow) * in.h, 0);
  put32(out, 0, kMagic);
  put32(out, 4, uint32_t(in.w));
  put32(out, 8, uint32_t(in.h));
  put32(out, 12, format);
  put32(out, 16, kHeaderSize);
  put32(out, 20, row);
  put32(out, 24, alpha_offset);
  put32(out, 28, arow);
  put32(out, 32, 0);
  for (int y = 0; y < in.h; ++y) {
    for (int x = 0; x < in.w; ++x) {
      const uint8_t *s = &in.px[(size_t(y) * in.w + x) * 4];
      const uint8_t a = s[3];
      const uint8_t r = premultiply(s[0], a), g = premultiply(s[1], a), b = premultiply(s[2], a);
      uint8_t *d = &out[kHeaderSize + size_t(y) * row + size_t(x) * cb];
      if (cb == 1) {
        d[0] = level_from_alpha ? a : luma(r, g, b);
      } else if (cb == 2) {
        uint16_t v = uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
        d[0] = uint8_t(v);
        d[1] = uint8_t(v >> 8);
      } else {
        d[0] = b;
        d[1] = g;
        d[2] = r;
      }
      if (ab) out[alpha_offset + size_t(y) * arow + x] = a;
    }
  }
  return out;
}

inline bool write_file(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::string temp = path + ".part";
  std::ofstream f(temp, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  f.close();
  if (!f) {
    std::remove(temp.c_str());
    return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

// Reads an IMG back into straight RGBA (colour planes un-premultiplied); false when the header
// does not fit the bytes. Level images come back grey, with their alpha plane if they have one.
inline bool decode(const std::vector<uint8_t> &b, Rgba &out, uint32_t *format_out = nullptr) {
  if (b.size() < kHeaderSize || get32(&b[0]) != kMagic) return false;
  const uint32_t w = get32(&b[4]), h = get32(&b[8]), format = get32(&b[12]);
  const uint32_t off = get32(&b[16]), row = get32(&b[20]), aoff = get32(&b[24]), arow = get32(&b[28]);
  if (!valid_format(format) || w > 65535 || h > 65535) return false;
  const int cb = colour_bpp(format), ab = alpha_bpp(format);
  if (row != w * uint32_t(cb) || arow != w * uint32_t(ab)) return false;
  if (uint64_t(off) + uint64_t(row) * h > b.size()) return false;
  if (ab && uint64_t(aoff) + uint64_t(arow) * h > b.size()) return false;
  out.w = int(w);
  out.h = int(h);
  out.px.assign(size_t(w) * h * 4, 0);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t *s = &b[off + y * row + x * cb];
      uint8_t r, g, bl;
      if (cb == 1) {
        r = g = bl = s[0];
      } else if (cb == 2) {
        uint16_t v = uint16_t(s[0] | s[1] << 8);
        r = uint8_t(((v >> 10) & 31) * 255 / 31);
        g = uint8_t(((v >> 5) & 31) * 255 / 31);
        bl = uint8_t((v & 31) * 255 / 31);
      } else {
        bl = s[0];
        g = s[1];
        r = s[2];
      }
      uint8_t a = ab ? b[aoff + y * arow + x] : 255;
      uint8_t *d = &out.px[(size_t(y) * w + x) * 4];
      auto un = [a](uint8_t c) { return a ? uint8_t(std::min(255, (c * 255 + a / 2) / a)) : uint8_t(0); };
      d[0] = cb == 1 ? r : un(r);
      d[1] = cb == 1 ? g : un(g);
      d[2] = cb == 1 ? bl : un(bl);
      d[3] = a;
    }
  if (format_out) *format_out = format;
  return true;
}

}  // namespace imgfile
