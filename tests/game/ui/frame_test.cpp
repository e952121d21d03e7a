// The main frame's rules: caption pieces, the corners cut by the magenta key, caption button behaviour.
#include <gtest/gtest.h>

#include <vector>

#include "game/ui/frame.h"

namespace {

TEST(Frame, CaptionPiecesAndButtons) {
  win_blit pieces[3];
  ASSERT_EQ(frame_caption_pieces(800, pieces), 3);
  struct {
    int sx, sw, dx, dw;
  } expected[] = {{0, 20, 0, 20}, {28, 44, 756, 44}, {20, 8, 20, 736}};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(pieces[i].sx, expected[i].sx);
    EXPECT_EQ(pieces[i].sw, expected[i].sw);
    EXPECT_EQ(pieces[i].dx, expected[i].dx);
    EXPECT_EQ(pieces[i].dw, expected[i].dw);
    EXPECT_EQ(pieces[i].sy, 16);
    EXPECT_EQ(pieces[i].dh, FRAME_CAPTION);
  }
  win_caption_button buttons[2];
  frame_buttons(800, buttons);
  EXPECT_EQ(buttons[0].id, FRAME_MINIMISE);
  EXPECT_EQ(buttons[0].x, 757);
  EXPECT_EQ(buttons[1].id, FRAME_CLOSE);
  EXPECT_EQ(buttons[1].x, 775);
  EXPECT_EQ(buttons[1].y, 7);
  EXPECT_EQ(buttons[1].image[1].y, 0);    // hot image from the top row of the skin
}

// A 72 x 70 skin, all grey except a few magenta pixels in each corner shape.
TEST(Frame, CornersCutAtKeyPixelsOnly) {
  std::vector<uint32_t> pixels(72 * 70, 0xFF808080u);
  auto set = [&](int x, int y, uint32_t colour) { pixels[y * 72 + x] = colour; };
  set(0, 16, 0xFFFF00FF);                 // top-left shape, its corner pixel
  set(1, 16, 0xFFFF00FF);
  set(2, 16, 0xFFFF00FF);                 // three in a row: one run
  set(0, 17, 0xFFFE00FF);                 // almost magenta: kept
  set(71, 16, 0xFFFF00FF);                // top-right shape, its last column
  set(0, 69, 0xFFFF00FF);                 // bottom-left shape, its last row
  set(71, 69, 0xFFFF00FF);                // bottom-right shape
  set(40, 60, 0xFFFF00FF);                // outside every corner shape: ignored
  win_bitmap skin = {72, 70, pixels.data()};
  win_rect runs[16];
  int count = frame_cutouts(&skin, 400, 300, runs, 16);
  ASSERT_EQ(count, 4);
  struct {
    int x, y, w;
  } expected[] = {{0, 0, 3}, {399, 0, 1}, {0, 299, 1}, {399, 299, 1}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(runs[i].x, expected[i].x) << i;
    EXPECT_EQ(runs[i].y, expected[i].y) << i;
    EXPECT_EQ(runs[i].w, expected[i].w) << i;
    EXPECT_EQ(runs[i].h, 1);
  }
  win_bitmap small = {20, 20, pixels.data()};
  EXPECT_EQ(frame_cutouts(&small, 400, 300, runs, 16), 0);
  EXPECT_EQ(frame_cutouts(nullptr, 400, 300, runs, 16), 0);
}

// Each step: what happened, inside or not, left button down; the state after it and whether it fired.
struct step {
  int what, inside, left_down;
  int state, fired;
};

void run(const std::vector<step> &steps, const char *name) {
  int state = WIN_BUTTON_NORMAL;
  for (size_t i = 0; i < steps.size(); i++) {
    int fired = -1;
    state = frame_button_input(state, steps[i].what, steps[i].inside, steps[i].left_down, &fired);
    EXPECT_EQ(state, steps[i].state) << name << " step " << i;
    EXPECT_EQ(fired, steps[i].fired) << name << " step " << i;
  }
}

TEST(Frame, CaptionButtonClicks) {
  const int M = WIN_BUTTON_MOVE, P = WIN_BUTTON_PRESS, R = WIN_BUTTON_RELEASE;
  const int N = WIN_BUTTON_NORMAL, H = WIN_BUTTON_HOT, D = WIN_BUTTON_PRESSED;
  run({{M, 1, 0, H, 0}, {P, 1, 1, D, 0}, {R, 1, 0, N, 1}}, "plain click");
  run({{P, 1, 1, D, 0}, {M, 0, 1, N, 0}, {R, 0, 0, N, 0}}, "released outside");
  run({{P, 1, 1, D, 0}, {M, 0, 1, N, 0}, {M, 1, 1, D, 0}, {R, 1, 0, N, 1}}, "back inside");
  run({{M, 1, 0, H, 0}, {M, 0, 0, N, 0}}, "hover and leave");
}

}  // namespace
