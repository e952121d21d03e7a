// The resampler: contribution lists, worked examples, agreement with a plain column-by-column pass, fit_inside.
#include "shared/resample.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Rows are padded to a multiple of 4 bytes: 5 pixels of 3 bytes give 15, rounded up to a stride of
// 16.
struct Picture {
  int w, h, b, stride;
  std::vector<uint8_t> bytes;
  Picture(int w_, int h_, int b_) : w(w_), h(h_), b(b_), stride((w_ * b_ + 3) & ~3), bytes((size_t)stride * h_, 0) {}
  // The view points into bytes and does not copy them, so it is valid only while the Picture lives
  // unresized.
  img_view view() { return img_view{w, h, b, bytes.data(), stride, nullptr, 0}; }
  // Byte of channel c of pixel (x, y).
  uint8_t &at(int x, int y, int c) { return bytes[(size_t)y * stride + x * b + c]; }
};

// Sizes the buffer by resample_list_room's upper bound, then trims it to the count resample_list
// reports written.
std::vector<resample_contrib> list_of(int i, int target, int source, int bpp, int filter) {
  std::vector<resample_contrib> out((size_t)resample_list_room(target, source, filter));
  out.resize((size_t)resample_list(i, target, source, bpp, filter, out.data(), (int)out.size()));
  return out;
}

// Weights are 16.16 fixed point. Negative sums clamp to 0, and adding 32768 before the shift
// rounds half up. For example, 50 times 65536 plus 32768 shifts down to 50. Results above 255
// clamp to 255.
uint8_t settle(long sum) {
  if (sum < 0) return 0;
  sum = (sum + 32768) >> 16;
  return (uint8_t)(sum > 255 ? 255 : sum);
}

// The resampler exactly as written down: rows into M, then each column of M copied to a buffer and summed.
void reference_resample(Picture &dst, Picture &src, int filter) {
  int b = src.b;
  // M has the target's width but the source's height, because rows are scaled first.
  Picture m(dst.w, src.h, b);
  for (int y = 0; y < src.h; y++)
    for (int i = 0; i < dst.w; i++) {
      auto list = list_of(i, dst.w, src.w, b, filter);
      for (int c = 0; c < b; c++) {
        long sum = 0;
        for (auto &e : list) sum += (long)src.bytes[(size_t)y * src.stride + e.offset + c] * e.weight;
        // An empty list gives 0.
        m.at(i, y, c) = list.empty() ? 0 : settle(sum);
      }
    }
  // The column holds b bytes per source row, so the offsets from a list built with bpp b index it
  // directly, just as they index bytes in a source row.
  std::vector<uint8_t> column((size_t)src.h * b);
  for (int x = 0; x < dst.w; x++) {
    for (int y = 0; y < src.h; y++)
      for (int c = 0; c < b; c++) column[(size_t)y * b + c] = m.at(x, y, c);
    for (int j = 0; j < dst.h; j++) {
      auto list = list_of(j, dst.h, src.h, b, filter);
      for (int c = 0; c < b; c++) {
        long sum = 0;
        for (auto &e : list) sum += (long)column[(size_t)e.offset + c] * e.weight;
        dst.at(x, j, c) = list.empty() ? 0 : settle(sum);
      }
    }
  }
}

// The values depend on the C library's rand, but every test compares two results on the same data,
// so the exact bytes never matter.
void fill_random(Picture &p, unsigned seed) {
  std::srand(seed);
  for (auto &v : p.bytes) v = (uint8_t)(std::rand() & 0xFF);
}

}  // namespace

TEST(Resample, ShrinkFourToTwoGivesWorkedExample) {
  Picture src(4, 1, 1), dst(2, 1, 1);
  const uint8_t values[4] = {0, 100, 200, 40};
  for (int x = 0; x < 4; x++) src.at(x, 0, 0) = values[x];
  img_view t = dst.view(), s = src.view();
  ASSERT_EQ(pic_resample(&t, &s, RESAMPLE_HERMITE, nullptr), 1);
  EXPECT_EQ(dst.at(0, 0, 0), 50);
  // Target 1 sits on source 2 with the same quarter, half, quarter weights: 100/4 + 200/2 + 40/4 =
  // 135.
  EXPECT_EQ(dst.at(1, 0, 0), 135);
  // Target 0 reads source 1 twice through the mirror, a quarter each time.
  auto list = list_of(0, 2, 4, 1, RESAMPLE_HERMITE);
  // The list has five entries, including the zero weights at distance 2. Offsets are bytes, so
  // with one byte per pixel they equal source positions.
  ASSERT_EQ(list.size(), 5u);
  const int offsets[5] = {2, 1, 0, 1, 2}, weights[5] = {0, 16384, 32768, 16384, 0};
  for (int k = 0; k < 5; k++) {
    EXPECT_EQ(list[k].offset, offsets[k]) << k;
    EXPECT_EQ(list[k].weight, weights[k]) << k;
  }
}

