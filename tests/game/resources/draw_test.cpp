// Pixel operations: copy and composite, shadow, tint, mix, fill, the blur against a plain reference, and the
// screen drawing calls that write only inside dirty cells.
#include "game/resources/draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/clip.h"
#include "tests/game/resources/pack_writer.h"

using namespace testpack;

namespace {

// A view over a plain buffer (and an optional alpha buffer).
img_view view_of(std::vector<uint8_t> &pixels, int w, int h, int format, std::vector<uint8_t> *alpha = nullptr) {
  img_view v{};
  v.w = w;
  v.h = h;
  v.format = format;
  v.pixels = pixels.data();
  v.stride = w * img_colour_bpp(format);
  if (alpha) {
    v.alpha = alpha->data();
    v.astride = w;
  }
  return v;
}

int rounded_share(int a, int v) { return (int)std::floor((255.0 - a) * v / 255.0 + 0.5); }

TEST(ViewCopy, CompositesPremultipliedPixelsOverTheDestination) {
  // Seven pixels: one group of four and a remainder of three; alpha 0, 255 and in between.
  const uint8_t alphas[7] = {0, 255, 128, 255, 255, 0, 64};
  std::vector<uint8_t> src(21), alpha(alphas, alphas + 7), dst(21);
  for (int i = 0; i < 21; i++) {
    dst[i] = (uint8_t)(40 + 9 * i);
    src[i] = (uint8_t)(alphas[i / 3] * (i % 3 + 1) / 4);
  }
  std::vector<uint8_t> before = dst;
  img_view s = view_of(src, 7, 1, IMG_24BIT | IMG_ALPHA, &alpha), d = view_of(dst, 7, 1, IMG_24BIT);
  img_view_copy(&d, &s);
  for (int i = 0; i < 21; i++) {
    int a = alphas[i / 3];
    EXPECT_EQ(dst[i], src[i] + rounded_share(a, before[i])) << i;
    if (a == 0) {
      EXPECT_EQ(dst[i], before[i]) << i;  // transparent: unchanged
    }
    if (a == 255) {
      EXPECT_EQ(dst[i], src[i]) << i;  // opaque: replaced
    }
  }
}

TEST(ViewCopy, CopiesSameFormatsAndIgnoresOtherPairs) {
  std::vector<uint8_t> src8 = {1, 2, 3, 4, 5, 6}, dst8(12, 0);
  img_view s8 = view_of(src8, 3, 2, IMG_8BIT), d8 = view_of(dst8, 4, 3, IMG_8BIT);
  img_view_copy(&d8, &s8);
  EXPECT_EQ(dst8, (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0, 0}));

  // 8-bit onto 24-bit is not a supported pair: nothing changes.
  std::vector<uint8_t> dst24(18, 9);
  img_view d24 = view_of(dst24, 3, 2, IMG_24BIT);
  img_view_copy(&d24, &s8);
  EXPECT_EQ(dst24, std::vector<uint8_t>(18, 9));

  // A source larger than the destination is cut to it instead of writing past it.
  std::vector<uint8_t> big(5 * 4, 7), small(2 * 2, 0);
  img_view sb = view_of(big, 5, 4, IMG_8BIT), ds = view_of(small, 2, 2, IMG_8BIT);
  img_view_copy(&ds, &sb);
  EXPECT_EQ(small, std::vector<uint8_t>(4, 7));
}

TEST(ViewTint, LevelFullTakesAChannelFromZeroToOneBelowTheColour) {
  std::vector<uint8_t> level(1, 255);
  img_view l = view_of(level, 1, 1, IMG_8BIT);
  for (int k = 1; k <= 255; k++) {
    std::vector<uint8_t> px = {0, 0, 0};
    img_view d = view_of(px, 1, 1, IMG_24BIT);
    img_view_tint(&d, (k << 16) | (k << 8) | k, &l);
    ASSERT_EQ(px, (std::vector<uint8_t>{(uint8_t)(k - 1), (uint8_t)(k - 1), (uint8_t)(k - 1)})) << k;
  }
}

