// Cell size, grid and lattice rules of the jigsaw cut, shared by the game's cutter and the studio's piece preview.
#pragma once

#include <cstdint>

enum {
  CUT_MAX_PIECES = 125,       // the game's piece table; cuts are fitted to it (cutrules_fit_cell_size)
  CUT_MIN_CELL = 10,          // the difficulty rule never gives smaller cells
  CUT_JITTER_PERCENT = 30,    // the game's lattice jitter, in percent of the cell
  CUT_EDGE_MIRROR = 0x80,     // edge type flag: the mirrored curve (a socket where the plain one has a knob)
  CUT_RANDOM_SEED = (int)0xABCD1234,
};

// One point of the cutting lattice, in pixels relative to the grid's top-left corner. h_type is the edge
// to the next point on the right, v_type the edge to the next point below (curve number | mirror flag;
// 0 is the straight border).
struct LatticePoint {
  int32_t x, y;
  int32_t h_type;
  int32_t v_type;
};

struct CutGrid {
  int32_t cols, rows;
  int32_t offset_x, offset_y;   // the grid is centred on the picture; the strip around it is not cut
};

// Target piece count of a difficulty index: (125 * (d + 1)) / 10. Zero or less for negative indices.
int cutrules_target(int difficulty);

// The largest cell size that gives the highest piece count not above the target, never below 10 pixels.
// Pictures too small to be searched (short side under 4) and targets the search cannot exceed get 10.
int cutrules_cell_size(int difficulty, int width, int height);

// The guard the cut applies to a cell size: at most the picture's short side, so there is at least one
// piece, then raised one pixel at a time until cols x rows fits CUT_MAX_PIECES. Only a picture more than
// 125 times longer than high (or the reverse) cannot fit with square cells; its grid is capped instead
// (cutrules_grid). Returns the cell size unchanged for an empty picture.
int cutrules_fit_cell_size(int cell, int width, int height);

// cols = width / cell, rows = height / cell, centred. A grid of more than CUT_MAX_PIECES cells keeps its
// cell size and loses columns (or rows) along the long side until it fits, still centred.
void cutrules_grid(int cell, int width, int height, CutGrid *grid);

// ---- Repeatable generator (the game's sequence: state * 1103515245 + 12345, seeded 0xABCD1234) ---------
struct CutRandom {
  uint32_t state;
};
void cutrules_rand_seed(CutRandom *random);
int cutrules_rand(CutRandom *random, int n);   // (state >> 16) % n after the step; 0 when n is 0

// A draw of 0..n-1 for the lattice. The game hands in its own generator (reseeded just before), the
// studio's preview its platform sequence.
typedef int (*cutrules_draw_fn)(void *context, int n);
int cutrules_rand_draw(void *context, int n);  // context: a CutRandom

// Number of lattice points of a grid: (cols + 1) x (rows + 1).
int cutrules_lattice_size(int cols, int rows);

// Lays the (cols + 1) x (rows + 1) lattice, row by row, into `points`: inner points move by
// (draw(100) * jitter * 2) / 100 - jitter on x, then on y (jitter in pixels; 0 draws nothing); border
// points stay. Every edge gets `curve`, mirrored where column + row is odd; border edges are 0.
// draw may be null: a fresh CutRandom seeded 0xABCD1234 is used. Returns the number of points, or 0
// (nothing written) when `room` is too small.
int cutrules_lattice(LatticePoint *points, int room, int cols, int rows, int cell, int jitter, int curve,
                     cutrules_draw_fn draw, void *context);
