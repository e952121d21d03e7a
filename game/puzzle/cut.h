// Puzzle cutting: the lattice, shared piece outlines, anti-aliased masks with bevel normals and shadows, piece records.
#pragma once

#include <cstdint>

#include "game/puzzle/curves.h"
#include "game/puzzle/piece.h"
#include "game/resources/img.h"

// One per game, owned by the play room.
struct PuzzleParams {
  int32_t cell_size;        // 200 before the cut; the cut fits it to the piece table
  int32_t jitter_percent;   // largest move of an inner lattice point in percent of the cell: 30
  int32_t curve;            // jp_curve
  int32_t picture_w, picture_h;
  int32_t piece_count;      // cols x rows, set by the cut
};

enum {
  CUT_WORD_OPAQUE = 0x8000,   // piece-mask word: opaque, unlit copy of the picture
  CUT_WORD_ALPHA = 0x1F,      // bits 0..4: alpha >> 3
  CUT_WORD_NORMAL_SHIFT = 5,  // bits 5..14: normal code (azimuth in 64 steps << 4 | 15 - elevation step)
};

// One per distinct outline; pieces with the same corners and edge types share it.
struct PieceShape {
  img *mask;        // IMG_16BIT holding piece-mask words (0 transparent), the outline's bounding box
  img *shadow;      // IMG_8BIT darkening levels (0 none, 255 full); null when the shadow is empty
  int32_t dx, dy;   // piece mask's top-left corner from the cell's top-left corner
  int32_t sdx, sdy; // shadow mask's top-left corner from the piece mask's top-left corner
};

// ---- Cutting ---------------------------------------------------------------------------------------
// Cell size of a difficulty index for the picture (the shared rule; the cut may still raise it).
int cut_cell_size(int difficulty, int width, int height);

// Columns, rows and the grid's offset on the picture for params' cell size and picture size.
void cut_grid(const PuzzleParams *params, int *cols, int *rows, int *offset_x, int *offset_y);

// Fits cell_size to the piece table (at most 125 pieces, at least one for a non-empty picture), lays
// the lattice from the repeatable generator (reseeded here), builds every distinct shape with the
// loading box's progress, and fills the pieces' home (cell corner + grid offset; the play room adds
// the shape's dx, dy after scattering), shape and neighbours. Sets piece_count; 0 for an empty picture.
// Shapes of an earlier cut are freed first. A curve outside 0..7 is fatal.
void cut_puzzle(PuzzleParams *params);

// Threads that build the shapes, the main thread included: 0 (the default) takes one per processor, at most
// four. The shapes are the same for any number.
void cut_set_threads(int threads);

// Releases every piece mask and shadow mask and empties the shape table (at the end of the game).
void cut_free_shapes(void);

Piece *cut_pieces(void);                 // the piece table, PIECE_TABLE_MAX records
int cut_shape_count(void);
const PieceShape *cut_shape(int index);

// Derived constants of a cell size (s = min(cell, 150)).
int cut_lift(int cell_size);             // s / 21 rounded, at least 1
double cut_shadow_sigma(int cell_size);  // s * 0.05
double cut_bevel_sigma(int cell_size);   // s / 90, at least 0.5
double cut_bevel_height(int cell_size);  // s / 30 below 100, else s * s / 2250

// ---- Stages of building one shape (the cut uses them; tests look at each) ---------------------------
// An outline relative to its cell's top-left corner: corners top-left (0, 0), top-right, bottom-right,
// bottom-left; edge types top, right, bottom, left (bottom and left run backwards, mirror toggled).
struct CutOutline {
  int32_t corner[4][2];
  int32_t type[4];
};

// Traces the outline into the 8-bit trace mask with the cell's corner at (margin, margin): the four placed
// curves on a ground of 255, the outside flood-filled to 0 from (0, 0), everything beyond straight
// horizontal or vertical edges cleared. Inside stays 255; outline pixels hold their coverage (never 255).
void cut_trace_outline(img *trace, int margin, const CutOutline *outline);

// Traces placed control points (cubic segments 0-3, 3-6, ...) into an 8-bit mask as anti-aliased
// coverage of the right-hand side (the inside of a clockwise outline).
void cut_trace_curve(img *mask, const curve_point *points, int count);

// Writes the coverage of pixel (px, py) for the chord from (ax, ay) to (bx, by), both in the pixel's own
// coordinates (0..1): the area right of the chord as seen on the screen, times 255 rounded down, 254 at
// most. A chord lying on a pixel border marks the pixel on its inner side with 254 instead.
void cut_chord(img *mask, int px, int py, double ax, double ay, double bx, double by);

// Normal code of the gradient (gx, gy) of the bevel blur at bevel height h; 0 for a flat normal.
int cut_normal_code(double height, int gx, int gy);
// Piece-mask word of alpha a (0..255) and normal code c.
uint16_t cut_mask_word(int alpha, int code);
