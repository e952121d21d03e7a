// The piece record of the jigsaw game: geometry, play state, group and neighbours of one cell of the cut.
#pragma once

#include <cstdint>

#include "shared/cutrules.h"

enum {
  PIECE_TABLE_MAX = CUT_MAX_PIECES,   // the cut never makes more: "cut: piece table full (%i)"
  PIECE_NEIGHBOUR_ROOM = 7,           // room in the record; a cut piece has 2 to 4 neighbours
};

struct PiecePoint {
  double x, y;
};

// Fields in the order of the record; flags are 0 or 1. The cutter fills home, shape and neighbours;
// the rest belongs to rendering and interaction.
struct Piece {
  // Drawn bounding box (right = -1: not visible) and the four screen corners of the piece mask.
  int32_t left, top, right, bottom;
  PiecePoint quad[4];
  // The same for the shadow.
  int32_t shadow_left, shadow_top, shadow_right, shadow_bottom;
  PiecePoint shadow_quad[4];
  // Mask corners (0, 0), (w - 1, 0), (w - 1, h - 1), (0, h - 1) of the piece and the shadow mask.
  PiecePoint texture_quad[4];
  PiecePoint shadow_texture_quad[4];
  int32_t x, y;              // play-room position of the piece mask's top-left corner; the turning point
  int32_t lift;              // 0 resting; the lift constant while picked up (also the shadow's offset)
  int32_t angle;             // degrees 0..359 counter-clockwise on the screen
  int32_t last_x, last_y, last_lift, last_angle;   // as last drawn
  int32_t home_x, home_y;    // picture position of the mask's top-left corner when solved
  int32_t shape;             // index into the cut's shape table
  int32_t selected;
  int32_t dirty;
  Piece *below, *above;      // z-order neighbours; null at the ends
  int32_t drag_x, drag_y;
  int32_t moved;
  int32_t dragging;
  int32_t turn_direction;    // 0 none, < 0 clockwise on the screen, > 0 counter-clockwise
  int32_t turn_start_angle;
  int32_t turn_pivot_x, turn_pivot_y;
  int32_t turn_start_x, turn_start_y;
  int32_t turn_pending;      // 0, -1 or +1, asked for while dragging
  int32_t group;             // -1 alone; else the index of some member, the same for all members
  int32_t mark;
  int32_t neighbour_count;
  int32_t neighbours[PIECE_NEIGHBOUR_ROOM];   // above, left, below, right; each only when it exists
};
