// The picture preview of the picture, finish and blank-tile pages: the fitted picture in its frame, with the
// jigsaw piece grid or the Tile Shuffle tiles drawn over it.
//
// Usage (a page's paintEvent, after its background and title):
//   QPainter painter(this);
//   preview_paint(painter, show_blank);   // the open project: picture, grid or tiles, frame
// and preview_invalidate(page) when a setting it shows has changed. The fitted picture is kept between
// paints and rebuilt only when the project's picture changes.
#pragma once

#include <cstdint>

#include <QImage>
#include <QRect>

#include "shared/cutrules.h"

class QPainter;
class QWidget;

// The content rectangle of a page that the preview fills: (10, 19)-(640, 391).
inline constexpr int PREVIEW_LEFT = 10, PREVIEW_TOP = 19, PREVIEW_WIDTH = 630, PREVIEW_HEIGHT = 372;
enum {
  PREVIEW_LATTICE_MAX = 800,   // lattice points the piece grid may have; a larger lattice draws no grid
  PREVIEW_JITTER_PERCENT = 20, // the preview's lattice jitter, in percent of the cell
  PREVIEW_RANDOM_SEED = 1234567,
};
inline const QColor preview_line_colour(243, 243, 243);   // XORed over the picture

// Where a picture of this size is drawn: fitted into 630 x 372 (enlarging allowed), centred in the
// content rectangle. Empty for a picture without pixels.
QRect preview_place(int picture_w, int picture_h);

// ---- Jigsaw piece grid ------------------------------------------------------------------------------------
// The studio's copy of the platform sequence (state * 214013 + 2531011, value bits 16 to 30).
struct PreviewRandom {
  uint32_t state;
};
void preview_rand_seed(PreviewRandom *random, uint32_t seed);
int preview_rand(PreviewRandom *random);          // 0..32767
int preview_rand_draw(void *context, int n);      // cutrules_draw_fn: the next value modulo n

// The cut the grid shows for a picture drawn w x h: the game's cell size for the difficulty and its
// guard, the grid centred on the picture, the lattice jittered by 20 % of the cell from the platform
// sequence seeded with 1234567. The difficulty is clamped to 0..9 and the style to 0..7. Returns the
// number of lattice points written (0: no grid, e.g. an empty picture).
struct PreviewCut {
  int cell;
  CutGrid grid;
  int style;
};
int preview_jigsaw_cut(int w, int h, int difficulty, int style, LatticePoint *points, int room, PreviewCut *cut);

// How many pieces the game cuts a picture of picture_w x picture_h into at this difficulty: the picture as
// the game file holds it (shrunk into 800 x 600), the game's cell size and guard. Without a picture
// (a size of 0) the difficulty's target count.
int preview_piece_count(int picture_w, int picture_h, int difficulty);

// The control points of one edge of type `type` (curve number | mirror flag) placed from start to end and
// rounded to pixels; *count gets the number of points (3k + 1). `out` has room for CURVE_RAW_MAX_POINTS.
void preview_edge_points(int type, QPoint start, QPoint end, QPoint *out, int *count);

// Draws the grid over the picture placed at `place`: every edge once, from its lattice point to the right
// or down, through cubic Bezier segments, XORed with 243,243,243 onto what lies below.
void preview_draw_jigsaw(QPainter &painter, const QRect &place, int difficulty, int style);

// ---- Tile Shuffle tiles -----------------------------------------------------------------------------------
// The tile (column, row) of the picture placed at `place` cut into cols x rows tiles: tiles are
// w / cols by h / rows, and the last column and row reach the picture's right and bottom edges.
QRect preview_tile_rect(const QRect &place, int cols, int rows, int column, int row);
// Which tile a point of the page lies on; false outside the picture or for an empty grid.
bool preview_tile_at(const QRect &place, int cols, int rows, QPoint point, int *column, int *row);
// The tile lines XORed over the picture and, with show_blank, the blank tile filled with the page grey.
void preview_draw_tiles(QPainter &painter, const QRect &place, int cols, int rows, bool show_blank, int blank_column,
                        int blank_row);

// ---- The open project -------------------------------------------------------------------------------------
// The open project's picture fitted to its place (null without a picture), kept until the picture changes.
const QImage &preview_picture(QRect *place);
// Drops the kept picture (the next paint fits it again). Pages need not call it: a changed or removed
// picture is noticed at the next paint.
void preview_forget(void);
// The whole preview of the open project by its kind: picture, piece grid (Jigsaw Puzzle) or tiles (Tile
// Shuffle, blank tile with show_blank), then the frame.
void preview_paint(QPainter &painter, bool show_blank);
// Repaints the content rectangle of the page.
void preview_invalidate(QWidget *page);
