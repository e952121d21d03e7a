// The Tile Shuffle board: grid, shuffle by a random walk, slides, keys, the solve.
#include "game/tiles/board.h"

#include <cstdio>
#include <cstring>

// ---- Module state -------------------------------------------------------------------------------------------
static struct {
  int cols, rows;
  int blank_home;
  int blank;                     // the cell the blank lies in
  int moves;
  int8_t tile[BOARD_CELLS];      // home cell of the tile at each cell
} b = {BOARD_MIN, BOARD_MIN, 3, 3, 0, {0, 1, 2, 3}};

static int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void board_clamp(int *cols, int *rows, int *blank_x, int *blank_y) {
  *cols = clamp(*cols, BOARD_MIN, BOARD_MAX);
  *rows = clamp(*rows, BOARD_MIN, BOARD_MAX);
  *blank_x = clamp(*blank_x, 0, *cols - 1);
  *blank_y = clamp(*blank_y, 0, *rows - 1);
}

void board_new(int cols, int rows, int blank_x, int blank_y) {
  board_clamp(&cols, &rows, &blank_x, &blank_y);
  b.cols = cols;
  b.rows = rows;
  b.blank_home = b.blank = blank_y * cols + blank_x;
  b.moves = 0;
  for (int i = 0; i < cols * rows; i++) b.tile[i] = (int8_t)i;
}

// ---- Slides -----------------------------------------------------------------------------------------------------

// Slides the tiles between the blank and `cell` (in its row or column) toward the blank.
static int slide_from(int cell, BoardSlide *slide) {
  const int bc = b.blank % b.cols, br = b.blank / b.cols;
  const int cc = cell % b.cols, cr = cell / b.cols;
  if (cell == b.blank || (bc != cc && br != cr)) return 0;
  // Step from the blank toward the clicked cell; the tiles move the other way.
  const int sx = cc > bc ? 1 : cc < bc ? -1 : 0, sy = cr > br ? 1 : cr < br ? -1 : 0;
  BoardSlide s = {0, -sx, -sy, {0}};
  int at = b.blank;
  while (at != cell) {
    const int next = at + sy * b.cols + sx;
    b.tile[at] = b.tile[next];
    s.cells[s.count++] = next;
    at = next;
  }
  b.tile[cell] = (int8_t)b.blank_home;
  b.blank = cell;
  b.moves++;
  if (slide) *slide = s;
  return s.count;
}

int board_click(int col, int row, BoardSlide *slide) {
  if (col < 0 || row < 0 || col >= b.cols || row >= b.rows) return 0;
  return slide_from(row * b.cols + col, slide);
}

int board_key(int key, BoardSlide *slide) {
  int col = b.blank % b.cols, row = b.blank / b.cols;
  switch (key) {
    case BOARD_LEFT: col++; break;
    case BOARD_RIGHT: col--; break;
    case BOARD_UP: row++; break;
    case BOARD_DOWN: row--; break;
    default: return 0;
  }
  return board_click(col, row, slide);
}

// ---- Shuffle ------------------------------------------------------------------------------------------------------

static uint32_t next_random(uint32_t *state) {
  // xorshift32: a fixed sequence per seed, so that a shuffle can be replayed.
  uint32_t x = *state ? *state : 0x9E3779B9u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return *state = x;
}

void board_shuffle(uint32_t seed) {
  board_new(b.cols, b.rows, b.blank_home % b.cols, b.blank_home / b.cols);
  uint32_t state = seed;
  const int min_steps = BOARD_WALK_FACTOR * b.cols * b.rows;
  const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  int last = -1;   // the direction of the move before
  for (int n = 0; n < min_steps || board_solved() || board_one_from_solved(); n++) {
    const int bc = b.blank % b.cols, br = b.blank / b.cols;
    int choices[4], count = 0;
    for (int d = 0; d < 4; d++) {
      const int c = bc + step[d][0], r = br + step[d][1];
      if (c < 0 || r < 0 || c >= b.cols || r >= b.rows) continue;
      if (last >= 0 && (d ^ 1) == last) continue;   // would undo the move before
      choices[count++] = d;
    }
    const int d = choices[next_random(&state) % (uint32_t)count];
    slide_from((br + step[d][1]) * b.cols + bc + step[d][0], nullptr);
    last = d;
  }
  b.moves = 0;
}

// ---- Queries ------------------------------------------------------------------------------------------------------

int board_cols(void) { return b.cols; }
int board_rows(void) { return b.rows; }
int board_blank_home(void) { return b.blank_home; }
int board_blank_cell(void) { return b.blank; }
int board_tile(int cell) { return cell >= 0 && cell < b.cols * b.rows ? b.tile[cell] : -1; }
int board_moves(void) { return b.moves; }

int board_solved(void) {
  for (int i = 0; i < b.cols * b.rows; i++)
    if (b.tile[i] != i) return 0;
  return 1;
}

int board_solvable(void) {
  const int n = b.cols * b.rows;
  int inversions = 0;
  for (int i = 0; i < n; i++)
    for (int j = i + 1; j < n; j++) inversions += b.tile[i] > b.tile[j];
  const int distance = (b.blank % b.cols - b.blank_home % b.cols) + (b.blank / b.cols - b.blank_home / b.cols);
  // Every move is one transposition with the blank and moves the blank by one cell.
  return ((inversions + distance) & 1) == 0;
}

int board_one_from_solved(void) {
  // Every click a player could make, each tried on a copy.
  const int n = b.cols * b.rows;
  for (int cell = 0; cell < n; cell++) {
    if (cell == b.blank) continue;
    auto saved = b;
    int solved = slide_from(cell, nullptr) && board_solved();
    b = saved;
    if (solved) return 1;
  }
  return 0;
}

void board_describe(char *out, int size) {
  int used = snprintf(out, (size_t)size, "%d %d %d %d:", b.cols, b.rows, b.blank % b.cols, b.blank / b.cols);
  for (int i = 0; i < b.cols * b.rows && used > 0 && used < size; i++)
    used += snprintf(out + used, (size_t)(size - used), " %d", b.tile[i]);
}
