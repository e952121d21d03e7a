// The completion preview: the message text, the picture size rule, the canvas's pixels computed from the
// formulas, the scrolling of a tall message on the fake clock, and the dialog's picture.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "shared/completion_text.h"
#include "studio/completion/preview.h"
#include "studio/completion/previewdialog.h"
#include "studio/projects/picture.h"

static std::string message(int show_time, int seconds, const char *text, int placeholder) {
  std::vector<char> out((size_t)completion_message_size(text));
  completion_message(show_time, seconds, text, placeholder, out.data(), (long)out.size());
  return out.data();
}

TEST(CompletionMessage, TimeAndTextCombinations) {
  const struct {
    int show_time, seconds;
    const char *text;
    int placeholder;
    const char *expected;
  } cases[] = {
      {1, 0, "", 1, "CONGRATULATIONS!\nYou have solved the puzzle in X:XX minutes."},
      {0, 0, "", 1, ""},
      {1, 0, "Well done, Gran!", 1, "CONGRATULATIONS!\nYou have solved the puzzle in X:XX minutes.\n-------\nWell done, Gran!"},
      {0, 0, "Well done, Gran!", 1, "Well done, Gran!"},
      {1, 125, "", 0, "CONGRATULATIONS!\nYou have solved the puzzle in 2:05 minutes."},
      {1, 3600 * 30 + 9, "x", 0, "CONGRATULATIONS!\nYou have solved the puzzle in 1800:09 minutes.\n-------\nx"},
      {0, 0, nullptr, 0, ""},
  };
  for (const auto &c : cases) EXPECT_EQ(message(c.show_time, c.seconds, c.text, c.placeholder), c.expected);
  // A long text is kept whole; a buffer too small is cut, never overrun.
  const std::string long_text(5000, 'a');
  EXPECT_EQ(message(1, 1, long_text.c_str(), 0),
            "CONGRATULATIONS!\nYou have solved the puzzle in 0:01 minutes.\n-------\n" + long_text);
  char small[8];
  completion_message(1, 0, "text", 1, small, sizeof small);
  EXPECT_STREQ(small, "CONGRAT");
}

TEST(CompletionPreview, PictureSizeRule) {
  const struct {
    int w, h, shown_w, shown_h;
  } cases[] = {
      {100, 80, 200, 160},     // at most twice its size
      {30, 20, 60, 40},
      {10, 10, 40, 40},        // at least 40 pixels on the smaller side
      {1000, 10, 600, 40},     // ... within the canvas
      {4000, 3000, 600, 450},  // fitted
      {800, 300, 600, 225},
      {290, 230, 567, 450},    // enlarged less than twice
  };
  for (const auto &c : cases) {
    int w, h;
    preview_picture_size(c.w, c.h, &w, &h);
    EXPECT_EQ(w, c.shown_w) << c.w << " x " << c.h;
    EXPECT_EQ(h, c.shown_h) << c.w << " x " << c.h;
  }
}

// ---- The canvas, pixel by pixel from the formulas ------------------------------------------------------------

static int blend(int alpha, int v) { return (int)((255 - alpha) * v * (1.0 / 255) + 0.5); }

// The shadow mask's value at (x, y): a rectangle of 114 blurred with sigma 10, columns then rows.
struct ShadowMask {
  int r, w, h, total = 0;
  std::vector<int> k;
  ShadowMask() {
    const double d = 2 * 10.0 * 10.0;
    r = (int)std::ceil(std::sqrt(std::log(255.0) * d));
    w = 400 + 2 * r;
    h = 300 + 2 * r;
    for (int i = -r; i <= r; i++) k.push_back((int)(255 * std::exp(-(double)i * i / d) + 0.5));
    for (int i = -r; i < r; i++) total += k[i + r];
  }
  int source(int x, int y) const { return x >= r && x < r + 400 && y >= r && y < r + 300 ? 114 : 0; }
  int columns(int x, int y) const {
    long sum = 0;
    for (int j = -r; j < r; j++) sum += k[j + r] * source(x, std::clamp(y + j, 0, h - 1));
    return (int)((sum + total / 2) / total);
  }
  int at(int x, int y) const {
    long sum = 0;
    for (int j = -r; j < r; j++) sum += k[j + r] * columns(std::clamp(x + j, 0, w - 1), y);
    return (int)((sum + total / 2) / total);
  }
};

static int shade(int v, double f) {
  const int t = (int)(f * 127);
  return t > 0 ? ((127 - t) * v + 255 * t) / 127 : ((t + 128) * v) / 128;
}