TEST(ViewTint, RoundsDownLevelZeroSkipsAndBlackDarkens) {
  // Two pixels: level 0 untouched, level 100 moves toward the colour, rounding toward minus infinity.
  std::vector<uint8_t> levels = {0, 100}, px = {200, 10, 50, 200, 10, 50};
  img_view l = view_of(levels, 2, 1, IMG_8BIT), d = view_of(px, 2, 1, IMG_24BIT);
  img_view_tint(&d, 0x102030, &l);  // red 0x10, green 0x20, blue 0x30
  EXPECT_EQ(px[0], 200);
  EXPECT_EQ(px[3], 140);  // blue falls by 59.375, rounded down to 60
  EXPECT_EQ(px[4], 10 + ((0x20 - 10) * 100 >> 8));
  EXPECT_EQ(px[5], 50 + ((0x10 - 50) * 100 >> 8));

  // Colour 0 is the shadow: channel * (255 - level) / 255 rounded.
  std::vector<uint8_t> dark = {200, 10, 50, 200, 10, 50};
  img_view dd = view_of(dark, 2, 1, IMG_24BIT);
  img_view_tint(&dd, 0, &l);
  EXPECT_EQ(dark, (std::vector<uint8_t>{200, 10, 50, (uint8_t)rounded_share(100, 200), (uint8_t)rounded_share(100, 10),
                                        (uint8_t)rounded_share(100, 50)}));

  // A destination smaller than the levels, or not 24-bit, is left alone.
  std::vector<uint8_t> one = {1, 2, 3};
  img_view d1 = view_of(one, 1, 1, IMG_24BIT);
  img_view_tint(&d1, 0xFFFFFF, &l);
  img_view_shadow(&d1, &l);
  EXPECT_EQ(one, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(ViewMix, MovesEachChannelTowardTheSecondThroughTheMask) {
  std::vector<uint8_t> mask = {0, 128, 255}, dst = {10, 20, 30, 10, 20, 30, 10, 20, 30},
                       second = {250, 0, 30, 250, 0, 30, 250, 0, 30};
  img_view m = view_of(mask, 3, 1, IMG_8BIT), d = view_of(dst, 3, 1, IMG_24BIT), e = view_of(second, 3, 1, IMG_24BIT);
  img_view_mix(&d, &e, &m);
  EXPECT_EQ(dst, (std::vector<uint8_t>{10, 20, 30, 130, 10, 30, 249, 0, 30}));
}

TEST(ViewFill, PremultipliesWhenThereIsAnAlphaPlane) {
  std::vector<uint8_t> px(6), alpha(2);
  img_view v = view_of(px, 2, 1, IMG_24BIT | IMG_ALPHA, &alpha);
  img_view_fill(&v, 0x80FF4020);  // A 128, red 255, green 64, blue 32
  EXPECT_EQ(px, (std::vector<uint8_t>{16, 32, 128, 16, 32, 128}));
  EXPECT_EQ(alpha, (std::vector<uint8_t>{128, 128}));

  std::vector<uint8_t> plain(6), grey(3);
  img_view p = view_of(plain, 2, 1, IMG_24BIT), g = view_of(grey, 3, 1, IMG_8BIT);
  img_view_fill(&p, 0x00FF4020);  // no alpha plane: the colour as it is
  img_view_fill(&g, 0x00FF4020);  // 8-bit: the blue byte
  EXPECT_EQ(plain, (std::vector<uint8_t>{32, 64, 255, 32, 64, 255}));
  EXPECT_EQ(grey, (std::vector<uint8_t>{32, 32, 32}));
}

// ---- Blur -----------------------------------------------------------------------------------------------

TEST(Blur, KernelsForTheTwoShadowSigmas) {
  int kernel[64];
  ASSERT_EQ(img_blur_kernel(2.0, kernel, 64), 7);
  EXPECT_EQ(std::vector<int>(kernel, kernel + 15),
            (std::vector<int>{0, 2, 11, 34, 82, 154, 225, 255, 225, 154, 82, 34, 11, 2, 0}));
  EXPECT_EQ(img_blur_radius(2.0), 7);
  EXPECT_EQ(img_blur_radius(5.0), 17);
  ASSERT_EQ(img_blur_kernel(5.0, kernel, 64), 17);
  EXPECT_EQ(kernel[17], 255);
  EXPECT_EQ(kernel[0], kernel[34]);
  EXPECT_EQ(img_blur_radius(0.0), 0);  // 2R + 1 < 3: no kernel
}

// Step by step as the blur is defined: per channel, columns then rows, window offsets -R..R-1, ends repeated,
// integer sum divided and truncated.
void reference_blur(std::vector<uint8_t> &px, int w, int h, int bpp, double sigma) {
  int kernel[128];
  int r = img_blur_kernel(sigma, kernel, 128);
  if (!r) return;
  int divisor = 0;
  for (int j = 0; j < 2 * r; j++) divisor += kernel[j];
  auto filter = [&](std::vector<int> line) {
    int n = (int)line.size();
    std::vector<int> out(n);
    for (int k = 0; k < n; k++) {
      int sum = 0;
      for (int j = 0; j < 2 * r; j++) {
        int p = k - r + j;
        sum += kernel[j] * line[p < 0 ? 0 : p >= n ? n - 1 : p];
      }
      out[k] = sum / divisor;
    }
    return out;
  };
  for (int c = 0; c < bpp; c++) {
    for (int x = 0; x < w; x++) {
      std::vector<int> line(h);
      for (int y = 0; y < h; y++) line[y] = px[(y * w + x) * bpp + c];
      line = filter(line);
      for (int y = 0; y < h; y++) px[(y * w + x) * bpp + c] = (uint8_t)line[y];
    }
    for (int y = 0; y < h; y++) {
      std::vector<int> line(w);
      for (int x = 0; x < w; x++) line[x] = px[(y * w + x) * bpp + c];
      line = filter(line);
      for (int x = 0; x < w; x++) px[(y * w + x) * bpp + c] = (uint8_t)line[x];
    }
  }
}

TEST(Blur, MatchesThePlainDefinitionOnFlatBlockyAndNoisyPictures) {
  struct Case {
    int w, h, format;
    double sigma;
    int pattern;  // 0 blocks with long runs, 1 noise, 2 a single bright dot, 3 short lines
  } cases[] = {
      {40, 30, IMG_8BIT, 2.0, 0},  {40, 30, IMG_8BIT, 5.0, 1},           {33, 21, IMG_24BIT, 2.0, 1},
      {50, 44, IMG_8BIT, 5.0, 2},  {29, 31, IMG_24BIT | IMG_ALPHA, 5.0, 0}, {5, 3, IMG_8BIT, 5.0, 1},
      {70, 9, IMG_8BIT, 2.0, 3},
  };
  std::mt19937 rng(11);
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " format " << c.format << " sigma " << c.sigma);
    int bpp = img_colour_bpp(c.format);
    std::vector<uint8_t> src(c.w * c.h * bpp), alpha(c.w * c.h, 77), dst(src.size()), dst_alpha(alpha.size(), 5);
    for (int y = 0; y < c.h; y++)
      for (int x = 0; x < c.w; x++)
        for (int k = 0; k < bpp; k++) {
          uint8_t &v = src[(y * c.w + x) * bpp + k];
          switch (c.pattern) {
            case 0: v = (uint8_t)(((x / 8 + y / 6) % 3) * 100 + k); break;
            case 1: v = (uint8_t)(rng() % 256); break;
            case 2: v = (x == c.w / 2 && y == c.h / 2) ? 255 : 0; break;
            default: v = (uint8_t)((x / 2 + y) % 2 ? 200 : 10); break;
          }
        }
    bool has_alpha = c.format & IMG_ALPHA;
    std::vector<uint8_t> opaque(alpha.size(), 255);
    img_view s = view_of(src, c.w, c.h, c.format, has_alpha ? &alpha : nullptr);
    img_view d = view_of(dst, c.w, c.h, c.format & 0x0F, nullptr);
    if (has_alpha) {
      // Onto a destination with its own alpha plane: colours copied over, that alpha left alone.
      d = view_of(dst, c.w, c.h, c.format, &dst_alpha);
      s = view_of(src, c.w, c.h, c.format, &opaque);
    }
    img_blur_set_sigma(c.sigma);
    img_view_blur(&d, &s);
    std::vector<uint8_t> expected = src;
    reference_blur(expected, c.w, c.h, bpp, c.sigma);
    ASSERT_EQ(dst, expected);
    if (has_alpha) {
      EXPECT_EQ(dst_alpha, std::vector<uint8_t>(alpha.size(), 5));
    }
  }
}

