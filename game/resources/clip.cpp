// The clip grid: one byte per screen cell, dirty runs walked row by row for drawing and for the update list.
#include "game/resources/clip.h"

#include <cstring>

#include "game/kernel/support.h"
#include "game/kernel/video.h"

static uint8_t *clip_cells = nullptr;  // columns * rows bytes, row by row: 1 dirty, 0 clean
// Exact grid, because each cell size divides its screen dimension: no partial cell is left at the
// right or bottom.
static int clip_columns = 0, clip_rows = 0;
static int clip_cw = 0, clip_ch = 0;
static int clip_width = 0, clip_height = 0;

// Preferred cell sizes, best first: sizes near 32 give few, wide update rectangles.
static const uint8_t clip_candidates[] = {
    32, 28, 24, 20, 16, 36, 40, 30, 26, 22, 18, 34, 38, 31, 29, 27, 25, 23, 21, 19, 17, 33, 35, 37, 39,
    12, 8,  14, 10, 15, 13, 11, 9,  44, 48, 52, 56, 60, 64, 42, 46, 50, 54, 58, 62,
    41, 43, 45, 47, 49, 51, 53, 55, 57, 59, 61, 63, 7,  6,  5,  4,
    68, 72, 76, 80, 66, 70, 74, 78, 65, 67, 69, 71, 73, 75, 77, 79,
    84, 88, 92, 96, 82, 86, 90, 94, 81, 83, 85, 87, 89, 91, 93, 95, 3,  2,  1};

// For n = 600, 32 and 28 leave a remainder and 24 divides it, giving 25 cells of 24 pixels.
int ideal_clip(int n) {
  for (uint8_t size : clip_candidates)
    if (n % size == 0) return size;
  return 1;
}

void clip_init(int width, int height) {
  // Freeing first makes a second call a resize; with a non-positive size the grid stays null and
  // marking, walking and flushing do nothing.
  clip_done();
  if (width <= 0 || height <= 0) return;
  clip_width = width;
  clip_height = height;
  clip_cw = ideal_clip(width);
  clip_ch = ideal_clip(height);
  clip_columns = width / clip_cw;
  clip_rows = height / clip_ch;
  clip_cells = (uint8_t *)io_mem_alloc((long)clip_columns * clip_rows);
  // All dirty, so the first flush hands the whole screen to the update list.
  std::memset(clip_cells, 1, (size_t)clip_columns * clip_rows);
}

void clip_done(void) {
  io_mem_free(clip_cells);
  clip_cells = nullptr;
  clip_columns = clip_rows = 0;
  clip_cw = clip_ch = 0;
  clip_width = clip_height = 0;
}

int clip_cell_width(void) { return clip_cw; }
int clip_cell_height(void) { return clip_ch; }

int clip_cell_dirty(int column, int row) {
  if (!clip_cells || column < 0 || row < 0 || column >= clip_columns || row >= clip_rows) return 0;
  return clip_cells[row * clip_columns + column];
}

// Clips (x, y, w, h) to the screen and turns it into an inclusive cell range; 0 when nothing is left.
static int clip_cell_range(int x, int y, int w, int h, int *c0, int *r0, int *c1, int *r1) {
  if (!clip_cells) return 0;
  // An overhang to the left shortens the rectangle: x = -10, w = 30 becomes x = 0, w = 20.
  if (x < 0) {
    w += x;
    x = 0;
    if (w <= 0) return 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
    if (h <= 0) return 0;
  }
  if (w <= 0 || h <= 0) return 0;
  if (x >= clip_width || y >= clip_height) return 0;
  // Long keeps x + w from overflowing int before it is clamped to the screen's last pixel.
  long last_x = (long)x + w - 1, last_y = (long)y + h - 1;
  if (last_x > clip_width - 1) last_x = clip_width - 1;
  if (last_y > clip_height - 1) last_y = clip_height - 1;
  *c0 = x / clip_cw;
  *r0 = y / clip_ch;
  *c1 = (int)(last_x / clip_cw);
  *r1 = (int)(last_y / clip_ch);
  // With 32-pixel cells, x = 40 and w = 30 give last_x 69 and the inclusive columns 1 to 2.
  return 1;
}

void clip_mark(int x, int y, int w, int h) {
  int c0, r0, c1, r1;
  if (!clip_cell_range(x, y, w, h, &c0, &r0, &c1, &r1)) return;
  for (int r = r0; r <= r1; r++) std::memset(clip_cells + r * clip_columns + c0, 1, (size_t)(c1 - c0 + 1));
}

void clip_walk(int x, int y, int w, int h, clip_piece_fn piece, void *context) {
  int c0, r0, c1, r1;
  if (!clip_cell_range(x, y, w, h, &c0, &r0, &c1, &r1)) return;
  for (int r = r0; r <= r1; r++) {
    const uint8_t *row = clip_cells + r * clip_columns;
    int c = c0;
    while (c <= c1) {
      if (!row[c]) {
        c++;
        continue;
      }
      // A row 0 1 1 0 1 yields a two-cell piece from column 1 and a one-cell piece at column 4;
      // pieces are whole cells and may stick out of the requested rectangle, so callers intersect
      // them with it.
      int start = c;
      while (c <= c1 && row[c]) c++;
      piece(context, start * clip_cw, r * clip_ch, (c - start) * clip_cw, clip_ch);
    }
  }
}

static void clip_add_update(void *, int x, int y, int w, int h) { io_video_add_rect(x, y, w, h); }

void clip_flush(void) {
  if (!clip_cells) return;
  // Walking before clearing turns every dirty run into an update rectangle; clearing first would
  // drop them.
  clip_walk(0, 0, clip_width, clip_height, clip_add_update, nullptr);
  std::memset(clip_cells, 0, (size_t)clip_columns * clip_rows);
}

int clip_dirty_bounds(int x0, int y0, int x1, int y1, int *out_x0, int *out_y0, int *out_x1, int *out_y1) {
  int c0, r0, c1, r1;
  if (x1 < x0 || y1 < y0) return 0;
  if (!clip_cell_range(x0, y0, x1 - x0 + 1, y1 - y0 + 1, &c0, &r0, &c1, &r1)) return 0;
  // Sentinels: min_c past the range, max_c at -1; rows go top down, so the first dirty cell fixes
  // min_r and the last fixes max_r.
  int min_c = c1 + 1, max_c = -1, min_r = -1, max_r = -1;
  for (int r = r0; r <= r1; r++) {
    const uint8_t *row = clip_cells + r * clip_columns;
    for (int c = c0; c <= c1; c++) {
      if (!row[c]) continue;
      if (c < min_c) min_c = c;
      if (c > max_c) max_c = c;
      if (min_r < 0) min_r = r;
      max_r = r;
    }
  }
  if (max_c < 0) return 0;
  // With 32-pixel cells, a dirty column 1 and x0..x1 = 40..50 give 32..63, clipped to 40..50.
  int bx0 = min_c * clip_cw, by0 = min_r * clip_ch;
  int bx1 = (max_c + 1) * clip_cw - 1, by1 = (max_r + 1) * clip_ch - 1;
  *out_x0 = bx0 > x0 ? bx0 : x0;
  *out_y0 = by0 > y0 ? by0 : y0;
  *out_x1 = bx1 < x1 ? bx1 : x1;
  *out_y1 = by1 < y1 ? by1 : y1;
  return 1;
}
