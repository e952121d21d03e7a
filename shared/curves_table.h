// The eight piece-edge curves both programs draw: raw control points, limits, and the normalising and placing rules.
#pragma once

#include <cmath>
#include <cstdint>

// An edge type holds the curve number in bits 0..6 and the mirror flag in bit 7; the mirrored curve
// has every normalised y negated, turning a knob into the matching socket.
enum {
  CURVE_COUNT = 8,               // curve numbers 0..7; 0 is the straight border
  CURVE_MAX_CONTROLPOINTS = 128, // "curve->n>MAX_CONTROLPOINTS"
  CURVE_NUMBER_MASK = 0x7F,
  CURVE_MIRROR = 0x80,
  CURVE_RAW_MAX_POINTS = 16,     // the longest curve of the built-in set
  CURVE_FILE_RECORD = 8,         // bytes per control point in a curve file: x, y as 32-bit LE signed
};

struct curve_point {
  double x, y;
};

// Raw control points as the curve files hold them, before normalisation. Each curve is a chain of
// cubic Bezier segments sharing their end points (3k + 1 points), symmetric about x = 320, running
// left to right with y growing downwards (a knob points towards smaller y).
struct curve_raw {
  int32_t count;
  int32_t xy[CURVE_RAW_MAX_POINTS][2];
};

inline constexpr curve_raw curve_raw_table[CURVE_COUNT] = {
    {4, {{78, 200}, {239, 200}, {400, 200}, {562, 200}}},
    {10,
     {{27, 198}, {237, 260}, {281, 237}, {242, 180}, {164, 66}, {476, 66}, {398, 180}, {359, 237},
      {403, 260}, {613, 198}}},
    {10,
     {{88, 200}, {138, 200}, {188, 200}, {238, 200}, {225, 73}, {415, 73}, {402, 200}, {452, 200},
      {502, 200}, {552, 200}}},
    {13,
     {{64, 199}, {116, 210}, {168, 221}, {220, 233}, {253, 189}, {286, 145}, {320, 101}, {354, 145},
      {387, 189}, {420, 233}, {472, 221}, {524, 210}, {576, 199}}},
    {13,
     {{71, 200}, {122, 200}, {174, 200}, {226, 200}, {257, 160}, {288, 120}, {320, 80}, {352, 120},
      {383, 160}, {414, 200}, {466, 200}, {518, 200}, {569, 200}}},
    {10,
     {{48, 200}, {66, 241}, {200, 245}, {223, 200}, {258, 131}, {382, 131}, {417, 200}, {440, 245},
      {574, 241}, {592, 200}}},
    {4, {{120, 200}, {220, 138}, {420, 138}, {520, 200}}},
    {16,
     {{9, 199}, {30, 140}, {118, 159}, {109, 195}, {79, 315}, {371, 344}, {228, 176}, {166, 103},
      {474, 103}, {412, 176}, {269, 344}, {561, 315}, {531, 195}, {522, 159}, {610, 140}, {631, 199}}},
};

// Moves the curve's first point to (0, 0) and divides both axes by the x extent taken before any
// point changes, so the curve ends at (1, y_end) and keeps its proportions. The caller makes sure the
// curve has a non-zero x extent (at least two points with different first and last x).
inline void curve_normalise(curve_point *points, int count) {
  if (count < 1)
    return;
  const double x0 = points[0].x, y0 = points[0].y;
  const double extent = points[count - 1].x - x0;
  for (int i = 1; i < count; i++) {
    points[i].x = (points[i].x - x0) / extent;
    points[i].y = (points[i].y - y0) / extent;
  }
  points[0].x = 0.0;
  points[0].y = 0.0;
}

// Maps normalised points onto the edge from (sx, sy) to (ex, ey) in screen coordinates (y down): the
// curve is scaled to the edge's length and turned with it, so along a left-to-right edge a negative y
// lies above the edge, and on a clockwise outline a plain curve bulges outwards.
inline void curve_place_points(curve_point *points, int count, int sx, int sy, int ex, int ey) {
  const double dx = ex - sx;
  const double rise = sy - ey;
  const double length = std::sqrt(dx * dx + rise * rise);
  const double angle = std::atan2(rise, dx);
  const double c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i < count; i++) {
    const double px = points[i].x, py = points[i].y;
    points[i].x = sx + length * (c * px + s * py);
    points[i].y = sy + length * (-s * px + c * py);
  }
}