TEST(Blur, WithoutAKernelOnlyCopies) {
  std::vector<uint8_t> src = {0, 255, 0, 255}, dst(4);
  img_view s = view_of(src, 4, 1, IMG_8BIT), d = view_of(dst, 4, 1, IMG_8BIT);
  img_blur_set_sigma(0.0);
  img_view_blur(&d, &s);
  EXPECT_EQ(dst, src);
}

// ---- Screen drawing -------------------------------------------------------------------------------------

// A 96 x 64 screen with 32-pixel cells (3 x 2), locked as in a frame; the grid starts clean.
class ScreenDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    io_fatal_set_hook(throwing_hook);
    ASSERT_TRUE(io_video_create(96, 64, 24));
    clip_init(96, 64);
    io_video_begin_paint();
    clip_flush();
    std::memset(screen.buf + (long)(screen.height - 1) * screen.pitch, 0, (size_t)-screen.pitch * screen.height);
  }
  void TearDown() override {
    if (screen.buf) io_video_end_paint();
    clip_done();
    io_video_close();
    io_fatal_set_hook(nullptr);
  }
  static const uint8_t *pixel(int x, int y) { return screen.buf + (long)y * screen.pitch + x * 3; }
  static int changed_pixels() {
    int n = 0;
    for (int y = 0; y < screen.height; y++)
      for (int x = 0; x < screen.width; x++) n += pixel(x, y)[0] || pixel(x, y)[1] || pixel(x, y)[2];
    return n;
  }
  static img *solid(int w, int h, int format, uint32_t colour) {
    img *image = img_new(w, h, format);
    img_fill(image, colour);
    return image;
  }
};

