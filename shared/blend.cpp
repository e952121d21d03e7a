// The blend table and its row kernels: premultiplied compositing and darkening without divisions.
#include "shared/blend.h"

#include <cstring>

// Row a holds what is left of a channel under cover a, so row 0 is the identity and row 255 is all
// zeros; for example a = 128, v = 200 gives 127 * 200 / 255 = 99.6, plus 0.5, truncated to 100.
void blend_table_build(uint8_t *table) {
  for (int a = 0; a < 256; a++)
    for (int v = 0; v < 256; v++)
      table[a * 256 + v] = (uint8_t)((double)(255 - a) * v / 255.0 + 0.5);
}

// Going through memcpy reads four bytes at any alignment, in native byte order; the callers only
// compare the result with all-zero or all-ones words, where byte order does not matter.
static inline uint32_t load32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// With premultiplied input s is at most a, so s plus the rounded (255 - a) * d / 255 stays at most
// 255.
static inline void over_pixel(const uint8_t *table, uint8_t *d, const uint8_t *s, unsigned a) {
  const uint8_t *row = table + (a << 8);
  d[0] = (uint8_t)(s[0] + row[d[0]]);
  d[1] = (uint8_t)(s[1] + row[d[1]]);
  d[2] = (uint8_t)(s[2] + row[d[2]]);
}

void blend_over_row(const uint8_t *table, uint8_t *dst, const uint8_t *src, const uint8_t *alpha, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4, dst += 12, src += 12, alpha += 4) {
    uint32_t a4 = load32(alpha);
    // All four alphas are 255: row 255 is all zeros, so every channel would become s anyway, and
    // copying the twelve bytes gives the same result.
    if (a4 == 0xFFFFFFFFu) {
      std::memcpy(dst, src, 12);
      continue;
    }
    // Fully transparent and premultiplied: adding zero to (255 - 0) * d / 255 = d changes nothing.
    if (a4 == 0 && (load32(src) | load32(src + 4) | load32(src + 8)) == 0) continue;
    over_pixel(table, dst, src, alpha[0]);
    over_pixel(table, dst + 3, src + 3, alpha[1]);
    over_pixel(table, dst + 6, src + 6, alpha[2]);
    over_pixel(table, dst + 9, src + 9, alpha[3]);
  }
  // The last 0 to 3 pixels go one at a time; for example n = 10 gives two groups of four, then two
  // single pixels.
  for (; i < n; i++, dst += 3, src += 3, alpha++) over_pixel(table, dst, src, alpha[0]);
}

void blend_shadow_row(const uint8_t *table, uint8_t *dst, const uint8_t *levels, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4, dst += 12, levels += 4) {
    uint32_t l4 = load32(levels);
    if (l4 == 0) continue;  // level 0 leaves every channel as it is
    for (int k = 0; k < 4; k++) {
      // Level 255 selects the all-zero row and turns the pixel black.
      const uint8_t *row = table + ((unsigned)levels[k] << 8);
      uint8_t *d = dst + 3 * k;
      d[0] = row[d[0]];
      d[1] = row[d[1]];
      d[2] = row[d[2]];
    }
  }
  for (; i < n; i++, dst += 3, levels++) {
    const uint8_t *row = table + ((unsigned)levels[0] << 8);
    dst[0] = row[dst[0]];
    dst[1] = row[dst[1]];
    dst[2] = row[dst[2]];
  }
}
