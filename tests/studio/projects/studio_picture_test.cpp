// The picture toolkit: picture layout, fill, blur against the plain formula, shadow, tint, tiles, edges.
#include "studio/projects/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Owns a picture for the length of one scope and frees it with pic_free. at() finds a pixel's
// first byte from the row stride and the format's bytes per pixel.
struct Owned {
  img_view *p;
  explicit Owned(img_view *picture) : p(picture) {}
  ~Owned() { pic_free(p); }
  uint8_t *at(int x, int y) { return p->pixels + (long)y * p->stride + (long)x * img_colour_bpp(p->format); }
};

TEST(Picture, LayoutOfNewPicturesAndViews) {
  // Rows are padded to a multiple of four bytes: 5 x 3 bytes becomes 16, 4 x 3 stays 12, and 5
  // grey bytes become 8. The alpha plane is padded the same way.
  const struct { int w, h, format, stride, astride; } cases[] = {
      {5, 3, IMG_24BIT, 16, 0}, {4, 2, IMG_24BIT, 12, 0}, {5, 3, IMG_8BIT, 8, 0}, {5, 3, IMG_24BIT | IMG_ALPHA, 16, 8}};
  for (auto c : cases) {
    Owned o(pic_new(c.w, c.h, c.format));
    ASSERT_NE(o.p, nullptr);
    EXPECT_EQ(o.p->stride, c.stride);
    EXPECT_EQ(o.p->astride, c.astride);
    // The pixel rows start right after the img_view header in the same block. The alpha plane
    // follows the stride * h colour bytes.
    EXPECT_EQ(o.p->pixels, (uint8_t *)(o.p + 1));
    EXPECT_EQ(o.p->alpha, c.astride ? o.p->pixels + c.stride * c.h : nullptr);
    // A view at (2, 1) reaches to the bottom right corner and shares the owner's pixel and alpha
    // memory.
    img_view v = pic_view(o.p, 2, 1);
    EXPECT_EQ(v.w, c.w - 2);
    EXPECT_EQ(v.h, c.h - 1);
    EXPECT_EQ(v.pixels, o.p->pixels + c.stride + 2 * img_colour_bpp(c.format));
    if (c.astride) {
      EXPECT_EQ(v.alpha, o.p->alpha + c.astride + 2);
    }
  }
  // A zero side, the 16-bit format and a size too large to allocate each return no picture.
  EXPECT_EQ(pic_new(0, 5, IMG_24BIT), nullptr);
  EXPECT_EQ(pic_new(5, 5, IMG_16BIT), nullptr);
  EXPECT_EQ(pic_new(1 << 30, 1 << 30, IMG_24BIT), nullptr);
}

TEST(Picture, FillPremultipliesIntoAlphaPictures) {
  Owned plain(pic_new(3, 2, IMG_24BIT)), grey(pic_new(3, 2, IMG_8BIT)), with(pic_new(3, 2, IMG_24BIT | IMG_ALPHA));
  // Colours are 0xAARRGGBB and are stored as blue, green, red bytes. A picture without alpha
  // ignores the alpha byte.
  pic_fill(plain.p, 0x80FF6432);
  EXPECT_EQ(plain.at(2, 1)[0], 0x32);
  EXPECT_EQ(plain.at(2, 1)[1], 0x64);
  EXPECT_EQ(plain.at(2, 1)[2], 0xFF);
  // A grey picture takes the lowest byte, 0x56.
  pic_fill(grey.p, 0x00123456);
  EXPECT_EQ(grey.at(2, 1)[0], 0x56);
  pic_fill(with.p, 0x80FF64FF);   // alpha 128: 255 -> 128, 100 -> 50
  EXPECT_EQ(with.at(1, 1)[0], 128);
  EXPECT_EQ(with.at(1, 1)[1], 50);
  EXPECT_EQ(with.at(1, 1)[2], 128);
  EXPECT_EQ(with.p->alpha[with.p->astride + 1], 128);
}

