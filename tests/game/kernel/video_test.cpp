// The screen buffer's layout, the frame bracket, the update list and the buffer's device, without a window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace {

class VideoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { win_init(0, nullptr); }   // fonts need the application object
  void open(int driver, int width, int height) {
    io_video_select(driver);
    ASSERT_EQ(io_video_create(width, height, 24), 1);
  }
  void TearDown() override { io_video_close(); }
};

TEST_F(VideoTest, RowSizes) {
  struct {
    int width, bpp, row;
  } cases[] = {{1, 24, 4}, {640, 24, 1920}, {3, 24, 12}, {5, 8, 8}, {2, 16, 4}, {7, 32, 28}};
  for (const auto &c : cases)
    EXPECT_EQ(io_video_row_size(c.width, c.bpp), c.row) << c.width << "x" << c.bpp;
}

TEST_F(VideoTest, LockedBufferWalksTopDownOverBottomUpRows) {
  open(1, 5, 3);
  EXPECT_EQ(screen.bytespp, 3);
  EXPECT_EQ(screen.buf, nullptr);
  io_video_begin_paint();
  const uint8_t *memory = surface_buffer_pixels();
  EXPECT_EQ(screen.pitch, -16);
  EXPECT_EQ(screen.buf, memory + 2 * 16);
  for (int i = 0; i < 3 * 16; i++)
    ASSERT_EQ(memory[i], 0) << "the buffer starts black";
  screen.buf[0] = 0x11;                    // top row on screen, last row in memory
  screen.buf[2 * screen.pitch] = 0x22;     // bottom row on screen, first in memory
  io_video_end_paint();
  EXPECT_EQ(screen.buf, nullptr);
  EXPECT_EQ(memory[32], 0x11);
  EXPECT_EQ(memory[0], 0x22);
}

TEST_F(VideoTest, UpdateListKeepsAtMost2048) {
  open(0, 64, 64);
  io_video_begin_paint();
  for (int i = 0; i < IO_UPDATE_MAX + 1; i++)
    io_video_add_rect(i % 60, 1, 2, 3);
  EXPECT_EQ(io_video_update_count(), IO_UPDATE_MAX);
  const io_update_rect &first = io_video_update_list()[0];
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(first.top, 1);
  EXPECT_EQ(first.right, 2);
  EXPECT_EQ(first.bottom, 4);
  int presented = io_video_rects_presented();
  io_video_end_paint();
  EXPECT_EQ(io_video_rects_presented() - presented, IO_UPDATE_MAX);
  io_video_begin_paint();                  // a new frame starts with an empty list
  EXPECT_EQ(io_video_update_count(), 0);
  io_video_end_paint();
}

TEST_F(VideoTest, EmptyFrameTouchesNoDevice) {
  for (int driver : {0, 1}) {
    open(driver, 16, 16);
    int acquired = io_video_device_acquisitions();
    io_video_begin_paint();
    io_video_end_paint();
    EXPECT_EQ(io_video_device_acquisitions(), acquired) << "driver " << driver;
    io_video_begin_paint();
    io_video_add_rect(0, 0, 1, 1);
    io_video_end_paint();
    EXPECT_EQ(io_video_device_acquisitions(), acquired + 1) << "driver " << driver;
    io_video_close();
  }
}

