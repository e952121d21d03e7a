// The clip grid: cell sizes, marking, dirty runs, the flush into the update list and dirty bounds.
#include "game/resources/clip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/kernel/video.h"

namespace {

TEST(IdealClip, PicksTheFirstPreferredDivisor) {
  struct Case {
    int n, size;
  } cases[] = {{800, 32}, {600, 24}, {1020, 20}, {751, 1}, {1280, 32}, {960, 32},
               {700, 28}, {900, 20}, {7, 7},     {1, 1},   {81, 27},   {2 * 97, 2}};
  for (const Case &c : cases) EXPECT_EQ(ideal_clip(c.n), c.size) << c.n;
  // The size always divides the dimension.
  for (int n = 1; n < 2000; n++) ASSERT_EQ(n % ideal_clip(n), 0) << n;
}

// A 640 x 480 screen: 32-pixel cells, 20 columns and 15 rows.
class ClipGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(io_video_create(640, 480, 24));
    clip_init(640, 480);
    ASSERT_EQ(clip_cell_width(), 32);
    ASSERT_EQ(clip_cell_height(), 32);
    flush();  // the grid starts all dirty
  }
  void TearDown() override {
    clip_done();
    io_video_close();
  }
  // Flushes inside a frame and returns the update list.
  std::vector<io_update_rect> flush() {
    io_video_begin_paint();
    clip_flush();
    std::vector<io_update_rect> out(io_video_update_list(), io_video_update_list() + io_video_update_count());
    io_video_end_paint();
    return out;
  }
  // The dirty cells of one grid row as a string of '#' and '.'.
  static std::string row(int r) {
    std::string s;
    for (int c = 0; c < 20; c++) s += clip_cell_dirty(c, r) ? '#' : '.';
    return s;
  }
  static int dirty_cells() {
    int n = 0;
    for (int r = 0; r < 15; r++)
      for (int c = 0; c < 20; c++) n += clip_cell_dirty(c, r);
    return n;
  }
};

TEST_F(ClipGrid, StartsAllDirtyAndTheFirstFlushCoversTheScreenRowByRow) {
  clip_init(640, 480);
  EXPECT_EQ(dirty_cells(), 300);
  std::vector<io_update_rect> rects = flush();
  ASSERT_EQ(rects.size(), 15u);
  for (int r = 0; r < 15; r++) {
    EXPECT_EQ(rects[r].left, 0);
    EXPECT_EQ(rects[r].top, r * 32);
    EXPECT_EQ(rects[r].right, 640);
    EXPECT_EQ(rects[r].bottom, r * 32 + 32);
  }
  EXPECT_EQ(dirty_cells(), 0);
}

TEST_F(ClipGrid, MarkingClipsToTheScreen) {
  struct Case {
    int x, y, w, h;
    int cells;         // dirty cells afterwards
    const char *row0;  // grid row 0
  } cases[] = {
      {-10, 0, 40, 1, 1, "#..................."},    // negative x that still reaches column 0
      {-40, 0, 40, 10, 0, "...................."},   // entirely left of the screen
      {-40, 0, 41, 10, 1, "#..................."},   // one pixel left over
      {0, -5, 10, 5, 0, "...................."},     // entirely above
      {640, 0, 10, 10, 0, "...................."},   // right of the screen
      {0, 480, 10, 10, 0, "...................."},   // below
      {630, 470, 100, 100, 1, "...................."},  // runs over the corner: only the last cell
      {31, 0, 2, 1, 2, "##.................."},      // straddles a cell border
      {0, 0, 0, 5, 0, "...................."},       // empty
      {-100, -100, 2000, 2000, 300, "####################"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    clip_mark(c.x, c.y, c.w, c.h);
    EXPECT_EQ(dirty_cells(), c.cells);
    EXPECT_EQ(row(0), c.row0);
    flush();
  }
  clip_mark(630, 470, 100, 100);
  EXPECT_TRUE(clip_cell_dirty(19, 14));
}

TEST_F(ClipGrid, OnePixelFlushesOneWholeCell) {
  clip_mark(0, 0, 1, 1);
  std::vector<io_update_rect> rects = flush();
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].left, 0);
  EXPECT_EQ(rects[0].top, 0);
  EXPECT_EQ(rects[0].right, 32);
  EXPECT_EQ(rects[0].bottom, 32);
  EXPECT_TRUE(flush().empty());  // flushed cells are clean
}

TEST_F(ClipGrid, RunsMergeWithinARowButNotAcrossRows) {
  clip_mark(32, 0, 64, 1);      // cells 1 and 2 of row 0
  clip_mark(32, 40, 1, 1);      // cell 1 of row 1
  clip_mark(160, 40, 1, 1);     // cell 5 of row 1: a second run
  std::vector<io_update_rect> rects = flush();
  ASSERT_EQ(rects.size(), 3u);
  const int expected[3][4] = {{32, 0, 96, 32}, {32, 32, 64, 64}, {160, 32, 192, 64}};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(rects[i].left, expected[i][0]);
    EXPECT_EQ(rects[i].top, expected[i][1]);
    EXPECT_EQ(rects[i].right, expected[i][2]);
    EXPECT_EQ(rects[i].bottom, expected[i][3]);
  }
}

TEST_F(ClipGrid, WalkCoversOnlyTheCellsTheRectangleTouches) {
  clip_mark(0, 0, 640, 64);  // rows 0 and 1 entirely
  std::vector<std::vector<int>> pieces;
  clip_walk(
      40, 10, 50, 30,
      [](void *ctx, int x, int y, int w, int h) {
        ((std::vector<std::vector<int>> *)ctx)->push_back({x, y, w, h});
      },
      &pieces);
  // Columns 1 and 2 (pixels 40..89), rows 0 and 1 (pixels 10..39): one two-cell run per row.
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], (std::vector<int>{32, 0, 64, 32}));
  EXPECT_EQ(pieces[1], (std::vector<int>{32, 32, 64, 32}));
}

TEST_F(ClipGrid, DirtyBoundsAreCellAlignedAndClippedToTheQuery) {
  int x0, y0, x1, y1;
  EXPECT_FALSE(clip_dirty_bounds(0, 0, 639, 479, &x0, &y0, &x1, &y1));
  clip_mark(100, 100, 1, 1);   // cell (3, 3): pixels 96..127
  clip_mark(200, 150, 1, 1);   // cell (6, 4): pixels 192..223, 128..159
  ASSERT_TRUE(clip_dirty_bounds(0, 0, 639, 479, &x0, &y0, &x1, &y1));
  EXPECT_EQ(x0, 96);
  EXPECT_EQ(y0, 96);
  EXPECT_EQ(x1, 223);
  EXPECT_EQ(y1, 159);
  // Clipped to the query rectangle.
  ASSERT_TRUE(clip_dirty_bounds(110, 90, 205, 140, &x0, &y0, &x1, &y1));
  EXPECT_EQ(x0, 110);
  EXPECT_EQ(y0, 96);
  EXPECT_EQ(x1, 205);
  EXPECT_EQ(y1, 140);
  // A query touching only clean cells finds nothing.
  EXPECT_FALSE(clip_dirty_bounds(300, 300, 400, 400, &x0, &y0, &x1, &y1));
}

}  // namespace