// The blur exactly as written: 2r taps k(-r) .. k(r - 1), edges clamped, columns then rows.
void reference_blur(std::vector<int> &v, int w, int h, double sigma) {
  // The radius r = ceil(sqrt(ln 255 * 2 sigma^2)). For sigma 10 that is ceil(sqrt(5.54 * 200)) =
  // ceil(33.3) = 34, the value pic_blur(nullptr, 10.0) reports.
  double d = 2 * sigma * sigma;
  int r = (int)std::ceil(std::sqrt(std::log(255.0) * d));
  std::vector<int> k(2 * r);
  int total = 0;
  // The centre tap is exactly 255 and the others are rounded, so total is the true sum of the
  // weights. Dividing by it with rounding keeps a flat area unchanged.
  for (int j = -r; j < r; j++) total += k[j + r] = j == 0 ? 255 : (int)(255 * std::exp(-(double)j * j / d) + 0.5);
  auto pass = [&](int lines, int length, auto index) {
    std::vector<int> line(length);
    for (int l = 0; l < lines; l++) {
      for (int i = 0; i < length; i++) line[i] = v[index(l, i)];
      for (int i = 0; i < length; i++) {
        long sum = 0;
        for (int j = -r; j < r; j++) sum += (long)k[j + r] * line[std::min(std::max(i + j, 0), length - 1)];
        v[index(l, i)] = (int)((sum + total / 2) / total);
      }
    }
  };
  // Columns are blurred first and rows second. The checks compare for exact equality, so the order
  // matters because of the intermediate rounding.
  pass(w, h, [&](int x, int y) { return y * w + x; });
  pass(h, w, [&](int y, int x) { return y * w + x; });
}

TEST(Picture, BlurRadiusAndAgreementWithThePlainFormula) {
  // With no picture, pic_blur only reports the radius. A sigma of 0 gives radius 0.
  EXPECT_EQ(pic_blur(nullptr, 10.0), 34);
  EXPECT_EQ(pic_blur(nullptr, 0.0), 0);
  const struct { int w, h; double sigma; int pattern; } cases[] = {
      {40, 30, 2.0, 0}, {40, 30, 10.0, 1}, {7, 90, 3.5, 0}, {1, 1, 10.0, 0}, {60, 50, 10.0, 2}};
  for (auto c : cases) {
    Owned o(pic_new(c.w, c.h, IMG_8BIT));
    std::vector<int> expected((size_t)c.w * c.h);
    // Reseeding per case makes the noise the same on every run. The picture and the expected
    // values are filled from the same draw.
    std::srand(11);
    for (int y = 0; y < c.h; y++)
      for (int x = 0; x < c.w; x++) {
        int v = c.pattern == 0 ? std::rand() & 255                                      // noise: many runs
                : c.pattern == 1 ? (x > 10 && x < 30 && y > 5 && y < 25 ? 114 : 0)      // the shadow mask
                                 : (x / 7 % 2) * 200 + (y > 20) * 40;                   // stripes
        *o.at(x, y) = (uint8_t)v;
        expected[(size_t)y * c.w + x] = v;
      }
    pic_blur(o.p, c.sigma);
    reference_blur(expected, c.w, c.h, c.sigma);
    for (int y = 0; y < c.h; y++)
      for (int x = 0; x < c.w; x++) ASSERT_EQ(*o.at(x, y), expected[(size_t)y * c.w + x]) << c.w << " " << x << "," << y;
  }
}

TEST(Picture, ShadowTintAndOver) {
  Owned target(pic_new(7, 3, IMG_24BIT)), mask(pic_new(7, 3, IMG_8BIT));
  pic_fill(target.p, 0x00F3F3F3);
  pic_fill(mask.p, 114);
  *mask.at(6, 2) = 0;
  *mask.at(5, 2) = 255;
  pic_shadow(target.p, mask.p);
  // 243 * (255 - 114) / 255 = 134.4, which gives 134.
  EXPECT_EQ(target.at(0, 0)[1], 134);   // 243 under 114
  EXPECT_EQ(target.at(6, 2)[0], 243);   // 0 leaves it
  EXPECT_EQ(target.at(5, 2)[2], 0);     // 255 makes it black

  // The box is larger than the 16 x 16 tile in both directions, so the checks at x 15 and 16 and
  // at y 18 fall across tile boundaries.
  Owned box(pic_new(21, 19, IMG_24BIT));   // wider and taller than the 16 x 16 tint tile
  pic_fill(box.p, 0x00F3F3F3);
  ASSERT_EQ(pic_tint(box.p, 0x8064FFFF), 1);
  for (int y : {0, 18})
    for (int x : {0, 15, 16, 20}) {
      // With alpha 128, red is (243 * 127 + 100 * 128) / 255 = 171.2, which gives 171. Green and
      // blue are (243 * 127 + 255 * 128) / 255 = 249.0.
      EXPECT_EQ(box.at(x, y)[2], 171);
      EXPECT_EQ(box.at(x, y)[1], 249);
      EXPECT_EQ(box.at(x, y)[0], 249);
    }
}