TEST_F(VideoTest, BracketMisuseIsFatal) {
  open(1, 8, 8);
  EXPECT_EXIT(
      {
        io_video_begin_paint();
        io_video_begin_paint();
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(io_video_end_paint(), ::testing::ExitedWithCode(1), "");
}

// The device draws top-down coordinates into the bottom-up memory.
TEST_F(VideoTest, DeviceLinesLandOnTheRightRows) {
  open(1, 8, 4);
  const uint8_t *memory = surface_buffer_pixels();
  int row = io_video_row_size(8, 24);
  io_device_set_pen(0, 0xFF0000);          // red: blue 0, green 0, red 255
  io_device_line(0, 0, 7, 0);
  const uint8_t *top = memory + 3 * row;
  EXPECT_EQ(top[0], 0);
  EXPECT_EQ(top[2], 255);
  EXPECT_EQ(top[7 * 3 + 2], 255);          // the end point is drawn
  EXPECT_EQ(memory[2], 0);                 // the bottom row is untouched
  io_device_line(2, 1, 2, 2);              // upwards in memory: both end points still drawn
  EXPECT_EQ(memory[2 * row + 2 * 3 + 2], 255);
  EXPECT_EQ(memory[1 * row + 2 * 3 + 2], 255);
  io_device_set_pen(0, -1);                // no pen: nothing drawn
  io_device_line(0, 3, 7, 3);
  EXPECT_EQ(memory[2], 0);
}

// Straight lines are clipped by the device clip and the buffer's edges like any other drawing.
TEST_F(VideoTest, DeviceLinesKeepToTheClipAndTheBuffer) {
  open(1, 8, 6);
  const uint8_t *memory = surface_buffer_pixels();
  int row = io_video_row_size(8, 24);
  auto red = [&](int x, int y) { return memory[(long)(5 - y) * row + x * 3 + 2] == 255; };
  io_device_set_pen(0, 0xFF0000);
  io_device_set_clip(2, 1, 4, 4);           // columns 2..5, rows 1..4
  io_device_line(-3, 2, 20, 2);             // across the clip and past both edges
  io_device_line(4, -10, 4, 0);             // above the clip: nothing
  io_device_line(1, 4, 1, 0);               // left of the clip: nothing
  io_device_set_clip(0, 0, 0, 0);
  io_device_line(7, 5, 7, 40);              // past the bottom edge: only its first pixel
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 8; x++)
      EXPECT_EQ(red(x, y), (y == 2 && x >= 2 && x <= 5) || (x == 7 && y == 5)) << x << "," << y;
}

TEST_F(VideoTest, DeviceRectangleOutlineHasEveryCorner) {
  open(1, 6, 5);
  const uint8_t *memory = surface_buffer_pixels();
  int row = io_video_row_size(6, 24);
  io_device_set_pen(0, 0x00FF00);
  io_device_rect(1, 1, 4, 3);              // columns 1..4, rows 1..3
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 6; x++) {
      bool edge = x >= 1 && x <= 4 && y >= 1 && y <= 3 && (x == 1 || x == 4 || y == 1 || y == 3);
      EXPECT_EQ(memory[(long)(4 - y) * row + x * 3 + 1], edge ? 255 : 0) << x << "," << y;
    }
}

TEST_F(VideoTest, DeviceTextDrawsAndMeasures) {
  open(1, 120, 40);
  io_device_font *font = io_device_font_create(11, 1, 0, 0, IO_FAMILY_SWISS, 0, nullptr);
  ASSERT_NE(font, nullptr);
  int height = 0, ascent = 0, leading = 0;
  io_device_font_metrics(font, &height, &ascent, &leading);
  EXPECT_GT(height, 0);
  EXPECT_LE(ascent, height);
  int w = 0, h = 0;
  io_device_text_size(font, "Hello", 0, IO_ALIGN_LEFT, &w, &h);
  EXPECT_GT(w, 10);
  EXPECT_GT(h, 5);
  int wrapped_w = 0, wrapped_h = 0;
  io_device_text_size(font, "Hello there you", 30, IO_ALIGN_CENTRE, &wrapped_w, &wrapped_h);
  EXPECT_GT(wrapped_h, h);                 // word wrapping gives more lines
  EXPECT_GT(io_device_text(font, "Hello", 2, 2, 0, IO_ALIGN_LEFT, 0xFFFFFF), 0);
  const uint8_t *memory = surface_buffer_pixels();
  int row = io_video_row_size(120, 24);
  long lit_top = 0, lit_bottom = 0;
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 120 * 3; x++)
      (y >= 20 ? lit_top : lit_bottom) += memory[(long)y * row + x] != 0;   // memory row 39 = screen row 0
  EXPECT_GT(lit_top, 0);
  EXPECT_EQ(lit_bottom, 0);
  EXPECT_EQ(io_device_text(font, "", 2, 2, 0, IO_ALIGN_LEFT, 0xFFFFFF), 0);
  io_device_font_delete(font);
}

}  // namespace
