// Piece edge curves: the eight curve files of the data pack, normalised at start, handed out and laid on edges.
#pragma once

#include "shared/curves_table.h"

enum {
  MAX_CONTROLPOINTS = CURVE_MAX_CONTROLPOINTS,  // per curve file: "curve->n>MAX_CONTROLPOINTS"
  CURVE_WORK_POINTS = 192,                      // room of the shared working copy
};

// Loads "curves/c_0.crv" .. "curves/c_7.crv" from the open data pack (each must exist) and normalises
// them. Called once at start; a second call frees the earlier set first.
void curves_load(void);
void curves_free(void);

// Copies curve `type & 0x7F` into the shared working copy, every y negated when `type & 0x80`, and
// returns it with its point count. The copy is overwritten by the next call. Out of range is fatal.
void curve_get(int type, curve_point **points, int *count);
// The same copy into the caller's room of CURVE_WORK_POINTS points (threads that cut use their own).
void curve_copy(int type, curve_point *out, int *count);

// Maps normalised points, in place, onto the edge from (sx, sy) to (ex, ey).
void curve_place(curve_point *points, int count, int sx, int sy, int ex, int ey);