TEST(Resample, SameSizeIsIdentityForBothFilters) {
  for (int filter : {RESAMPLE_HERMITE, RESAMPLE_LANCZOS3}) {
    for (int b : {1, 3}) {
      Picture src(37, 23, b), dst(37, 23, b);
      fill_random(src, 7u + b);
      img_view t = dst.view(), s = src.view();
      ASSERT_EQ(pic_resample(&t, &s, filter, nullptr), 1);
      for (int y = 0; y < 23; y++)
        for (int x = 0; x < 37 * b; x++)
          ASSERT_EQ(dst.bytes[(size_t)y * dst.stride + x], src.bytes[(size_t)y * src.stride + x]) << filter;
    }
  }
  // Hermite is 0 at distance 1, so both neighbours get weight 0. Offset 15 is pixel 5 times 3
  // bytes.
  auto list = list_of(5, 10, 10, 3, RESAMPLE_HERMITE);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].weight, 0);
  EXPECT_EQ(list[1].weight, RESAMPLE_ONE);
  EXPECT_EQ(list[1].offset, 15);
  EXPECT_EQ(list[2].weight, 0);
}

TEST(Resample, EveryListSumsToOneAndStaysInsideTheSource) {
  struct Case { int target, source, filter; } cases[] = {
      {800, 4000, RESAMPLE_HERMITE}, {800, 4000, RESAMPLE_LANCZOS3}, {1024, 640, RESAMPLE_LANCZOS3},
      {1280, 640, RESAMPLE_LANCZOS3}, {7, 3, RESAMPLE_LANCZOS3},      {1, 2, RESAMPLE_LANCZOS3},
      {3, 1, RESAMPLE_HERMITE},     {1, 1, RESAMPLE_LANCZOS3},      {333, 1000, RESAMPLE_LANCZOS3},
  };
  for (const Case &c : cases) {
    // room bounds the list length for every target index.
    int room = resample_list_room(c.target, c.source, c.filter);
    bool some_negative = false;
    for (int i = 0; i < c.target; i++) {
      auto list = list_of(i, c.target, c.source, 3, c.filter);
      ASSERT_LE((int)list.size(), room);
      long sum = 0;
      for (auto &e : list) {
        sum += e.weight;
        some_negative |= e.weight < 0;
        ASSERT_GE(e.offset, 0);
        ASSERT_LT(e.offset, c.source * 3);
        ASSERT_EQ(e.offset % 3, 0);
      }
      // The rounded integer weights must still add up to exactly RESAMPLE_ONE, so a flat picture
      // stays flat.
      ASSERT_EQ(sum, RESAMPLE_ONE) << c.target << " from " << c.source << " at " << i;
    }
    if (c.filter == RESAMPLE_LANCZOS3 && c.source > 6) {
      EXPECT_TRUE(some_negative) << "Lanczos has negative lobes";
    }
  }
  // Shrinking 4000 to 800 widens each filter's reach five times: Hermite covers 2 × 5 + 1 = 11
  // samples and Lanczos3 covers 2 × 15 + 1 = 31. Enlarging keeps the base reach, giving 2 × 3 + 1
  // = 7.
  EXPECT_EQ(resample_list_room(800, 4000, RESAMPLE_HERMITE), 11);
  EXPECT_EQ(resample_list_room(800, 4000, RESAMPLE_LANCZOS3), 31);
  EXPECT_EQ(resample_list_room(1024, 640, RESAMPLE_LANCZOS3), 7);
}

