// Cut rules: cell size from the difficulty, the fit to the piece table, the grid and the jittered lattice.
#include "shared/cutrules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int pieces(int cell, int w, int h) {
  CutGrid grid;
  cutrules_grid(cell, w, h, &grid);
  return grid.cols * grid.rows;
}

TEST(CutRules, CellSizeFromDifficulty) {
  struct Case {
    int difficulty, w, h, cell, count;
  };
  const Case cases[] = {
      {0, 600, 400, 133, 12}, {4, 600, 400, 60, 60}, {9, 600, 400, 44, 117},
      {3, 800, 600, 100, 48},   // the road of one game: about 50 pieces
      {0, 30, 20, 10, 6},       // tiny pictures never go below 10 pixels
      {9, 39, 39, 10, 9},
      {-3, 600, 400, 200, 6},   // a negative index asks for fewer pieces than any cut has
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.w << "x" << c.h);
    const int cell = cutrules_cell_size(c.difficulty, c.w, c.h);
    EXPECT_EQ(cell, c.cell);
    EXPECT_EQ(pieces(cell, c.w, c.h), c.count);
  }
  EXPECT_EQ(cutrules_target(0), 12);
  EXPECT_EQ(cutrules_target(9), 125);
}

// Searches that would reach a cell of 0 (or never end) stop at 1 pixel and give the floor of 10.
TEST(CutRules, CellSizeSearchEndsOnTinyPicturesAndHugeTargets) {
  const int sizes[][2] = {{1, 1}, {2, 3}, {3, 3}, {4, 4}, {10, 10}, {0, 50}};
  for (const auto &s : sizes) {
    SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1]);
    EXPECT_EQ(cutrules_cell_size(1000, s[0], s[1]), CUT_MIN_CELL);
    EXPECT_EQ(cutrules_cell_size(-50, s[0], s[1]), CUT_MIN_CELL);
  }
}

TEST(CutRules, FitKeepsEveryCutBetweenOneAnd125Pieces) {
  struct Case {
    int difficulty, w, h, cell, count;
  };
  const Case cases[] = {
      {9, 600, 400, 44, 117},    // fits already: unchanged
      {9, 1600, 40, 21, 76},     // wide and flat: the rule gives 20 (160 pieces)
      {9, 40, 1600, 21, 76},     // tall and narrow
      {20, 800, 600, 61, 117},   // difficulties above 9 ask for more than the table holds
      {-3, 8, 8, 8, 1},          // cell of 10 on an 8-pixel picture: one piece, not none
      {0, 800, 8, 8, 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.w << "x" << c.h);
    const int cell = cutrules_fit_cell_size(cutrules_cell_size(c.difficulty, c.w, c.h), c.w, c.h);
    EXPECT_EQ(cell, c.cell);
    EXPECT_EQ(pieces(cell, c.w, c.h), c.count);
  }
  // What the rule alone would have asked for.
  const int plain = cutrules_cell_size(9, 1600, 40);
  EXPECT_EQ((1600 / plain) * (40 / plain), 160);
}

TEST(CutRules, GridIsCentredAndCappedWhereNoCellSizeFits) {
  CutGrid grid;
  cutrules_grid(44, 600, 400, &grid);
  EXPECT_EQ(grid.cols, 13);
  EXPECT_EQ(grid.rows, 9);
  EXPECT_EQ(grid.offset_x, (600 - 13 * 44) / 2);
  EXPECT_EQ(grid.offset_y, (400 - 9 * 44) / 2);

  // 250 x 1 cells of 8 pixels: no square cell fits the table, so the grid keeps 125 in the middle.
  EXPECT_EQ(cutrules_fit_cell_size(10, 2000, 8), 8);
  cutrules_grid(8, 2000, 8, &grid);
  EXPECT_EQ(grid.cols, 125);
  EXPECT_EQ(grid.rows, 1);
  EXPECT_EQ(grid.offset_x, 500);

  cutrules_grid(10, 0, 400, &grid);
  EXPECT_EQ(grid.cols * grid.rows, 0);
}

TEST(CutRules, GeneratorMatchesTheGamesSequence) {
  CutRandom random;
  cutrules_rand_seed(&random);
  EXPECT_EQ(cutrules_rand(&random, 100), 24);
  EXPECT_EQ(cutrules_rand(&random, 100), 99);
  EXPECT_EQ(cutrules_rand(&random, 100), 76);
  const uint32_t before = random.state;
  EXPECT_EQ(cutrules_rand(&random, 0), 0);
  EXPECT_EQ(random.state, before);
}

