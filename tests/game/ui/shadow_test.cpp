// Shadows: own images or the template by size, where the pieces land, extents, and no re-rendering for nothing.
#include "game/ui/shadow.h"

#include "tests/game/ui/ui_fixture.h"

using namespace uitest;

namespace {

struct piece {
  int x, y, sx, sy, w, h;
  bool operator==(const piece &o) const {
    return x == o.x && y == o.y && sx == o.sx && sy == o.sy && w == o.w && h == o.h;
  }
};
std::vector<piece> pieces;
void recording(const img *, int x, int y, int sx, int sy, int w, int h) { pieces.push_back({x, y, sx, sy, w, h}); }

class Shadow : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    previous = shadow_set_blitter(recording);
    pieces.clear();
  }
  void TearDown() override {
    shadow_set_blitter(previous);
    UiTest::TearDown();
  }
  shadow_blitter previous;
};

TEST_F(Shadow, OwnImageOrTemplateBySize) {
  struct Case {
    int w, h;
    bool small_template, large_template;
  } cases[] = {
      {30, 100, false, false},   // 30 < 38
      {200, 150, true, true},
      {38, 38, true, false},     // exactly the small limit
      {60, 58, true, true},      // exactly the large limit
      {50, 200, true, false},
  };
  for (const Case &c : cases) {
    shadow *s = shadow_create(SHADOW_SMALL | SHADOW_LARGE, c.w, c.h, 0);
    EXPECT_EQ(s->small.image == nullptr, c.small_template) << c.w << "x" << c.h;
    EXPECT_EQ(s->large.image == nullptr, c.large_template) << c.w << "x" << c.h;
    if (s->small.image) {
      EXPECT_EQ(s->small.image->width, c.w + 4 * SHADOW_SMALL_MARGIN);
      EXPECT_EQ(s->small.image->format, IMG_8BIT);
    }
    shadow_release(s);
  }
  // Only the kinds asked for are rendered.
  shadow *small_only = shadow_create(SHADOW_SMALL, 30, 30, 0);
  EXPECT_NE(small_only->small.image, nullptr);
  EXPECT_EQ(small_only->large.image, nullptr);
  shadow_release(small_only);
}

TEST_F(Shadow, TemplatePiecesStartAtTheOffsetCorner) {
  shadow *s = shadow_create(SHADOW_SMALL | SHADOW_LARGE, 200, 150, 0);
  shadow_draw(s, 0, 100, 100);
  ASSERT_FALSE(pieces.empty());
  EXPECT_EQ(pieces[0], (piece{95, 95, 7, 7, 26, 26}));   // (x - 5, y - 5), 2R + 12 square
  // Top edge strips from x + 2 + 12 + 7 to x + 2 + 200 - 7 - 12, 32 long, the last one cut; 5 rows above.
  std::vector<piece> top;
  for (const piece &p : pieces)
    if (p.y == 95 && p.w != 26) top.push_back(p);
  ASSERT_EQ(top.size(), 6u);
  EXPECT_EQ(top[0], (piece{121, 95, 33, 7, 32, 5}));
  EXPECT_EQ(top[5], (piece{281, 95, 33, 7, 2, 5}));
  // Bottom-right corner, and the right strips from the window's right edge, o + R wide.
  EXPECT_EQ(pieces.back(), (piece{283, 233, 65, 65, 26, 26}));
  bool right_strip = false;
  for (const piece &p : pieces) right_strip |= p.x == 300 && p.w == 9 && p.sx == 70 - 2 + 14;
  EXPECT_TRUE(right_strip);

  pieces.clear();
  shadow_draw(s, 1, 100, 100);
  EXPECT_EQ(pieces[0], (piece{89, 89, 17, 17, 46, 46}));  // large: (x - 11, y - 11)
  shadow_release(s);
}

TEST_F(Shadow, OwnImageDrawnFromItsMargin) {
  shadow *s = shadow_create(SHADOW_SMALL, 30, 100, 0);
  shadow_draw(s, 1, 50, 60);   // no large kind: the small one
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], (piece{45, 55, 7, 7, 44, 114}));
  int x, y, w, h;
  shadow_extent(s, 0, &x, &y, &w, &h);
  EXPECT_EQ(x, -5);
  EXPECT_EQ(y, -5);
  EXPECT_EQ(w, 30 + 14);
  EXPECT_EQ(h, 100 + 14);
  shadow_release(s);
  shadow *moving = shadow_create(SHADOW_SMALL | SHADOW_LARGE, 30, 100, 0);
  shadow_extent(moving, 1, &x, &y, &w, &h);
  EXPECT_EQ(x, -11);
  EXPECT_EQ(w, 30 + 34);
  shadow_release(moving);
}

TEST_F(Shadow, TheSilhouetteIsDarkestInsideAndFadesOutward) {
  shadow *s = shadow_create(SHADOW_SMALL, 30, 30, 0);
  const img *image = s->small.image;
  auto level = [&](int x, int y) { return ((const uint8_t *)image + image->bits)[y * image->pitch + x]; };
  int centre = 2 * SHADOW_SMALL_MARGIN + 15;
  EXPECT_EQ(level(centre, centre), SHADOW_LEVEL);
  EXPECT_EQ(level(0, 0), 0);
  EXPECT_GT(level(2 * SHADOW_SMALL_MARGIN, centre), 0);
  EXPECT_LT(level(2 * SHADOW_SMALL_MARGIN, centre), SHADOW_LEVEL);
  shadow_release(s);
}

TEST_F(Shadow, ResizingToTheSameSizeRendersNothing) {
  shadow *s = shadow_create(SHADOW_SMALL | SHADOW_LARGE, 30, 40, 0);
  int renders = shadow_render_count();
  shadow_resize(s, 30, 40);
  EXPECT_EQ(shadow_render_count(), renders);
  shadow_resize(s, 30, 41);
  EXPECT_EQ(shadow_render_count(), renders + 2);
  shadow_resize(s, 300, 410);   // templates: nothing of its own
  EXPECT_EQ(shadow_render_count(), renders + 2);
  EXPECT_EQ(s->small.image, nullptr);
  shadow_release(s);

  // Through the window manager as well.
  int win = window_register(-1, WS_FRAMED, 0, 0, 30, 40, nullptr, nullptr);
  renders = shadow_render_count();
  window_resize(win, 30, 40);
  EXPECT_EQ(shadow_render_count(), renders);
}

}  // namespace
