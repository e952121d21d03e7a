// The piece style strip of the jigsaw settings dialog: the eight edge curves of the shared curve table
// drawn as one piece each, so the strip always shows the edges the game cuts with.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRectF>

namespace style_strip {

constexpr int kCell = 48;                 // one 48 x 48 picture per style, style i at x = 48 i
constexpr int kStyles = 8;
constexpr int kWidth = kCell * kStyles;   // 384
constexpr int kHeight = kCell;

// Appends one cut edge from (sx, sy) to (ex, ey) along curve `curve` (mirrored: the knob on the other
// side), placed the way the game places it; the path's current point must already be (sx, sy).
void add_edge(QPainterPath &path, int curve, bool mirror, int sx, int sy, int ex, int ey);

// The outline of a square piece in `square` whose four edges follow curve `curve`: knobs out on the
// top and bottom edges, sockets in on the left and right ones.
QPainterPath piece_outline(int curve, QRectF square);

// The whole strip, 384 x 48, 24-bit (Format_RGB888).
QImage render();

}  // namespace style_strip
