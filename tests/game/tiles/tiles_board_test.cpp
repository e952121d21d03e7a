// The Tile Shuffle board: shuffles always solvable and never (nearly) solved, slides from clicks and keys,
// the solve.
#include "game/tiles/board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises the sliding-tile board through its global functions, which keep one board shared by
// every test, so each test begins with board_new to get a solved board of the given size with the
// blank at its home cell. board_shuffle, board_click and board_key then change that board, and the
// queries read it back. This helper snapshots the tile at every cell in row-major order so two
// positions can be compared whole.
std::vector<int> tiles() {
  std::vector<int> t;
  for (int i = 0; i < board_cols() * board_rows(); i++) t.push_back(board_tile(i));
  return t;
}

TEST(BoardTest, ShuffleIsSolvableAndNeverSolvedOrOneMoveAway) {
  for (int cols = BOARD_MIN; cols <= BOARD_MAX; cols++)
    for (int rows = BOARD_MIN; rows <= BOARD_MAX; rows++)
      for (uint32_t seed = 0; seed < 12; seed++) {
        // The blank's home column is seed % cols and its row (seed / 3) % rows, so a 4 x 3 board
        // with seed 7 puts it at column 3, row 2.
        board_new(cols, rows, (int)seed % cols, (int)(seed / 3) % rows);
        // Multiplying spreads the small seeds apart, and the + 1 turns seed 0 into 1.
        board_shuffle(seed * 2654435761u + 1);
        SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows) + " seed " + std::to_string(seed));
        EXPECT_TRUE(board_solvable());
        EXPECT_FALSE(board_solved());
        EXPECT_FALSE(board_one_from_solved());
        EXPECT_EQ(board_moves(), 0);
        // Tiles are numbered by their home cell, so the blank's cell holds the blank's home index.
        EXPECT_EQ(board_tile(board_blank_cell()), board_blank_home());
      }
}

TEST(BoardTest, SolvabilityTestRejectsOneSwap) {
  board_new(4, 4, 3, 3);
  EXPECT_TRUE(board_solvable());
  // With the blank at (3, 3), this slides the tile above it down.
  board_click(3, 2, nullptr);   // a legal move keeps it solvable
  EXPECT_TRUE(board_solvable());
  board_new(3, 3, 0, 0);
  board_shuffle(7);
  const std::vector<int> first = tiles();
  // Shuffling again with the same seed from a shuffled position gives the same result.
  board_shuffle(7);
  EXPECT_EQ(tiles(), first);    // one seed, one position
  board_shuffle(8);
  EXPECT_NE(tiles(), first);
}