TEST_F(ScreenDrawing, NothingMarkedWritesNoPixel) {
  img *image = solid(96, 64, IMG_24BIT, 0xFFFFFF);
  img *levels = solid(96, 64, IMG_8BIT, 0xFF);
  img_draw(image, 0, 0);
  img_draw_tinted(levels, 0, 0, 0xFF0000, 0, 0, 96, 64);
  img_draw_shadow(levels, 0, 0);
  EXPECT_EQ(changed_pixels(), 0);
  img_free(levels);
  img_free(image);
}

TEST_F(ScreenDrawing, DrawsOnlyInsideDirtyCellsAndTheDestination) {
  img *image = solid(40, 40, IMG_24BIT, 0x102030);
  clip_mark(40, 40, 1, 1);     // cell (1, 1): pixels 32..63 both ways
  img_draw(image, 20, 20);     // covers 20..59
  EXPECT_EQ(changed_pixels(), 28 * 28);  // 32..59 both ways
  EXPECT_EQ(pixel(32, 32)[0], 0x30);
  EXPECT_EQ(pixel(32, 32)[2], 0x10);
  EXPECT_EQ(pixel(31, 40)[0], 0);
  EXPECT_EQ(pixel(60, 40)[0], 0);
  img_free(image);
}

TEST_F(ScreenDrawing, SourceRectangleIsMappedAndKeptInsideTheImage) {
  img *image = img_new(4, 4, IMG_24BIT);
  for (int i = 0; i < 48; i++) ((uint8_t *)image + 36)[i] = (uint8_t)(i + 1);
  clip_mark(0, 0, 96, 64);
  img_draw(image, 10, 10, 1, 2, 10, 10);  // only 3 x 2 pixels of the image lie in that rectangle
  EXPECT_EQ(changed_pixels(), 6);
  EXPECT_EQ(pixel(10, 10)[0], 2 * 12 + 3 + 1);  // source (1, 2)
  EXPECT_EQ(pixel(12, 11)[0], 3 * 12 + 9 + 1);  // source (3, 3)
  img_draw(image, 50, 50, -2, 0, 3, 1);         // a negative source x moves the destination along
  EXPECT_EQ(pixel(52, 50)[0], 1);
  EXPECT_EQ(pixel(51, 50)[0], 0);
  img_free(image);
}