TEST(CompletionPreview, CanvasShadowTintAndBevelFollowTheirArithmetic) {
  // A 100 x 80 picture of one colour, shown at 200 x 160 from (200, 145).
  img_view *picture = pic_new(100, 80, IMG_24BIT);
  pic_fill(picture, 0x00204080);   // red 32, green 64, blue 128
  img_view *canvas = preview_canvas(picture, true);
  ASSERT_TRUE(canvas);
  ASSERT_EQ(canvas->w, 600);
  ASSERT_EQ(canvas->h, 450);
  const ShadowMask mask;
  ASSERT_EQ(mask.r, 34);
  const int sx = 100 - mask.r + 10, sy = 75 - mask.r + 10;   // the shadow's corner on the canvas
  auto pixel = [&](int x, int y, int c) { return (int)canvas->pixels[(long)y * canvas->stride + x * 3 + c]; };
  auto shadowed = [&](int v, int x, int y) {
    const int mx = x - sx, my = y - sy;
    const int m = mx >= 0 && my >= 0 && mx < mask.w && my < mask.h ? mask.at(mx, my) : 0;
    return blend(m, v);
  };
  const int tint[3] = {(int)(255 * (128 / 255.0) + 0.5), (int)(255 * (128 / 255.0) + 0.5), (int)(100 * (128 / 255.0) + 0.5)};
  auto tinted = [&](int v, int c) { return tint[c] + blend(128, v); };
  const int picture_bgr[3] = {128, 64, 32};

  struct Probe {
    int x, y;
    bool in_box, on_picture;
    double edge1, edge2;   // shading in the order it is applied (0: none)
  } probes[] = {
      {5, 5, false, false, 0, 0},          // plain background
      {520, 250, false, false, 0, 0},      // right of the box: shadow only
      {300, 400, false, false, 0, 0},      // below the box
      {540, 415, false, false, 0, 0},      // the shadow's fading corner
      {110, 85, true, false, 0, 0},        // inside the box, off the picture
      {300, 200, true, true, 0, 0},        // inside the box over the picture
      {100, 200, true, false, 0.4, 0},     // left edge
      {250, 75, true, false, 0.4, 0},      // top edge
      {499, 200, true, false, -0.2, 0},    // right edge
      {250, 374, true, false, -0.2, 0},    // bottom edge
      {100, 75, true, false, 0.4, 0.4},    // top left: light twice
      {499, 75, true, false, -0.2, 0.4},   // top right: dark, then light
      {100, 374, true, false, 0.4, -0.2},  // bottom left: light, then dark
      {499, 374, true, false, -0.2, -0.2}, // bottom right: dark twice
      {250, 148, true, true, 0, 0},
  };
  for (const Probe &p : probes)
    for (int c = 0; c < 3; c++) {
      int v = p.on_picture ? picture_bgr[c] : 243;
      v = shadowed(v, p.x, p.y);
      if (p.in_box) v = tinted(v, c);
      if (p.edge1) v = shade(v, p.edge1);
      if (p.edge2) v = shade(v, p.edge2);
      EXPECT_EQ(pixel(p.x, p.y, c), v) << "(" << p.x << ", " << p.y << ") channel " << c;
    }
  // The Part's worked numbers: a full shadow level of 114 turns 243 into 134; the tint gives 171, 249, 249.
  EXPECT_EQ(blend(114, 243), 134);
  EXPECT_EQ(tinted(243, 2), 171);
  EXPECT_EQ(tinted(243, 0), 249);

  // Without a message, no box: the picture on the plain background.
  img_view *plain = preview_canvas(picture, false);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->pixels[(long)85 * plain->stride + 110 * 3], 243);
  EXPECT_EQ(plain->pixels[(long)200 * plain->stride + 300 * 3], 128);
  EXPECT_EQ(plain->pixels[(long)144 * plain->stride + 300 * 3], 243) << "the picture starts at row 145";
  pic_free(plain);
  pic_free(canvas);
  pic_free(picture);
}

// ---- Scrolling on the fake clock -------------------------------------------------------------------------------

