// The picture window: image sizes per zoom level, window sizes, the kept bottom edge, the stored zoom.
#include <gtest/gtest.h>

#include "game/common/picwin.h"
#include "game/resources/draw.h"
#include "game/ui/window.h"
#include "tests/game/puzzle/playroom_env.h"

namespace {

using namespace room_env;

// The widths fit min(128 + 100 * zoom, max(gw, 128)). For example, 528 at zoom 1 gives 228, and
// the height 228 * 396 / 528 = 171 follows the width.
TEST(PicwinSize, WidthFromZoomAndProportionalHeight) {
  struct Case {
    int gw, gh, zoom, want_w, want_h;
  } cases[] = {
      {528, 396, 0, 128, 96}, {528, 396, 1, 228, 171}, {528, 396, 4, 528, 396},
      {100, 50, 0, 128, 64},  {100, 50, 4, 128, 64},   // narrower than 128: enlarged at every level
      {128, 96, 2, 128, 96},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(picwin_image_width(c.gw, c.zoom), c.want_w) << c.gw << " at " << c.zoom;
    EXPECT_EQ(picwin_image_height(c.gw, c.gh, c.zoom), c.want_h) << c.gw << "x" << c.gh << " at " << c.zoom;
  }
}

class PicwinGame : public ::testing::Test {
 protected:
  // The 600 x 450 grey source is what picwin_build cuts its 528 x 396 area from.
  void run(const std::string &config = "") {
    prepare(320, 240);
    if (!config.empty()) write_config(config);
    start(800, 600);
    started = true;
    source = img_new(600, 450, IMG_24BIT);
    img_fill(source, 0x808080);
  }
  // The picture window is released before its source image is freed. stop() is checked only when
  // run() actually started the game.
  void TearDown() override {
    picwin_release();
    img_free(source);
    if (started) {
      EXPECT_EQ(stop(), 1);
    }
  }
  void size(int *w, int *h) { window_get_size(picwin_window(), w, h); }
  bool started = false;
  img *source = nullptr;
};

TEST_F(PicwinGame, WindowSizeFollowsTheZoomAndKeepsItsBottomEdge) {
  run("[PLAYROOM]\r\nPictureIZoom=0\r\n");
  int pic = picwin_window();
  window_move(pic, 40, 300);
  picwin_build(source, 30, 20, 528, 396, 0);
  int w = 0, h = 0, x = 0, y = 0;
  size(&w, &h);
  EXPECT_EQ(w, 128 + PICWIN_EXTRA_W);
  EXPECT_EQ(h, 96 + PICWIN_EXTRA_H);
  // The window's bottom edge, 300 + 96 + PICWIN_EXTRA_H, must stay put while the zoom changes its
  // height.
  const int bottom = 300 + h;
  picwin_zoom_in();
  EXPECT_EQ(picwin_zoom(), 1);
  size(&w, &h);
  window_get_pos(pic, &x, &y);
  EXPECT_EQ(w, 228 + PICWIN_EXTRA_W);
  EXPECT_EQ(h, 171 + PICWIN_EXTRA_H);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y + h, bottom);
  // Starting from level 1, five zoom-ins would pass the maximum, so the level stops at
  // PICWIN_ZOOM_MAX.
  for (int i = 0; i < 5; i++) picwin_zoom_in();   // stops at 4
  EXPECT_EQ(picwin_zoom(), PICWIN_ZOOM_MAX);
  size(&w, &h);
  EXPECT_EQ(w, 528 + PICWIN_EXTRA_W);
  EXPECT_EQ(h, 396 + PICWIN_EXTRA_H);
  window_get_pos(pic, &x, &y);
  EXPECT_EQ(y, 0);   // the kept bottom edge would have put it above the screen
  ASSERT_NE(picwin_image(), nullptr);
  EXPECT_EQ(picwin_image()->width, 528);
}

// Zooming in from y = 10 adds 171 - 96 = 75 pixels of height, which would put the top at -65, so
// it is held at 0.
TEST_F(PicwinGame, GrowingAtTheTopStopsAtZeroAndHiddenIgnoresKeys) {
  run();
  int pic = picwin_window();
  picwin_build(source, 0, 0, 528, 396, 0);
  window_move(pic, 50, 10);
  picwin_zoom_in();   // 75 pixels taller
  int x = 0, y = 0;
  window_get_pos(pic, &x, &y);
  EXPECT_EQ(y, 0);
  // While the window is hidden, zooming in and out leaves the level unchanged.
  window_show(pic, 0);
  int level = picwin_zoom();
  picwin_zoom_in();
  picwin_zoom_out();
  EXPECT_EQ(picwin_zoom(), level);
  window_show(pic, 1);
  picwin_zoom_out();
  picwin_zoom_out();
  EXPECT_EQ(picwin_zoom(), 0);
}

TEST_F(PicwinGame, ZoomKeysThroughTheKernel) {
  run();
  picwin_build(source, 0, 0, 528, 396, 0);
  key(WIN_VK_ADD);
  EXPECT_EQ(picwin_zoom(), 1);
  // The second subtract key at level 0 leaves the level at 0.
  key(WIN_VK_SUBTRACT);
  key(WIN_VK_SUBTRACT);
  EXPECT_EQ(picwin_zoom(), 0);
}

TEST_F(PicwinGame, StoredZoomIsClampedAndStartsTheGameWindow) {
  // A stored zoom of 9 is clamped to PICWIN_ZOOM_MAX, and the window is sized from the grid's
  // columns times the cell size.
  run("[PLAYROOM]\r\nPictureIZoom=9\r\n");
  EXPECT_EQ(picwin_zoom(), PICWIN_ZOOM_MAX);
  // Game start built the window at that level from the puzzle's grid area.
  const PuzzleParams *params = playroom_params();
  int cols = 0, rows = 0, ox = 0, oy = 0, w = 0, h = 0;
  cut_grid(params, &cols, &rows, &ox, &oy);
  size(&w, &h);
  EXPECT_EQ(w, cols * params->cell_size + PICWIN_EXTRA_W);
}

TEST_F(PicwinGame, GameStartOnTheLeftEdgeKeepsTheRightEdge) {
  // The window starts at x = -30 with a width of 300, so its right edge stays at 270.
  run("[PLAYROOM]\r\nPictureWin=-30 100 300 200 1 0\r\n");
  int x = 0, y = 0, w = 0, h = 0;
  window_get_pos(picwin_window(), &x, &y);
  size(&w, &h);
  EXPECT_EQ(x + w, -30 + 300);
}

}  // namespace