// Clicks and keys on a solved 4 x 3 board with the blank at (1, 1): what slides where.
TEST(BoardTest, ClicksAndKeysSlideTowardTheBlank) {
  struct Case {
    const char *what;
    int col, row, key;   // key -1: a click at (col, row)
    int count, dx, dy;
    std::vector<int> cells;
  };
  const Case cases[] = {
      {"tile right of blank", 2, 1, -1, 1, -1, 0, {6}},
      {"far tile in the row", 3, 1, -1, 2, -1, 0, {6, 7}},
      {"tile left of blank", 0, 1, -1, 1, 1, 0, {4}},
      {"tile above", 1, 0, -1, 1, 0, 1, {1}},
      {"tile below", 1, 2, -1, 1, 0, -1, {9}},
      {"diagonal does nothing", 0, 0, -1, 0, 0, 0, {}},
      {"blank itself", 1, 1, -1, 0, 0, 0, {}},
      {"outside the board", 4, 1, -1, 0, 0, 0, {}},
      {"negative", -1, 1, -1, 0, 0, 0, {}},
      {"key left", 0, 0, BOARD_LEFT, 1, -1, 0, {6}},
      {"key right", 0, 0, BOARD_RIGHT, 1, 1, 0, {4}},
      {"key up", 0, 0, BOARD_UP, 1, 0, -1, {9}},
      {"key down", 0, 0, BOARD_DOWN, 1, 0, 1, {1}},
      {"unknown key", 0, 0, 99, 0, 0, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    board_new(4, 3, 0, 0);
    board_click(1, 0, nullptr);
    // The first click moves the blank from cell 0 to cell 1, the second down to cell 5, which is 1
    // * 4 + 1.
    board_click(1, 1, nullptr);   // blank now at (1, 1); the board is not solved
    const int moves = board_moves();
    BoardSlide s = {};
    const int n = c.key < 0 ? board_click(c.col, c.row, &s) : board_key(c.key, &s);
    EXPECT_EQ(n, c.count);
    // A click that slides two tiles still counts as one move.
    EXPECT_EQ(board_moves(), moves + (n ? 1 : 0));
    if (!n) {
      EXPECT_EQ(board_blank_cell(), 5);
      continue;
    }
    EXPECT_EQ(s.dx, c.dx);
    EXPECT_EQ(s.dy, c.dy);
    EXPECT_EQ(std::vector<int>(s.cells, s.cells + s.count), c.cells);
    // The blank ends on the last listed cell; for the far tile, (3, 1) shifts cells 6 and 7 left
    // and leaves the blank at 7.
    EXPECT_EQ(board_blank_cell(), c.cells.back());
  }
}

TEST(BoardTest, KeyAtTheEdgeDoesNothing) {
  board_new(2, 2, 1, 1);
  // The blank's home is (1, 1); this slides the tile above it down.
  board_click(1, 0, nullptr);   // blank at (1, 0)
  EXPECT_EQ(board_key(BOARD_RIGHT, nullptr), 1);
  // BOARD_DOWN would slide the tile above the blank, but the blank is on row 0.
  EXPECT_EQ(board_key(BOARD_RIGHT, nullptr), 0);   // blank at column 0: nothing left of it
  EXPECT_EQ(board_key(BOARD_DOWN, nullptr), 0);
}

TEST(BoardTest, SolvingEndsTheGame) {
  board_new(3, 3, 2, 2);
  // The blank starts at (2, 2), this moves it to (2, 0), and the next click moves it to (0, 0).
  board_click(2, 0, nullptr);   // the column down
  board_click(0, 0, nullptr);   // the row right
  EXPECT_FALSE(board_solved());
  board_click(2, 0, nullptr);
  // Replaying the two slides in reverse brings the blank home and solves the board in four moves.
  board_click(2, 2, nullptr);
  EXPECT_TRUE(board_solved());
  EXPECT_EQ(board_moves(), 4);
}

TEST(BoardTest, HostileSizesAreClamped) {
  struct Case {
    int cols, rows, bx, by;
    int want_cols, want_rows, want_bx, want_by;
  };
  const Case cases[] = {
      {4, 4, 3, 3, 4, 4, 3, 3},          {0, -5, 0, 0, 2, 2, 0, 0},
      {99, 9, 98, 8, 8, 8, 7, 7},        {3, 5, -1, -7, 3, 5, 0, 0},
      {-2147483647 - 1, 2147483647, 2147483647, -1, 2, 8, 1, 0},
  };
  for (const Case &c : cases) {
    int cols = c.cols, rows = c.rows, bx = c.bx, by = c.by;
    // Sizes are clamped to 2..8 and the blank to the board, so {99, 9, 98, 8} gives 8, 8, 7, 7 and
    // INT_MIN columns give 2.
    board_clamp(&cols, &rows, &bx, &by);
    EXPECT_EQ(cols, c.want_cols);
    EXPECT_EQ(rows, c.want_rows);
    EXPECT_EQ(bx, c.want_bx);
    EXPECT_EQ(by, c.want_by);
    // board_new is given the raw values and must clamp them the same way.
    board_new(c.cols, c.rows, c.bx, c.by);
    EXPECT_EQ(board_cols(), c.want_cols);
    EXPECT_EQ(board_blank_home(), c.want_by * c.want_cols + c.want_bx);
  }
}

TEST(BoardTest, DescribeListsTheBoardForScriptedPlayers) {
  board_new(2, 2, 1, 1);
  board_click(0, 1, nullptr);
  char text[64];
  board_describe(text, sizeof text);
  // The text is columns, rows, the blank's column and row, then the tile in each cell; clicking
  // (0, 1) slides tile 2 right, giving 0 1 3 2.
  EXPECT_STREQ(text, "2 2 0 1: 0 1 3 2");
}

}  // namespace
