// The Tile Shuffle board without a window: the grid, the shuffle, slides from clicks and keys, the solve.
//
// Cells are numbered row by row (cell = row * cols + col). board_tile(cell) is the home cell of the tile lying
// there; the tile whose home is the blank cell of the setup is the missing one (the blank). The board is
// solved when every tile lies at home.
#pragma once

#include <cstdint>

enum {
  BOARD_MIN = 2,
  BOARD_MAX = 8,
  BOARD_CELLS = BOARD_MAX * BOARD_MAX,
  BOARD_WALK_FACTOR = 20,        // a shuffle walks at least this x cols x rows legal moves
};

// The arrow keys: the tile beside the blank on the far side moves into it (BOARD_LEFT moves the tile right
// of the blank to the left).
enum board_key { BOARD_LEFT, BOARD_RIGHT, BOARD_UP, BOARD_DOWN };

// One slide: `count` tiles moved one cell by (dx, dy); cells[] are the cells they left, from the blank's
// side outward.
struct BoardSlide {
  int count;
  int dx, dy;
  int cells[BOARD_MAX];
};

// Brings hostile setup values into range: columns and rows into 2..8, the blank into the grid.
void board_clamp(int *cols, int *rows, int *blank_x, int *blank_y);
// A solved board of cols x rows (clamped) with the tile at (blank_x, blank_y) taken out.
void board_new(int cols, int rows, int blank_x, int blank_y);
// A random walk of legal moves from the solved board, never undoing the move before, at least
// BOARD_WALK_FACTOR x cols x rows moves; it goes on while the board is solved or one move from solved.
// Clears the move count.
void board_shuffle(uint32_t seed);

// A click on the cell (col, row): a tile in the blank's row or column slides with every tile between it and
// the blank one step toward the blank. Returns the tiles moved (0: nothing happened); `slide` (may be null)
// receives them. The room takes no clicks once the board is solved.
int board_click(int col, int row, BoardSlide *slide);
int board_key(int key, BoardSlide *slide);

int board_cols(void);
int board_rows(void);
int board_blank_home(void);     // the cell the missing tile belongs to
int board_blank_cell(void);     // where the blank is now
int board_tile(int cell);       // the home cell of the tile at `cell`
int board_moves(void);          // slides since the shuffle
int board_solved(void);
// Sum of the tiles out of place parity test: 1 when the position can be reached from the solved board.
int board_solvable(void);
// Moves that would solve the board from here: 1 when one slide would do it.
int board_one_from_solved(void);
// The board in one line for scripted players: "cols rows blank_col blank_row: t0 t1 ..." (home cells).
void board_describe(char *out, int size);
