// Background and image effects: recolouring, the row gradient, and the ghost's half-strength picture.
#include <gtest/gtest.h>

#include <cstring>

#include "game/kernel/video.h"
#include "game/common/background.h"
#include "game/resources/draw.h"

namespace {

img *solid(int w, int h, uint8_t b, uint8_t g, uint8_t r) {
  img *image = img_new(w, h, IMG_24BIT);
  img_fill(image, (uint32_t)(r << 16 | g << 8 | b));
  return image;
}

const uint8_t *pixel(const img *image, int x, int y) {
  int pitch = 0;
  return img_bits(image, &pitch, nullptr, nullptr) + (long)y * pitch + 3 * x;
}

TEST(BackgroundRecolour, GreyTakesTheBackdropHueAtItsDarkenedLuma) {
  img *image = solid(3, 2, 128, 128, 128);
  img_view view;
  img_view_of(image, 0, 0, &view);
  bg_recolour(&view, &view, BG_HUE, BG_LIGHTNESS, BG_SATURATION);
  // Luma 128 darkened by 91/128 to 91, hue 225 at 74 percent: blue 158, green 57, red 23.
  const uint8_t *p = pixel(image, 2, 1);
  EXPECT_EQ(p[0], 158);
  EXPECT_EQ(p[1], 57);
  EXPECT_EQ(p[2], 23);
  img_free(image);
}

TEST(BackgroundRecolour, SameLumaSameColourAndLighteningBrightens) {
  img *a = solid(1, 1, 0, 218, 0);     // green 218: luma 128 like grey 128
  img *b = solid(1, 1, 128, 128, 128);
  img *c = solid(1, 1, 128, 128, 128);
  img_view va, vb, vc;
  img_view_of(a, 0, 0, &va);
  img_view_of(b, 0, 0, &vb);
  img_view_of(c, 0, 0, &vc);
  bg_recolour(&va, &va, BG_HUE, BG_LIGHTNESS, BG_SATURATION);
  bg_recolour(&vb, &vb, BG_HUE, BG_LIGHTNESS, BG_SATURATION);
  bg_recolour(&vc, &vc, BG_HUE, 50, BG_SATURATION);
  EXPECT_EQ(std::memcmp(pixel(a, 0, 0), pixel(b, 0, 0), 3), 0);
  EXPECT_GT(pixel(c, 0, 0)[0], pixel(b, 0, 0)[0]);
  // Saturation 0 gives grey: all three bytes equal.
  bg_recolour(&vc, &vb, 100, 0, 0);
  EXPECT_EQ(pixel(c, 0, 0)[0], pixel(c, 0, 0)[1]);
  EXPECT_EQ(pixel(c, 0, 0)[1], pixel(c, 0, 0)[2]);
  img_free(a);
  img_free(b);
  img_free(c);
}

TEST(BackgroundGradient, ExponentPerRowTruncated) {
  EXPECT_EQ(bg_gradient_byte(128, 2.0), 64);
  EXPECT_EQ(bg_gradient_byte(33, 1.0), 32);    // the truncation loses one
  EXPECT_EQ(bg_gradient_byte(128, 1.0), 128);
  EXPECT_EQ(bg_gradient_byte(255, 2.0), 255);
  EXPECT_EQ(bg_gradient_byte(0, 0.5), 0);

  img *strip = solid(2, 100, 128, 128, 128);
  bg_gradient(strip, 2.0, 1.0);
  EXPECT_EQ(pixel(strip, 1, 0)[2], 64);        // the top row darkened
  EXPECT_EQ(pixel(strip, 0, 50)[0], bg_gradient_byte(128, 1.5));
  EXPECT_GE(pixel(strip, 0, 99)[1], 127);      // the last rows nearly as they were
  img_free(strip);
}

TEST(BackgroundGhost, PictureCentredAtHalfStrength) {
  const io_screen saved = screen;
  screen.width = 40;
  screen.height = 30;
  screen.bpp = 24;
  screen.bytespp = 3;
  img *picture = solid(20, 20, 200, 1, 255);
  // No strip built: the ghost's backdrop is black, so each byte becomes (s * 128) >> 8.
  bg_build_ghost(picture, 5, 5, 10, 8);
  const img *ghost = bg_ghost();
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(ghost->width, 40);
  EXPECT_EQ(ghost->height, 30);
  const uint8_t *inside = pixel(ghost, 15, 11);   // the rectangle sits at ((40 - 10) / 2, (30 - 8) / 2)
  EXPECT_EQ(inside[0], 100);
  EXPECT_EQ(inside[1], 0);
  EXPECT_EQ(inside[2], 127);
  EXPECT_EQ(pixel(ghost, 24, 18)[0], 100);
  EXPECT_EQ(pixel(ghost, 25, 11)[0], 0);          // just right of it
  EXPECT_EQ(pixel(ghost, 15, 19)[0], 0);          // just below it
  // A rectangle reaching past the picture is cut to it.
  bg_build_ghost(picture, 15, 15, 50, 50);
  EXPECT_EQ(pixel(bg_ghost(), 20, 15)[0], 100);
  bg_free_ghost();
  EXPECT_EQ(bg_ghost(), nullptr);
  img_free(picture);
  screen = saved;
}

}  // namespace
