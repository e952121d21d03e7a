// The blend table and its row kernels: exact rounding, the four-pixel fast paths and their remainders.
#include "shared/blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "game/resources/blend.h"

namespace {

TEST(BlendTable, EntriesAreTheRoundedShareLeftUnderTheCover) {
  std::vector<uint8_t> table(BLEND_TABLE_SIZE);
  blend_table_build(table.data());
  for (int a = 0; a < 256; a++)
    for (int v = 0; v < 256; v++)
      ASSERT_EQ(table[a * 256 + v], (int)std::floor((255.0 - a) * v / 255.0 + 0.5)) << a << " " << v;
  EXPECT_EQ(table[0 * 256 + 200], 200);  // no cover keeps the channel
  EXPECT_EQ(table[255 * 256 + 200], 0);  // full cover removes it
  EXPECT_EQ(table[128 * 256 + 255], 127);
  // The game's copy is the same table.
  EXPECT_EQ(0, std::memcmp(blend_table(), table.data(), BLEND_TABLE_SIZE));
}

// Rows of every width from 0 to 13 cover whole groups of four and each remainder; alpha values are drawn
// from a mix of 0, 255 and anything so that every fast path and the general path run.
TEST(BlendRows, OverAndShadowMatchThePerPixelFormula) {
  std::vector<uint8_t> table(BLEND_TABLE_SIZE);
  blend_table_build(table.data());
  std::mt19937 rng(7);
  for (int width = 0; width <= 13; width++) {
    for (int round = 0; round < 40; round++) {
      std::vector<uint8_t> dst(width * 3), src(width * 3), alpha(width), levels(width);
      int kind = round % 4;
      for (int i = 0; i < width; i++) {
        int a = kind == 0 ? 255 : kind == 1 ? 0 : kind == 2 ? (int)(rng() % 2) * 255 : (int)(rng() % 256);
        alpha[i] = (uint8_t)a;
        levels[i] = (uint8_t)(kind == 1 ? 0 : rng() % 256);
        for (int c = 0; c < 3; c++) {
          dst[i * 3 + c] = (uint8_t)(rng() % 256);
          src[i * 3 + c] = (uint8_t)(a ? rng() % (a + 1) : 0);  // premultiplied: never above alpha
        }
      }
      std::vector<uint8_t> over = dst, shade = dst;
      blend_over_row(table.data(), over.data(), src.data(), alpha.data(), width);
      blend_shadow_row(table.data(), shade.data(), levels.data(), width);
      for (int i = 0; i < width * 3; i++) {
        int a = alpha[i / 3], l = levels[i / 3];
        ASSERT_EQ(over[i], src[i] + (int)std::floor((255.0 - a) * dst[i] / 255.0 + 0.5)) << width << " " << i;
        ASSERT_EQ(shade[i], (int)std::floor((255.0 - l) * dst[i] / 255.0 + 0.5)) << width << " " << i;
      }
    }
  }
}

}  // namespace