TEST(Resample, FilterShapes) {
  // Hermite is symmetric, 1 at the centre and 0 at distance 1. Lanczos3 crosses zero at the
  // integers, dips below zero between 1 and 2, and ends at its support of 3.
  EXPECT_DOUBLE_EQ(resample_filter_value(RESAMPLE_HERMITE, 0.0), 1.0);
  EXPECT_DOUBLE_EQ(resample_filter_value(RESAMPLE_HERMITE, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(resample_filter_value(RESAMPLE_HERMITE, -0.5), 0.5);
  EXPECT_DOUBLE_EQ(resample_filter_value(RESAMPLE_HERMITE, 1.0), 0.0);
  EXPECT_DOUBLE_EQ(resample_filter_value(RESAMPLE_LANCZOS3, 0.0), 1.0);
  EXPECT_NEAR(resample_filter_value(RESAMPLE_LANCZOS3, 1.0), 0.0, 1e-12);
  EXPECT_NEAR(resample_filter_value(RESAMPLE_LANCZOS3, 1.5), -0.1350949, 1e-6);
  EXPECT_DOUBLE_EQ(resample_filter_value(RESAMPLE_LANCZOS3, 3.0), 0.0);
  EXPECT_DOUBLE_EQ(resample_filter_support(RESAMPLE_LANCZOS3), 3.0);
}

// The fast passes (lists without zero weights, whole rows of M summed at once) against the plain algorithm,
// shrinking, enlarging and mixed, with negative Lanczos sums clamped on sharp edges.
TEST(Resample, MatchesColumnByColumnReference) {
  // The cases shrink, enlarge, mix both (50×8 to 20×30), end at 1×1, and start from 2×2.
  struct Case { int sw, sh, tw, th, b, filter; } cases[] = {
      {61, 47, 17, 11, 3, RESAMPLE_HERMITE}, {61, 47, 17, 11, 3, RESAMPLE_LANCZOS3},
      {13, 9, 40, 31, 3, RESAMPLE_LANCZOS3}, {13, 9, 40, 31, 1, RESAMPLE_HERMITE},
      {50, 8, 20, 30, 1, RESAMPLE_LANCZOS3}, {5, 5, 1, 1, 3, RESAMPLE_HERMITE},
      {2, 2, 9, 9, 3, RESAMPLE_LANCZOS3},
  };
  unsigned seed = 1;
  for (const Case &c : cases) {
    Picture src(c.sw, c.sh, c.b), fast(c.tw, c.th, c.b), slow(c.tw, c.th, c.b);
    fill_random(src, seed++);
    // Hard black and white bands push Lanczos sums below 0 and above 255.
    for (int y = 0; y < c.sh; y += 3)
      for (int x = 0; x < c.sw * c.b; x++) src.bytes[(size_t)y * src.stride + x] = (x / c.b) % 2 ? 255 : 0;
    img_view t = fast.view(), s = src.view();
    ASSERT_EQ(pic_resample(&t, &s, c.filter, nullptr), 1);
    reference_resample(slow, src, c.filter);
    for (int y = 0; y < c.th; y++)
      for (int x = 0; x < c.tw * c.b; x++)
        ASSERT_EQ(fast.bytes[(size_t)y * fast.stride + x], slow.bytes[(size_t)y * slow.stride + x])
            << c.sw << "x" << c.sh << " -> " << c.tw << "x" << c.th << " at " << x << "," << y;
  }
}

TEST(Resample, OneByOneIsAWeightedMeanAroundTheTopLeft) {
  // The whole-picture mean would give 12.5 for a single 200 anywhere in a 4 x 4 picture; the filter sits on
  // the top-left pixel instead, so the same value weighs 1/16 there and 5/1024 in the far corner.
  Picture src(4, 4, 1), dst(1, 1, 1);
  img_view t = dst.view(), s = src.view();
  src.at(0, 0, 0) = 200;
  ASSERT_EQ(pic_resample(&t, &s, RESAMPLE_HERMITE, nullptr), 1);
  // 12.5 rounds up to 13 in the half-up step. In the corner, 200 × 5/1024 is about 0.98, which
  // rounds to 1.
  EXPECT_EQ(dst.at(0, 0, 0), 13);
  src.at(0, 0, 0) = 0;
  src.at(3, 3, 0) = 200;
  ASSERT_EQ(pic_resample(&t, &s, RESAMPLE_HERMITE, nullptr), 1);
  EXPECT_EQ(dst.at(0, 0, 0), 1);
}

TEST(Resample, RefusesWhatItCannotDoAndLeavesTheTarget) {
  Picture grey(4, 4, 1), colour(2, 2, 3), empty(2, 2, 3), wide(4, 4, 3);
  std::fill(colour.bytes.begin(), colour.bytes.end(), 77);
  std::fill(grey.bytes.begin(), grey.bytes.end(), 77);
  img_view t = colour.view(), g = grey.view(), w = wide.view();
  // A colour source into a grey target is refused with 0.
  EXPECT_EQ(pic_resample(&g, &w, RESAMPLE_HERMITE, nullptr), 0);   // colour never goes into grey
  img_view zero = empty.view();
  zero.w = 0;
  EXPECT_EQ(pic_resample(&t, &zero, RESAMPLE_HERMITE, nullptr), 0);
  img_view sixteen = colour.view();
  // The 16-bit format is refused.
  sixteen.format = IMG_16BIT;
  EXPECT_EQ(pic_resample(&sixteen, &sixteen, RESAMPLE_HERMITE, nullptr), 0);

  // The counter is static so that a captureless lambda, convertible to a plain function pointer,
  // can reach it.
  static int failures_left;
  resample_allocator failing = {[](long size) -> void * { return failures_left-- > 0 ? std::malloc((size_t)size) : nullptr; },
                                [](void *block) { std::free(block); }};
  Picture big(40, 40, 3);
  img_view from = big.view();
  // Letting 0 through 5 allocations succeed makes a later allocation fail each time, and every run
  // must still return 0.
  for (int allowed = 0; allowed < 6; allowed++) {
    failures_left = allowed;
    EXPECT_EQ(pic_resample(&t, &from, RESAMPLE_LANCZOS3, &failing), 0) << allowed;
  }
  // None of the refusals wrote into either target.
  for (uint8_t v : colour.bytes) ASSERT_EQ(v, 77);
  for (uint8_t v : grey.bytes) ASSERT_EQ(v, 77);
}

// A grey source may go into a colour target, and the result must match copying grey into all three
// channels first.
TEST(Resample, GreyIntoColourEqualsConvertingFirst) {
  const struct { int sw, sh, tw, th; } cases[] = {{37, 23, 11, 7}, {5, 9, 16, 20}, {8, 8, 8, 8}, {3, 1, 1, 1}};
  for (auto c : cases) {
    Picture grey(c.sw, c.sh, 1), colour(c.sw, c.sh, 3), direct(c.tw, c.th, 3), converted(c.tw, c.th, 3);
    fill_random(grey, 7);
    for (int y = 0; y < c.sh; y++)
      for (int x = 0; x < c.sw; x++)
        for (int k = 0; k < 3; k++) colour.at(x, y, k) = grey.at(x, y, 0);
    img_view s1 = grey.view(), s2 = colour.view(), t1 = direct.view(), t2 = converted.view();
    ASSERT_EQ(pic_resample(&t1, &s1, RESAMPLE_HERMITE, nullptr), 1);
    ASSERT_EQ(pic_resample(&t2, &s2, RESAMPLE_HERMITE, nullptr), 1);
    for (int y = 0; y < c.th; y++)   // padding bytes at row ends are not pixels
      for (int x = 0; x < c.tw * 3; x++) ASSERT_EQ(direct.at(0, y, x), converted.at(0, y, x)) << c.sw << "x" << c.sh;
  }
}

TEST(Resample, UsesTheAllocatorHandedIn) {
  // The counters are static for the captureless lambdas. live returning to 0 shows that every
  // allocated block was freed.
  static int live, calls;
  resample_allocator counting = {[](long size) -> void * { live++, calls++; return std::malloc((size_t)size); },
                                 [](void *block) { live--, std::free(block); }};
  Picture src(30, 20, 3), dst(12, 8, 3);
  img_view t = dst.view(), s = src.view();
  ASSERT_EQ(pic_resample(&t, &s, RESAMPLE_HERMITE, &counting), 1);
  EXPECT_GT(calls, 0);
  EXPECT_EQ(live, 0);
}

TEST(Resample, ViewsIntoLargerPicturesAndBottomUpRows) {
  // A view with a negative stride (a bottom-up buffer) scales the same as the upright copy.
  Picture up(20, 10, 3), down(20, 10, 3), a(7, 4, 3), b(7, 4, 3);
  fill_random(up, 99);
  for (int y = 0; y < 10; y++)
    std::copy_n(&up.bytes[(size_t)y * up.stride], up.stride, &down.bytes[(size_t)(9 - y) * down.stride]);
  img_view s1 = up.view(), s2 = down.view(), t1 = a.view(), t2 = b.view();
  // pixels moves to the last stored row, which holds upright row 0, and the negated stride steps
  // upward through the buffer.
  s2.pixels += 9 * s2.stride;
  s2.stride = -s2.stride;
  ASSERT_EQ(pic_resample(&t1, &s1, RESAMPLE_LANCZOS3, nullptr), 1);
  ASSERT_EQ(pic_resample(&t2, &s2, RESAMPLE_LANCZOS3, nullptr), 1);
  EXPECT_EQ(a.bytes, b.bytes);
}

// enlarge 0 only shrinks, keeping the aspect ratio: 1000×400 into 800×600 scales by 0.8 to
// 800×320, and 300×900 scales by 2/3 to 200×600. With enlarge 1, 58×43 doubles to 116×86, and a
// zero width stays 0×50.
TEST(FitInside, Cases) {
  struct Case { int bw, bh, w, h, enlarge, ew, eh; } cases[] = {
      {800, 600, 1000, 400, 0, 800, 320}, {800, 600, 640, 480, 0, 640, 480}, {116, 87, 58, 43, 1, 116, 86},
      {800, 600, 800, 600, 0, 800, 600},  {800, 600, 4000, 3000, 0, 800, 600}, {800, 600, 300, 900, 0, 200, 600},
      {100, 100, 0, 50, 1, 0, 50},
  };
  for (const Case &c : cases) {
    int w = c.w, h = c.h;
    fit_inside(c.bw, c.bh, &w, &h, c.enlarge);
    EXPECT_EQ(w, c.ew) << c.w << "x" << c.h << " into " << c.bw << "x" << c.bh;
    EXPECT_EQ(h, c.eh) << c.w << "x" << c.h << " into " << c.bw << "x" << c.bh;
  }
}
