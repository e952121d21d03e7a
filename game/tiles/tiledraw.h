// Tile Shuffle drawing: the bevelled tiles cut from the scaled picture, the slide and fade animations, the
// moves and time line. Works on the board of game/tiles/board.h; the room (game/tiles/room.cpp) feeds it.
#pragma once

#include "game/resources/img.h"
#include "game/tiles/board.h"

enum {
  TILEDRAW_SLIDE_MS = 120,   // one slide's animation
  TILEDRAW_FADE_MS = 600,    // the missing tile fading in at the solve
  TILEDRAW_BEVEL = 2,        // lit and shaded edge of every tile
  TILEDRAW_GAP = 1,          // background left free on each side of a tile
};

// The scaled picture (screen format, owned by the room; null draws no tiles) with its top left at (x, y) of
// `window` (the room at the screen's origin; -1 marks the clip grid directly).
void tiledraw_set(int window, const img *picture, int x, int y);
void tiledraw_release(void);
// The board's area on the screen and one tile's size.
void tiledraw_geometry(int *x, int *y, int *tile_w, int *tile_h);
// The cell under the screen point, as column and row; 0 when the point is off the board.
int tiledraw_cell_at(int x, int y, int *col, int *row);

// Animations, advanced by the room's ticks (game time in ms). tiledraw_busy: 1 while one runs.
void tiledraw_start_slide(const BoardSlide *slide, int now_ms);
void tiledraw_start_fade(int now_ms);
void tiledraw_finish(void);            // ends any animation at once (a new click, a scramble)
// Marks what the animations changed since the last tick; 1 when an animation ended at this tick.
int tiledraw_tick(int now_ms);
int tiledraw_busy(void);
int tiledraw_fading(void);

// The line below the board ("Moves: n   Time: m:ss"): marked for repainting when it changes.
void tiledraw_set_status(int moves, int seconds);

// Inside EV_FRAME, after the backdrop: the tiles, the moving ones where the animation has them, the status.
void tiledraw_frame(void);
void tiledraw_invalidate_board(void);
