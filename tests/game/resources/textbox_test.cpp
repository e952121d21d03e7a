// The scrolling text box: still when the text fits, otherwise pause, scroll a pixel every second tick, wrap in
// from the bottom, stop at the top and pause again; drawing stays inside the box.
#include "game/resources/textbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/kernel/video.h"
#include "platform/window.h"

namespace {

int invalidations = 0;
int invalidated_window = -1;
void count_invalidation(int window) {
  invalidations++;
  invalidated_window = window;
}

class TextBox : public ::testing::Test {
 protected:
  void SetUp() override {
    win_init(0, nullptr);
    ASSERT_TRUE(io_video_create(120, 80, 24));
    font = io_device_font_create(12, 1, 0, 0, IO_FAMILY_SWISS, 0, nullptr);
    invalidations = 0;
  }
  void TearDown() override {
    textbox_release();
    io_device_font_delete(font);
    io_video_close();
  }
  // Rows of the screen holding any painted pixel: first and last, or -1.
  static void painted_rows(int *first, int *last, int *outside) {
    *first = *last = -1;
    *outside = 0;
    for (int y = 0; y < screen.height; y++)
      for (int x = 0; x < screen.width; x++) {
        const uint8_t *p = screen.buf + (long)y * screen.pitch + x * 3;
        if (!(p[0] | p[1] | p[2])) continue;
        if (*first < 0) *first = y;
        *last = y;
        if (x < 10 || x >= 110 || y < 20 || y >= 60) (*outside)++;
      }
  }
  io_device_font *font;
};

TEST_F(TextBox, ATextThatFitsIsCentredAndNeverMoves) {
  textbox_prepare("Well done", font, 0xFFFFFF, 0x646400, 10, 20, 100, 40, 7, count_invalidation, 0);
  int h = textbox_text_height();
  ASSERT_GT(h, 0);
  ASSERT_LT(h, 40);
  for (int t = 33; t < 5000; t += 33) textbox_tick(t);
  EXPECT_EQ(textbox_offset(), 0);
  EXPECT_EQ(invalidations, 0);
  io_video_begin_paint();
  textbox_draw();
  int first, last, outside;
  painted_rows(&first, &last, &outside);
  EXPECT_GE(first, 20 + (40 - h) / 2);
  EXPECT_LE(last, 20 + (40 - h) / 2 + h);
  EXPECT_EQ(outside, 0);
  io_video_end_paint();
}

TEST_F(TextBox, ATallTextScrollsThroughTheBoxAndPausesAtTheTop) {
  const char *text = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
                     "sixteen seventeen eighteen nineteen twenty twenty-one twenty-two twenty-three";
  textbox_prepare(text, font, 0xFFFFFF, -1, 10, 20, 100, 40, 7, count_invalidation, 0);
  const int h = textbox_text_height();
  ASSERT_GT(h, 40);
  std::vector<int> offsets;
  int t = 0, first_move = -1, lowest = 0, back_at_top = -1;
  for (int tick = 1; tick < 4000; tick++) {
    t = tick * 33;
    int before = textbox_offset();
    textbox_tick(t);
    int now = textbox_offset();
    if (now != before && first_move < 0) first_move = t;
    if (now < lowest) lowest = now;
    if (first_move >= 0 && now == 0 && before == 1) {
      back_at_top = t;
      break;
    }
    if (now != before && before != -h) {
      EXPECT_EQ(now, before - 1) << t;  // one pixel at a time
    }
    if (before == -h && now != before) {
      EXPECT_EQ(now, 40) << t;  // then in again from the bottom
    }
  }
  // Pause of one second, then a pixel on every second tick.
  EXPECT_EQ(first_move, 1056);
  EXPECT_EQ(lowest, -h);
  ASSERT_GT(back_at_top, 0);
  // Moves: h pixels up to -h, one jump to the bottom, 40 pixels back up; two ticks each.
  EXPECT_EQ(invalidations, h + 1 + 40);
  EXPECT_EQ(invalidated_window, 7);
  EXPECT_EQ(back_at_top, 1056 + (h + 1 + 40 - 1) * 66);
  // At the top it waits a second again.
  for (int k = 1; k * 33 < 1000; k++) textbox_tick(back_at_top + k * 33);
  EXPECT_EQ(textbox_offset(), 0);

  io_video_begin_paint();
  textbox_draw();
  int first, last, outside;
  painted_rows(&first, &last, &outside);
  EXPECT_GE(first, 20);
  EXPECT_EQ(outside, 0);  // clipped to the box
  io_video_end_paint();
}

}  // namespace
