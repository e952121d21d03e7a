// The clip grid: screen cells marked dirty by whatever changes, walked by every screen drawing call and flushed
// into the update list at the end of each frame.
#pragma once

// The cell size for a screen dimension n: the first of a fixed preference list that divides n (1 always does).
int ideal_clip(int n);

// Set-up at start (width and height of the screen buffer); the grid starts all dirty. Release at shutdown.
void clip_init(int width, int height);
void clip_done(void);

// Cell size chosen by clip_init (0 before it).
int clip_cell_width(void);
int clip_cell_height(void);

// Marks every cell the rectangle touches; parts outside the screen are ignored.
void clip_mark(int x, int y, int w, int h);
// 1 when the cell at (column, row) is dirty; 0 for a clean cell or one outside the grid.
int clip_cell_dirty(int column, int row);

// Calls piece() once per maximal run of dirty cells in each grid row the rectangle covers, row by row and left
// to right. A piece covers whole cells: x = first cell * cell width, w = run length * cell width, one cell high.
typedef void (*clip_piece_fn)(void *context, int x, int y, int w, int h);
void clip_walk(int x, int y, int w, int h, clip_piece_fn piece, void *context);

// After the frame's drawing: one update rectangle per dirty run of the whole screen, then every cell is clean.
void clip_flush(void);

// The smallest cell-aligned rectangle holding every dirty cell touched by (x0, y0)-(x1, y1) (inclusive corners),
// clipped to that rectangle. Returns 0 (and leaves the outputs alone) when none of those cells is dirty.
int clip_dirty_bounds(int x0, int y0, int x1, int y1, int *out_x0, int *out_y0, int *out_x1, int *out_y1);