TEST(Picture, TileVisitsClippedPositions) {
  // The callback is a captureless lambda passed as a function pointer, so it can record only
  // through a static.
  static std::vector<std::vector<int>> seen;
  seen.clear();
  Owned target(pic_new(10, 7, IMG_24BIT)), tile(pic_new(4, 3, IMG_24BIT));
  pic_tile(target.p, tile.p, [](const img_view *t, const img_view *piece) {
    seen.push_back({t->w, t->h, piece->w, piece->h});
  });
  // Positions go row by row at x 0, 4, 8 and y 0, 3, 6. The first view is the target from that
  // position to its bottom right. The piece is the tile clipped to it: 2 wide in the last column
  // and 1 high in the last row.
  const std::vector<std::vector<int>> expected = {{10, 7, 4, 3}, {6, 7, 4, 3}, {2, 7, 2, 3}, {10, 4, 4, 3}, {6, 4, 4, 3},
                                                  {2, 4, 2, 3},  {10, 1, 4, 1}, {6, 1, 4, 1}, {2, 1, 2, 1}};
  EXPECT_EQ(seen, expected);
}

TEST(Picture, EdgeShadingFactorsAndCornerOrder) {
  // A positive factor lifts the value toward 255 by 50/127 of the remaining gap. A negative one
  // scales it down by 103/128. Zero leaves it unchanged.
  EXPECT_EQ(pic_shade_value(100, 0.4), ((127 - 50) * 100 + 255 * 50) / 127);
  EXPECT_EQ(pic_shade_value(100, -0.2), (103 * 100) / 128);
  EXPECT_EQ(pic_shade_value(100, 0.0), 100);
  Owned o(pic_new(5, 4, IMG_24BIT));
  pic_fill(o.p, 0x00646464);
  // The rectangle covers columns 1 to 3 and rows 0 to 3. Its left and top edges are lightened and
  // its right and bottom edges darkened. Corners take the column shade first, then the row shade.
  pic_shade_edges(o.p, 1, 0, 3, 4, 0.4, -0.2);
  const int light = pic_shade_value(100, 0.4), dark = pic_shade_value(100, -0.2);
  EXPECT_EQ(o.at(0, 1)[0], 100);                                  // outside the rectangle
  EXPECT_EQ(o.at(2, 1)[0], 100);                                  // inside, not an edge
  EXPECT_EQ(o.at(1, 1)[0], light);
  EXPECT_EQ(o.at(3, 2)[1], dark);
  EXPECT_EQ(o.at(1, 0)[2], pic_shade_value(light, 0.4));         // top left: light twice
  EXPECT_EQ(o.at(3, 0)[0], pic_shade_value(dark, 0.4));          // top right: dark, then light
  EXPECT_EQ(o.at(1, 3)[0], pic_shade_value(light, -0.2));        // bottom left: light, then dark
  EXPECT_EQ(o.at(3, 3)[0], pic_shade_value(dark, -0.2));         // bottom right: dark twice
  // A rectangle far past every side must only shade what lies inside the picture.
  pic_shade_edges(o.p, -5, -5, 100, 100, 0.4, -0.2);              // clipped, no overrun
}

TEST(Picture, ResampleTakesGreyIntoColourAndUsesTheAllocator) {
  // It is static so that the captureless allocator lambdas can count the blocks still live.
  static int live;
  pic_set_allocator([](long size) -> void * { live++; return std::malloc((size_t)size); },
                    [](void *block) { live--; std::free(block); }, nullptr);
  {
    Owned grey(pic_new(4, 1, IMG_8BIT)), out(pic_new(2, 1, IMG_24BIT));
    const uint8_t values[] = {0, 100, 200, 40};
    for (int x = 0; x < 4; x++) *grey.at(x, 0) = values[x];
    ASSERT_EQ(pic_resample(out.p, grey.p), 1);
    // Grey is copied into all three colour channels, so blue and red agree.
    EXPECT_EQ(out.at(0, 0)[0], 50);
    EXPECT_EQ(out.at(0, 0)[2], 50);
    EXPECT_EQ(out.at(1, 0)[1], 135);
  }
  // Every block that pic_new took through the counting allocator has been returned once the Owned
  // pictures go out of scope.
  EXPECT_EQ(live, 0);
  pic_set_allocator(nullptr, nullptr, nullptr);
}

}  // namespace
