// Cell size, grid and lattice rules of the jigsaw cut, shared by the game's cutter and the studio's piece preview.
#include "shared/cutrules.h"

// The 64-bit product keeps large indices from overflowing; for example difficulty 5 gives 125 * 6
// / 10 = 75 and difficulty 0 gives 12.
int cutrules_target(int difficulty) { return (int)((125LL * ((long long)difficulty + 1)) / 10); }

// Partial cells at the right and bottom edges are not counted.
static long long grid_count(int cell, int width, int height) {
  return (long long)(width / cell) * (height / cell);
}

int cutrules_cell_size(int difficulty, int width, int height) {
  const long long target = cutrules_target(difficulty);
  int c = (width < height ? width : height) / 2;
  int best = c;
  long long last = 2;
  // The search stops before a cell of 0: a target that even 1-pixel cells do not exceed (or a picture
  // with a side under 4) would otherwise divide by zero or never end.
  while (c > 1) {
    c--;
    const long long n = grid_count(c, width, height);
    if (n > target)
      break;
    // Cells shrink one pixel per step, so counts only grow; the first (largest) cell of each new
    // count is kept. For example 800 x 600 at difficulty 5 (target 75) ends at 80, which gives 10
    // x 7 = 70, because 75 would give 80.
    if (n != last) {
      last = n;
      best = c;
    }
  }
  return best > CUT_MIN_CELL ? best : CUT_MIN_CELL;
}

int cutrules_fit_cell_size(int cell, int width, int height) {
  if (width < 1 || height < 1)
    return cell;
  const int shortest = width < height ? width : height;
  if (cell > shortest)
    cell = shortest;
  if (cell < 1)
    cell = 1;
  // Each step lowers the count; at the short side one dimension is a single cell.
  while (cell < shortest && grid_count(cell, width, height) > CUT_MAX_PIECES)
    cell++;
  return cell;
}

void cutrules_grid(int cell, int width, int height, CutGrid *grid) {
  int cols = 0, rows = 0;
  if (cell > 0 && width > 0 && height > 0) {
    cols = width / cell;
    rows = height / cell;
  }
  // Both sides are non-zero here, so neither division can be by zero; for example 2000 x 10 with
  // cell 10 gives 200 x 1 and is cut to 125 columns.
  if ((long long)cols * rows > CUT_MAX_PIECES) {
    if (cols >= rows)
      cols = CUT_MAX_PIECES / rows;
    else
      rows = CUT_MAX_PIECES / cols;
  }
  grid->cols = cols;
  grid->rows = rows;
  // Half of the uncut strip on each side; for example 600 - 80 * 7 = 40 gives offset_y 20.
  grid->offset_x = (width - cell * cols) / 2;
  grid->offset_y = (height - cell * rows) / 2;
}

void cutrules_rand_seed(CutRandom *random) { random->state = (uint32_t)CUT_RANDOM_SEED; }

int cutrules_rand(CutRandom *random, int n) {
  if (n == 0)
    return 0;
  // Unsigned arithmetic wraps modulo 2^32, which keeps the sequence the same on every platform.
  random->state = random->state * 1103515245u + 12345u;
  return (int)((random->state >> 16) % (uint32_t)n);
}

int cutrules_rand_draw(void *context, int n) { return cutrules_rand((CutRandom *)context, n); }

int cutrules_lattice_size(int cols, int rows) { return (cols + 1) * (rows + 1); }

int cutrules_lattice(LatticePoint *points, int room, int cols, int rows, int cell, int jitter, int curve,
                     cutrules_draw_fn draw, void *context) {
  if (cols < 0 || rows < 0)
    return 0;
  const int count = cutrules_lattice_size(cols, rows);
  if (count > room)
    return 0;
  // A fresh generator on each call without draw, so such calls always lay out the same lattice.
  CutRandom own;
  if (!draw) {
    cutrules_rand_seed(&own);
    draw = cutrules_rand_draw;
    context = &own;
  }
  LatticePoint *p = points;
  for (int m = 0; m <= rows; m++) {
    for (int k = 0; k <= cols; k++, p++) {
      p->x = k * cell;
      p->y = m * cell;
      const bool border = k == 0 || k == cols || m == 0 || m == rows;
      if (jitter != 0 && !border) {
        // draw returns 0..99, so for jitter 24 the offset runs from -24 (draw 0) to 23 (draw 99);
        // x is drawn before y at each inner point, and changing that order changes the whole
        // lattice.
        p->x += (draw(context, 100) * jitter * 2) / 100 - jitter;
        p->y += (draw(context, 100) * jitter * 2) / 100 - jitter;
      }
      // Parity of column plus row alternates plain and mirrored edges in a checkerboard.
      const int type = ((k + m) & 1) ? (curve | CUT_EDGE_MIRROR) : curve;
      p->h_type = (m == 0 || m == rows) ? 0 : type;
      p->v_type = (k == 0 || k == cols) ? 0 : type;
    }
  }
  return count;
}