TEST_F(ScreenDrawing, CompositesAlphaImagesAndTintsAndShades) {
  clip_mark(0, 0, 96, 64);
  img *half = solid(2, 1, IMG_24BIT | IMG_ALPHA, 0xFF000000);  // opaque black
  img *white = solid(3, 1, IMG_24BIT, 0xFFFFFF);
  img_draw(white, 0, 0);
  img_view hv;
  img_view_of(half, 0, 0, &hv);
  hv.alpha[1] = 0;  // second pixel transparent (colour 0, premultiplied)
  img_draw(half, 0, 0);
  EXPECT_EQ(pixel(0, 0)[0], 0);
  EXPECT_EQ(pixel(1, 0)[0], 255);

  img *levels = solid(1, 1, IMG_8BIT, 0xFF);
  img_draw_tinted(levels, 2, 0, 0x0000FF, 0, 0, 1, 1);  // white toward blue at level 255
  EXPECT_EQ(pixel(2, 0)[0], 255 + ((255 - 255) * 255 >> 8));
  EXPECT_EQ(pixel(2, 0)[2], 255 + ((0 - 255) * 255 >> 8));
  img_draw_shadow(levels, 1, 0);
  EXPECT_EQ(pixel(1, 0)[0], 0);
  img_free(levels);
  img_free(white);
  img_free(half);
}

TEST_F(ScreenDrawing, WrongFormatsAreFatal) {
  img *grey = img_new(2, 2, IMG_8BIT), *colour = img_new(2, 2, IMG_24BIT | IMG_ALPHA);
  EXPECT_EQ(fatal_text([&] { img_draw(grey, 0, 0); }), "img_draw: jine rozliseni nez screen");
  EXPECT_EQ(fatal_text([&] { img_draw_shadow(colour, 0, 0); }), "img_draw_shadow: stin by mel byt IMG_8BIT");
  EXPECT_EQ(fatal_text([&] { img_draw_tinted(colour, 0, 0, 0xFF, 0, 0, 2, 2); }),
            "img_draw_tinted: tint image is not 8-bit");
  img_free(colour);
  img_free(grey);
}

TEST(ImageConveniences, CopyPartFillRectAndCopyBlur) {
  img *dst = img_new(4, 3, IMG_8BIT), *src = img_new(3, 3, IMG_8BIT);
  img_fill(dst, 0);
  for (int i = 0; i < 9; i++) ((uint8_t *)src + 36)[i] = (uint8_t)(i + 1);
  img_copy_part(dst, src, 2, 1, 1, 1, 5, 5);  // cut at both images' edges: 2 x 2
  const uint8_t *d = (uint8_t *)dst + 36;
  EXPECT_EQ(std::vector<uint8_t>(d, d + 12), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 5, 6, 0, 0, 8, 9}));
  img_fill_rect(dst, -1, -1, 2, 2, 0x000007);
  EXPECT_EQ(d[0], 7);
  EXPECT_EQ(d[1], 0);
  img_fill(src, 0x000040);
  img_blur_set_sigma(2.0);
  img_copy_blur(dst, src);  // a flat picture stays flat
  EXPECT_EQ(d[0], 0x40);
  EXPECT_EQ(d[4], 0x40);
  EXPECT_EQ(d[3], 0);       // outside the source's width
  img_free(src);
  img_free(dst);
}

}  // namespace
