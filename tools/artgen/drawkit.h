// Drawing helpers shared by the game's and the studio's art: colour mixing, shapes, the 29-pixel
// caption, the caption buttons, the jigsaw piece outline and the pointing hand.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace art {

constexpr int kCornerRadius = 8;  // the frame's bottom corners are cut to this radius
inline constexpr QRgb kMagenta = 0xFFFF00FF;  // where a skin marks the window as cut away

QImage blank(int w, int h);  // transparent, premultiplied ARGB
QColor mix(const QColor &a, const QColor &b, double t);
QColor alpha(QColor c, int a);
// A rectangle with a separate radius per corner (0 = square), as a path.
QPainterPath corner_path(QRectF r, double tl, double tr, double br, double bl);

void glyph_shadowed(QPainter &p, const std::function<void(QPainter &, QColor)> &draw, QColor ink, double off = 1.0);
void stroke(QPainter &p, QColor c, double w);  // round-capped pen, no brush

// The jigsaw piece outline used by the logos, the program icons and the badges.
QPainterPath piece_path(QRectF r);
void draw_piece(QPainter &p, QRectF r, QColor a, QColor b);

// Fraction of the pixel (x, y) inside a quarter disc of radius R centred at (R, R).
double disc_coverage(int x, int y, double R);

// The main window's 29-pixel caption, row by row; caption_band paints rows first_row.. (rows of
// them) over columns x0..x1-1, starting at image row y0.
QRgb caption_row(int y);
void caption_band(QImage &img, int x0, int x1, int y0, int first_row = 0, int rows = 29);
void caption_button(QPainter &p, QRectF r, bool close, bool hot);

// Frame skins (72 x 70): the caption strip, the caption buttons' two looks and the two rounded top
// corners, cut with magenta; the bottom corner rows 45-69 are left for the caller. skin_corner cuts one
// corner whose outermost pixel is (ox, oy), rounding towards the flipped directions.
QImage skin_caption();
void skin_corner(QImage &img, int ox, int oy, bool flip_x, bool flip_y);

// An opaque picture filled with a vertical gradient.
QImage vertical_gradient(int w, int h, QColor top, QColor bottom);

// Pointing hand, 32 x 32; the tip of the index finger is the hot spot (6, 2).
QImage make_hand_cursor();

}  // namespace art