int always(void *context, int n) { return *(int *)context; }

TEST(CutRules, JitterRangeAndFixedBorder) {
  // The extreme draws 0 and 99 give -18 and +17 at 30 percent of a 60-pixel cell.
  const int cols = 4, rows = 3, cell = 60, jitter = 30 * cell / 100;
  std::vector<LatticePoint> points(cutrules_lattice_size(cols, rows));
  for (int draw : {0, 99}) {
    ASSERT_EQ(cutrules_lattice(points.data(), (int)points.size(), cols, rows, cell, jitter, 5, always, &draw),
              20);
    const int expect = draw == 0 ? -18 : 17;
    EXPECT_EQ(points[1 * 5 + 1].x - 60, expect);
    EXPECT_EQ(points[1 * 5 + 1].y - 60, expect);
  }

  // With the real sequence every inner point stays within -18..+17, border points never move.
  const int big_cols = 12, big_rows = 9;
  std::vector<LatticePoint> lattice(cutrules_lattice_size(big_cols, big_rows));
  cutrules_lattice(lattice.data(), (int)lattice.size(), big_cols, big_rows, cell, jitter, 5, nullptr, nullptr);
  int low = 0, high = 0;
  for (int m = 0; m <= big_rows; m++) {
    for (int k = 0; k <= big_cols; k++) {
      const LatticePoint &p = lattice[m * (big_cols + 1) + k];
      const int ox = p.x - k * cell, oy = p.y - m * cell;
      if (k == 0 || k == big_cols || m == 0 || m == big_rows) {
        EXPECT_EQ(ox, 0);
        EXPECT_EQ(oy, 0);
        continue;
      }
      for (int o : {ox, oy}) {
        EXPECT_GE(o, -18);
        EXPECT_LE(o, 17);
        low = std::min(low, o);
        high = std::max(high, o);
      }
    }
  }
  EXPECT_LT(low, -12);
  EXPECT_GT(high, 12);
}

TEST(CutRules, LatticeIsTheSameEveryTime) {
  const int cols = 10, rows = 6;
  std::vector<LatticePoint> a(cutrules_lattice_size(cols, rows)), b(a.size());
  cutrules_lattice(a.data(), (int)a.size(), cols, rows, 60, 18, 5, nullptr, nullptr);
  cutrules_lattice(b.data(), (int)b.size(), cols, rows, 60, 18, 5, nullptr, nullptr);
  for (size_t i = 0; i < a.size(); i++) {
    EXPECT_EQ(a[i].x, b[i].x);
    EXPECT_EQ(a[i].y, b[i].y);
  }
  // The first inner point takes the sequence's first two draws, 24 and 99.
  EXPECT_EQ(a[cols + 2].x, 60 + 24 * 36 / 100 - 18);
  EXPECT_EQ(a[cols + 2].y, 60 + 99 * 36 / 100 - 18);

  // Too little room writes nothing.
  EXPECT_EQ(cutrules_lattice(a.data(), (int)a.size() - 1, cols, rows, 60, 18, 5, nullptr, nullptr), 0);
}

TEST(CutRules, EdgeTypesAlternateAndBordersAreStraight) {
  const int cols = 3, rows = 2;
  std::vector<LatticePoint> p(cutrules_lattice_size(cols, rows));
  cutrules_lattice(p.data(), (int)p.size(), cols, rows, 50, 0, 5, nullptr, nullptr);
  // Row by row: horizontal type (edge to the right) and vertical type (edge below).
  const int h_types[] = {0, 0, 0, 0, 0x85, 5, 0x85, 5, 0, 0, 0, 0};
  const int v_types[] = {0, 0x85, 5, 0, 0, 5, 0x85, 0, 0, 0x85, 5, 0};
  for (size_t i = 0; i < p.size(); i++) {
    EXPECT_EQ(p[i].h_type, h_types[i]) << i;
    EXPECT_EQ(p[i].v_type, v_types[i]) << i;
    EXPECT_EQ(p[i].x, (int)(i % 4) * 50);
    EXPECT_EQ(p[i].y, (int)(i / 4) * 50);
  }
}

}  // namespace