TEST(CompletionPreview, TallMessageScrollsAfterOneSecondWrapsAndPausesAgain) {
  preview_scroll s;
  uint32_t now = 5000;
  preview_scroll_start(&s, 220, 300, now);
  auto tick = [&] { now += 33; return preview_scroll_tick(&s, now); };
  int moved = 0;
  while (now - 5000 < 990) moved += tick();
  EXPECT_EQ(moved, 0) << "no move in the first second";
  EXPECT_EQ(preview_scroll_top(&s), 0);
  while (!s.scrolling) tick();
  EXPECT_GE(now - 5000, 1000u);
  // One pixel every second tick.
  for (int i = 0; i < 20; i++) tick();
  EXPECT_EQ(preview_scroll_top(&s), -10);
  // Up until it has left the area, then in again from below.
  int lowest = 0, wrapped_at = 0;
  for (int i = 0; i < 2000 && !wrapped_at; i++) {
    const int before = preview_scroll_top(&s);
    tick();
    lowest = std::min(lowest, preview_scroll_top(&s));
    if (preview_scroll_top(&s) > before) wrapped_at = preview_scroll_top(&s);
  }
  EXPECT_EQ(lowest, -300);
  EXPECT_EQ(wrapped_at, 220);
  // Back at its start it pauses a second, then goes again.
  while (preview_scroll_top(&s) != 0) tick();
  EXPECT_FALSE(s.scrolling);
  const uint32_t paused = now;
  while (now - paused < 990) EXPECT_FALSE(tick());
  while (preview_scroll_top(&s) == 0) tick();
  EXPECT_GE(now - paused, 1000u);
  EXPECT_EQ(preview_scroll_top(&s), -1);

  // A message that fits is centred and never moves.
  preview_scroll_start(&s, 220, 60, now);
  for (int i = 0; i < 100; i++) EXPECT_FALSE(tick());
  EXPECT_EQ(preview_scroll_top(&s), 80);
}

static void app() {
  static int argc = 1;
  static char name[] = "completion_preview_test", *argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// A picture with some shape to it, for the screenshots.
static img_view *landscape(int w, int h) {
  img_view *p = pic_new(w, h, IMG_24BIT);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint8_t *px = p->pixels + (long)y * p->stride + x * 3;
      const bool sky = y < h * 6 / 10 - (int)(20 * std::sin(x / 40.0));
      px[0] = sky ? (uint8_t)(255 - y * 80 / h) : (uint8_t)(40 + (x * y) % 30);
      px[1] = sky ? (uint8_t)(190 - y * 60 / h) : (uint8_t)(130 + y * 60 / h);
      px[2] = sky ? (uint8_t)(120 - y * 60 / h) : (uint8_t)(50 + x * 40 / w);
    }
  return p;
}

TEST(CompletionPreviewDialog, TallTextScrollsOnTheDialogsClock) {
  app();
  platform_clock_set_fake(1, 100000);
  img_view *picture = landscape(640, 480);
  img_view *canvas = preview_canvas(picture, true);
  ASSERT_TRUE(canvas);
  QString text = message(1, 0, "Happy birthday! This puzzle is the view from the cottage last summer, "
                                 "the one we walked to every morning.", 1).c_str();
  for (int i = 0; i < 4; i++) text += "\nLine " + QString::number(i + 1) + " of a long note that wraps inside the box.";
  CompletionPreviewDialog dialog(nullptr, canvas, text);
  EXPECT_EQ(dialog.size(), QSize(600, 450));
  EXPECT_EQ(dialog.textArea(), QRect(130, 105, 340, 220));
  ASSERT_GT(dialog.messageHeight(), 220) << "the text must be taller than its area for this test";
  EXPECT_EQ(dialog.messageTop(), 105);
  const QImage first = dialog.render();
  for (int i = 0; i < 30; i++) {
    platform_clock_advance(33);
    dialog.tick();
  }
  EXPECT_EQ(dialog.messageTop(), 105) << "still in its first second";
  for (int i = 0; i < 40; i++) {
    platform_clock_advance(33);
    dialog.tick();
  }
  EXPECT_LT(dialog.messageTop(), 105);
  const QImage later = dialog.render();
  EXPECT_NE(first, later);
  // Outside the text area the picture does not change.
  EXPECT_EQ(first.copy(0, 0, 600, 100), later.copy(0, 0, 600, 100));
  // Shadowed white text: some white pixels inside the area.
  int white = 0;
  for (int y = 105; y < 325; y++)
    for (int x = 130; x < 470; x++) white += later.pixel(x, y) == qRgb(255, 255, 255);
  EXPECT_GT(white, 200);
  QDir().mkpath(SUITE_SCREENSHOT_DIR);
  later.save(SUITE_SCREENSHOT_DIR "/completion_preview_scrolling.png");
  first.save(SUITE_SCREENSHOT_DIR "/completion_preview_start.png");

  // Esc and a right click close it.
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  dialog.show();
  QTest::mouseClick(&dialog, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_FALSE(dialog.isVisible());
  platform_clock_set_fake(0, 0);
  pic_free(canvas);
  pic_free(picture);
}
