// Puzzle state and interaction: z-order, scatter, mouse rules, drags and turns, joining, progress, completion.
#pragma once

#include <cstdint>

#include "game/kernel/kernel.h"
#include "game/puzzle/cut.h"
#include "game/puzzle/piece.h"
#include "game/ui/window.h"

// Button flags of the mouse events as the window manager hands them on.
enum {
  PLAY_LEFT = 1,
  PLAY_RIGHT = 2,
  PLAY_CTRL = 4,
  PLAY_CAPTURED = 8,   // delivered while the play room holds the mouse capture
};

enum {
  PLAY_CLICK_MS = 250,    // a release later than this after the pick-up press drops; earlier, the piece follows
  PLAY_TURN_STEP = 9,     // degrees per tick: a quarter turn takes 10 ticks
  PLAY_JOIN_POP = 5000,   // force-feedback pop on a join
};

typedef void (*play_completion_fn)(void);

// ---- Set-up ---------------------------------------------------------------------------------------------------
// The play room's size (the screen buffer), its window (for the mouse capture, the rubber band and
// repaints; -1 without one: ending the capture then drops at once), the join sound's cache entry (-1
// none) and what to run when the puzzle is solved (null: nothing).
void play_setup(int room_w, int room_h, int window, int join_sound, play_completion_fn completion);
// Takes over a cut: its pieces (home, shape and neighbours filled) and shape table. Pieces keep their
// home; everything else of the play state starts over, one piece per group, z-order by index.
void play_begin(Piece *pieces, int piece_count, const PieceShape *shapes, int shape_count, int cell_size,
                int rotate);
// The same for the cutter's own tables.
void play_begin_cut(const PuzzleParams *params, int rotate);
// After the first scatter: adds each shape's dx, dy to its pieces' home and sets the texture quads.
void play_place_homes(void);

// ---- The game ------------------------------------------------------------------------------------------------
void play_scatter(void);
void play_normalize(void);
// EV_MOUSE_DOWN or EV_MOUSE_UP at (x, y) in play room coordinates with PLAY_* flags; 1 when handled.
int play_mouse(int type, int x, int y, int flags);
// WE_CAPTURE_MOVE: the pointer moved by (dx, dy); pointer (may be null) is its new place in the room.
void play_drag_delta(int dx, int dy, const window_point *pointer);
void play_drop(void);                              // WE_CAPTURE_END
void play_rubber_end(int x, int y, int w, int h);  // WE_RUBBER_END, the band in room coordinates
void play_tick(void);                              // EV_TICK
// The events above, as the play room receives them; 1 when handled.
int play_event(const io_event *event);
// Topmost piece whose mask is not transparent at (x, y) as last drawn; null when none.
Piece *play_hit_test(int x, int y);
// Completes running turns, drops, deselects, frees the shapes and forgets the pieces. The puzzle may
// still join pieces here, but it does not run the completion while the game is being taken down.
void play_end(void);

// ---- State for drawing, the play room and tests ------------------------------------------------------------------
int play_piece_count(void);
Piece *play_pieces(void);
const PieceShape *play_shape(int index);
int play_has_shadows(void);         // some shape carries a shadow mask
int play_cell_size(void);
int play_lift(void);                // the lift constant of the cell size
Piece *play_bottom(void);
Piece *play_top(void);
int play_progress(void);            // 0..100
int play_solved(void);              // the last join made one group
void play_pointer(int *x, int *y);  // the pointer as last reported
void play_to_top(Piece *piece);
