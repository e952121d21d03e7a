// artgen: draws the game's art sources (skin sheets, sparkle, corners, backdrop, card back, frame skin, icon,
// cursor, sample picture) and the studio's pictures, synthesises the join sound and writes the edge curve files.
//
//   artgen REPO_ROOT
//
// Output goes to REPO_ROOT/assets/{art,curves,sounds,sample,studio}, REPO_ROOT/game/res and
// REPO_ROOT/studio/res/icons. Everything is drawn from code with fixed seeds, so a run reproduces the
// committed files.
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tools/artgen/drawkit.h"
#include "tools/artgen/studio_art.h"
#include "tools/artgen/style_strip.h"
#include "tools/artgen/palette.h"

namespace {

using namespace palette;
using namespace art;

// Repository root from the command line; main sets it before the first save, and every output path
// is taken relative to it.
QString g_root;

// Any failure ends the whole run with status 1, so a run either finishes every file or stops at
// the first one it cannot write.
[[noreturn]] void die(const QString &msg) {
  std::fprintf(stderr, "artgen: %s\n", qPrintable(msg));
  std::exit(1);
}

// Creates the parent folder, then lets the writer pick the format from the file's extension;
// quality is passed only when given, so PNGs keep the writer's default.
void save(const QImage &img, const QString &rel, int quality = -1) {
  QString path = g_root + "/" + rel;
  QDir().mkpath(QFileInfo(path).path());
  QImageWriter w(path);
  if (quality >= 0) w.setQuality(quality);
  if (!w.write(img)) die("cannot write " + path + ": " + w.errorString());
}


// ---------------------------------------------------------------------------------------------
// Skin sheets. Bevel pieces form a nine-patch whose sides come in two kinds: the default side is a
// window's outer edge (12 pixels, rounded corners where two default sides meet), the alternative
// side is a flat join (6 pixels high at top and bottom, square corners) used where elements stack.
// Interior and edge tiles repeat, so colour varies only across an edge, never along it.

struct Look {
  QColor top, fill, bottom;        // vertical fill: highlight band, flat middle, shade band
  QColor outline;                  // one-pixel outer line
  QColor inner_top, inner_bottom;  // inner bevel line, light above and dark below
  double radius;
};

// The active sheet's bevels use this look; the inactive sheet uses panel_look instead.
Look button_look() {
  return {kButtonTop, kButtonFill, kButtonBottom, kChromeOutline, QColor(200, 220, 255, 150), QColor(0, 0, 20, 70), 6};
}
Look panel_look() {
  return {kPanelTop, kPanelFill, kPanelBottom, kChromeOutline, QColor(150, 175, 230, 90), QColor(0, 0, 0, 60), 6};
}

// Renders a 36-pixel-wide frame with bands of 12 (default) or 6 (alternative) pixels at top and
// bottom and a 4-pixel middle band, the sides chosen as given.
QImage render_frame(const Look &look, bool top_alt, bool bottom_alt, bool left_alt, bool right_alt) {
  // For example, all default sides give a 36 x 28 frame (12 + 4 + 12), a flat top gives 36 x 22.
  const int tb = top_alt ? 6 : 12, bb = bottom_alt ? 6 : 12, W = 36, H = tb + 4 + bb;
  QImage img = blank(W, H);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double r = look.radius;
  // A corner is rounded only where two default sides meet; a flat join on either side makes it
  // square.
  auto rad = [&](bool a, bool b) { return (a || b) ? 0.0 : r; };
  QPainterPath shape = corner_path(QRectF(0, 0, W, H), rad(top_alt, left_alt), rad(top_alt, right_alt),
                                   rad(bottom_alt, right_alt), rad(bottom_alt, left_alt));
  // Flat joins take a band part way between the fill and the usual highlight or shade, so a
  // stacked join looks softer than an outer edge.
  QColor top = top_alt ? mix(look.fill, look.top, 0.55) : look.top;
  QColor bottom = bottom_alt ? mix(look.fill, look.bottom, 0.6) : look.bottom;
  QLinearGradient g(0, 0, 0, H);
  g.setColorAt(0, top);
  // The fill holds from the end of the top band to the start of the bottom band, so the 4-pixel
  // middle rows are all alike and can be repeated.
  g.setColorAt(double(tb) / H, look.fill);
  g.setColorAt(double(tb + 4) / H, look.fill);
  g.setColorAt(1, bottom);
  p.fillPath(shape, g);
  // Inner bevel: a vertical gradient pen, so the repeated middle band stays uniform.
  QPainterPath inner = corner_path(QRectF(1.5, 1.5, W - 3, H - 3), std::max(0.0, rad(top_alt, left_alt) - 1.5),
                                   std::max(0.0, rad(top_alt, right_alt) - 1.5),
                                   std::max(0.0, rad(bottom_alt, right_alt) - 1.5),
                                   std::max(0.0, rad(bottom_alt, left_alt) - 1.5));
  QLinearGradient ig(0, 0, 0, H);
  // Along the middle band the inner line is a quarter of its top strength, and on a flat top two
  // thirds.
  QColor mid = alpha(look.inner_top, look.inner_top.alpha() / 4);
  ig.setColorAt(0, top_alt ? alpha(look.inner_top, look.inner_top.alpha() * 2 / 3) : look.inner_top);
  ig.setColorAt(double(tb) / H, mid);
  ig.setColorAt(double(tb + 4) / H, mid);
  ig.setColorAt(1, look.inner_bottom);
  p.setPen(QPen(QBrush(ig), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(inner);
  // The outline is inset half a pixel so the 1-pixel pen fills the outermost pixel row exactly.
  QPainterPath outer = corner_path(QRectF(0.5, 0.5, W - 1, H - 1), std::max(0.0, rad(top_alt, left_alt) - 0.5),
                                   std::max(0.0, rad(top_alt, right_alt) - 0.5),
                                   std::max(0.0, rad(bottom_alt, right_alt) - 0.5),
                                   std::max(0.0, rad(bottom_alt, left_alt) - 0.5));
  p.setPen(QPen(look.outline, 1));
  p.drawPath(outer);
  p.end();
  return img;
}

// Cuts 12-pixel-wide pieces out of freshly rendered frames into a 5 x 5 grid from y 18, just under
// the caption strip. Columns: left, middle, flat right, flat left, right. Rows: top (12 high),
// flat top (6), middle (4), flat bottom (6), bottom (12), ending at y 58.
void draw_bevel_pieces(QPainter &sheet, const Look &look) {
  const int col_x[5] = {0, 12, 24, 36, 48};
  const int row_y[5] = {18, 30, 36, 40, 46};
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col) {
      // Each cell renders its own frame, so its corners and bands match the sides its row and
      // column stand for.
      bool left_alt = col == 3, right_alt = col == 2, top_alt = row == 1, bottom_alt = row == 3;
      QImage f = render_frame(look, top_alt, bottom_alt, left_alt, right_alt);
      const int tb = top_alt ? 6 : 12;
      int sx = col == 0 || col == 3 ? 0 : col == 1 ? 12 : 24;
      // Source rows: the top band starts at 0, the middle at the top band's height and the bottom
      // 4 rows further down. For example, row 3 in column 2 renders a 36 x 22 frame and copies
      // (24, 16, 12, 6) to (24, 40).
      int sy = row <= 1 ? 0 : row == 2 ? tb : tb + 4;
      int h = row == 0 || row == 4 ? 12 : row == 2 ? 4 : 6;
      sheet.drawImage(QPoint(col_x[col], row_y[row]), f, QRect(sx, sy, 12, h));
    }
}

// The 18-pixel caption strip of framed windows, rounded at its two top corners.
QImage render_caption(int W) {
  QImage img = blank(W, 18);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Only the two top corners are rounded, with radius 6.
  QPainterPath shape = corner_path(QRectF(0, 0, W, 18), 6, 6, 0, 0);
  QLinearGradient g(0, 0, 0, 18);
  const QColor top = kCaptionTop, bottom = kCaptionBottom;
  g.setColorAt(0, top);
  g.setColorAt(0.55, mix(top, bottom, 0.6));
  g.setColorAt(1, bottom);
  p.fillPath(shape, g);
  p.setPen(QPen(alpha(kCaptionLine, 170), 1));
  // The two line paths run below the strip, so their lower edge and bottom corners fall outside
  // the image and only the top and sides are drawn.
  p.drawPath(corner_path(QRectF(1.5, 1.5, W - 3, 20), 4.5, 4.5, 0, 0));
  p.setPen(QPen(kChromeOutline, 1));
  p.drawPath(corner_path(QRectF(0.5, 0.5, W - 1, 22), 5.5, 5.5, 0, 0));
  // A dark bottom row closes the strip against the content below.
  p.fillRect(QRectF(0, 17, W, 1), QColor(12, 20, 40));
  return img;
}

void draw_caption_pieces(QPainter &sheet) {
  const int W = 96;
  QImage cap = render_caption(W);
  // Copies a full-height, w-wide slice of a 96-pixel caption to the sheet; the right end comes
  // from x 84 and the pieces at y 58 come from x 40 and beyond.
  auto piece = [&](int dx, int dy, int sx, int w) { sheet.drawImage(QPoint(dx, dy), cap, QRect(sx, 0, w, 18)); };
  piece(0, 0, 0, 12);        // 25 left end
  piece(12, 0, 12, 12);      // 26 movable: grip added below
  piece(24, 0, 24, 12);      // 27 movable middle
  piece(36, 0, 36, 12);      // 28 movable end of the title run
  piece(48, 0, W - 12, 12);  // 29 right end
  piece(0, 58, 40, 6);       // 30 after the collapse buttons
  piece(12, 58, 12, 12);     // 31
  piece(24, 58, 24, 12);     // 32
  piece(36, 58, 36, 12);     // 33
  piece(48, 58, 40, 12);     // 34 before the caption buttons: a groove marks the button area
  sheet.save();
  sheet.setRenderHint(QPainter::Antialiasing);
  sheet.setPen(Qt::NoPen);
  // Grip: two columns of three dots say "drag me" without words.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      // Dots sit at x 16 and 20 and y 5, 9 and 13, inside piece 26; each has a dark twin 0.6
      // pixels lower right as its shadow.
      QPointF c(12 + 4 + j * 4, 5 + i * 4);
      sheet.setBrush(QColor(10, 18, 40, 150));
      sheet.drawEllipse(c + QPointF(0.6, 0.6), 1.1, 1.1);
      sheet.setBrush(QColor(190, 210, 245, 200));
      sheet.drawEllipse(c, 1.0, 1.0);
    }
  sheet.restore();
  // A dark column and a light one next to it at x 58 and 59 make the groove inside piece 34.
  sheet.fillRect(QRect(48 + 10, 58 + 4, 1, 10), QColor(12, 20, 44, 170));
  sheet.fillRect(QRect(48 + 11, 58 + 4, 1, 10), QColor(150, 178, 230, 110));
}

// ---------------------------------------------------------------------------------------------
// Icons. Glyphs are light on the chrome; the "on" look lights them amber.


// A soft round plate behind an icon's glyph.
void plate(QPainter &p, QRectF r, bool on) {
  // The highlight centre is raised by a fifth of the height, so the plate is lit from above.
  QRadialGradient g(r.center() - QPointF(0, r.height() * 0.2), r.width() * 0.6);
  g.setColorAt(0, on ? QColor(255, 214, 140, 235) : QColor(120, 152, 212, 235));
  g.setColorAt(1, on ? QColor(222, 128, 40, 235) : QColor(44, 70, 124, 235));
  p.setPen(QPen(kChromeOutline, 1));
  p.setBrush(g);
  p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

void icon_checkbox(QPainter &p, QRectF r, bool on) {
  // The box is inset 3 pixels and only the "on" state draws the tick over it.
  QRectF b = r.adjusted(3, 3, -3, -3);
  p.setPen(QPen(kChromeOutline, 1));
  QLinearGradient g(b.topLeft(), b.bottomLeft());
  g.setColorAt(0, QColor(236, 242, 252));
  g.setColorAt(1, QColor(176, 192, 222));
  p.setBrush(g);
  p.drawRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
  if (on) {
    stroke(p, QColor(30, 120, 60), 2.2);
    QPainterPath t;
    t.moveTo(b.left() + 2.5, b.center().y());
    t.lineTo(b.left() + 5, b.bottom() - 3);
    t.lineTo(b.right() - 2, b.top() + 2.5);
    p.drawPath(t);
  }
}

void icon_radio(QPainter &p, QRectF r, bool on) {
  QRectF b = r.adjusted(3, 3, -3, -3);
  QLinearGradient g(b.topLeft(), b.bottomLeft());
  g.setColorAt(0, QColor(236, 242, 252));
  g.setColorAt(1, QColor(176, 192, 222));
  p.setPen(QPen(kChromeOutline, 1));
  p.setBrush(g);
  p.drawEllipse(b.adjusted(0.5, 0.5, -0.5, -0.5));
  if (on) {
    QRadialGradient d(b.center() - QPointF(1, 1), 4);
    d.setColorAt(0, kAmber);
    d.setColorAt(1, kAmberDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(d);
    p.drawEllipse(b.center(), 3.2, 3.2);
  }
}

void icon_magnifier(QPainter &p, QRectF r, bool on, bool plus) {
  // glyph_shadowed calls the lambda with the colour to draw in; the amber colour is passed for the
  // "on" state and the plain glyph colour otherwise.
  glyph_shadowed(p, [&](QPainter &q, QColor c) {
    QPointF c0 = r.topLeft() + QPointF(r.width() * 0.42, r.height() * 0.42);
    double rad = r.width() * 0.26;
    stroke(q, c, 1.6);
    q.drawEllipse(c0, rad, rad);
    stroke(q, c, 2.6);
    q.drawLine(c0 + QPointF(rad * 0.75, rad * 0.75), r.bottomRight() - QPointF(3, 3));
    stroke(q, c, 1.4);
    // The bar across is drawn for both magnifiers, the upright bar only for the plus one, which is
    // the whole difference between them.
    q.drawLine(c0 - QPointF(rad * 0.5, 0), c0 + QPointF(rad * 0.5, 0));
    if (plus) q.drawLine(c0 - QPointF(0, rad * 0.5), c0 + QPointF(0, rad * 0.5));
  }, on ? kAmber : kGlyph);
}

void icon_eye(QPainter &p, QRectF r, bool on) {
  glyph_shadowed(p, [&](QPainter &q, QColor c) {
    QPainterPath e;
    QPointF m = r.center();
    e.moveTo(r.left() + 2, m.y());
    e.quadTo(m.x(), r.top() + 2, r.right() - 2, m.y());
    e.quadTo(m.x(), r.bottom() - 2, r.left() + 2, m.y());
    stroke(q, c, 1.4);
    q.drawPath(e);
    q.setBrush(c);
    q.setPen(Qt::NoPen);
    q.drawEllipse(m, 2.6, 2.6);
  }, on ? kAmber : kGlyph);
}

void icon_shuffle(QPainter &p, QRectF r, bool on) {
  glyph_shadowed(p, [&](QPainter &q, QColor c) {
    stroke(q, c, 1.6);
    // Two crossing curves run from left to right, each ending in an arrowhead of two short
    // strokes.
    double l = r.left() + 2, rr = r.right() - 3, t = r.top() + 5, b = r.bottom() - 5;
    QPainterPath a, bpath;
    a.moveTo(l, b);
    a.cubicTo(r.center().x(), b, r.center().x(), t, rr, t);
    bpath.moveTo(l, t);
    bpath.cubicTo(r.center().x(), t, r.center().x(), b, rr, b);
    q.drawPath(a);
    q.drawPath(bpath);
    q.drawLine(QPointF(rr, t), QPointF(rr - 3, t - 3));
    q.drawLine(QPointF(rr, t), QPointF(rr - 3, t + 3));
    q.drawLine(QPointF(rr, b), QPointF(rr - 3, b - 3));
    q.drawLine(QPointF(rr, b), QPointF(rr - 3, b + 3));
  }, on ? kAmber : kGlyph);
}

// Draws the text once in a dark shade one pixel lower right, then in the glyph colour on top.
void icon_text(QPainter &p, QRectF r, bool on, const QString &text, double px) {
  QFont f("DejaVu Sans");
  f.setBold(true);
  f.setPixelSize(int(px));
  p.setFont(f);
  p.setPen(alpha(kGlyphShadow, 170));
  p.drawText(r.translated(1, 1), Qt::AlignCenter, text);
  p.setPen(on ? kAmber : kGlyph);
  p.drawText(r, Qt::AlignCenter, text);
}

void icon_printer(QPainter &p, QRectF r, bool on) {
  glyph_shadowed(p, [&](QPainter &q, QColor c) {
    const double l = r.left(), t = r.top();
    stroke(q, c, 1.2);
    q.drawRect(QRectF(l + 5.5, t + 2.5, 7, 4));               // paper waiting on top
    q.setPen(Qt::NoPen);
    q.setBrush(c);
    QPainterPath body;
    body.addRoundedRect(QRectF(l + 2, t + 6.5, 14, 6.5), 1.8, 1.8);
    QPainterPath slot;
    slot.addRect(QRectF(l + 4.5, t + 10.5, 9, 1.2));
    // The slot is cut out of the printer body, leaving a gap for the page.
    q.drawPath(body.subtracted(slot));
    q.setBrush(QColor(255, 255, 255, c.alpha()));
    q.drawRect(QRectF(l + 5.5, t + 11.5, 7, 4.5));            // the printed page coming out
    q.setBrush(alpha(c, 120));
    q.drawRect(QRectF(l + 6.5, t + 13, 5, 0.8));
  }, on ? kAmber : kGlyph);
}

void icon_monitor(QPainter &p, QRectF r, bool on) {
  glyph_shadowed(p, [&](QPainter &q, QColor c) {
    const double l = r.left(), t = r.top();
    QRectF screen(l + 2.5, t + 3, 13, 9);
    q.setPen(Qt::NoPen);
    q.setBrush(alpha(c, 70));
    q.drawRect(screen);
    q.setBrush(c);
    QPainterPath hill;  // a tiny picture on the desktop
    hill.moveTo(screen.left(), screen.bottom());
    hill.lineTo(screen.left() + 4, screen.top() + 4);
    hill.lineTo(screen.left() + 7, screen.top() + 6.5);
    hill.lineTo(screen.left() + 9.5, screen.top() + 3.5);
    hill.lineTo(screen.right(), screen.bottom());
    hill.closeSubpath();
    q.drawPath(hill);
    q.drawEllipse(QPointF(screen.right() - 2.5, screen.top() + 2.2), 1.2, 1.2);
    stroke(q, c, 1.3);
    q.drawRoundedRect(screen.adjusted(-0.5, -0.5, 0.5, 0.5), 1.2, 1.2);
    q.drawLine(QPointF(l + 9, t + 12.5), QPointF(l + 9, t + 14.5));
    q.drawLine(QPointF(l + 5.5, t + 15), QPointF(l + 12.5, t + 15));
  }, on ? kAmber : kGlyph);
}

// Caption buttons carry the strip behind them, since they replace a stretch of it.
void icon_caption(QPainter &p, QRectF r, bool on, int kind) {
  QImage cap = render_caption(96);
  // Buttons 0 and 1 take their background from x 40, the same stretch pieces 30 to 34 begin at;
  // the hide button takes the strip's last 18 pixels, including its rounded corner.
  int sx = kind == 2 ? 96 - 18 : 40;
  p.drawImage(r.topLeft(), cap, QRectF(sx, 0, 18, 18));
  QRectF g = r.adjusted(4, 4, -4, -4);
  if (on) {
    p.setPen(Qt::NoPen);
    // The hide button's hover plate is red, the others a pale translucent blue.
    p.setBrush(kind == 2 ? QColor(226, 72, 64, 230) : QColor(150, 180, 236, 120));
    p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 3, 3);
  }
  glyph_shadowed(p, [&](QPainter &q, QColor c) {
    stroke(q, c, 1.7);
    if (kind == 0) {  // expand: chevron down
      q.drawPolyline(QPolygonF({QPointF(g.left() + 1, g.top() + 3), QPointF(g.center().x(), g.bottom() - 3),
                                QPointF(g.right() - 1, g.top() + 3)}));
    } else if (kind == 1) {  // collapse: chevron up
      q.drawPolyline(QPolygonF({QPointF(g.left() + 1, g.bottom() - 3), QPointF(g.center().x(), g.top() + 3),
                                QPointF(g.right() - 1, g.bottom() - 3)}));
    } else {  // hide: a cross
      q.drawLine(g.topLeft() + QPointF(1.5, 1.5), g.bottomRight() - QPointF(1.5, 1.5));
      q.drawLine(g.topRight() + QPointF(-1.5, 1.5), g.bottomLeft() + QPointF(1.5, -1.5));
    }
  }, on ? QColor(255, 255, 255) : QColor(214, 226, 246));
}

void icon_play(QPainter &p, QRectF r, bool on) {
  plate(p, r.adjusted(1, 1, -1, -1), on);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 240));
  QPointF c = r.center();
  p.drawPolygon(QPolygonF({c + QPointF(-3, -5), c + QPointF(5, 0), c + QPointF(-3, 5)}));
}

void icon_note(QPainter &p, QRectF r, bool on) {
  plate(p, r.adjusted(1, 1, -1, -1), on);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 240));
  QPointF c = r.center();
  p.drawEllipse(c + QPointF(-3, 4), 3, 2.3);
  p.drawRect(QRectF(c.x() - 0.6, c.y() - 6, 1.6, 10));
  p.drawRect(QRectF(c.x() - 0.6, c.y() - 6, 5, 1.8));
}

void icon_thumb(QPainter &p, QRectF r, bool on) {
  QRectF b = r.adjusted(2.5, 1.5, -2.5, -1.5);
  QPainterPath path;
  path.moveTo(b.left(), b.top() + 2);
  path.quadTo(b.left(), b.top(), b.left() + 2, b.top());
  path.lineTo(b.right() - 2, b.top());
  path.quadTo(b.right(), b.top(), b.right(), b.top() + 2);
  path.lineTo(b.right(), b.bottom() - 6);
  path.lineTo(b.center().x(), b.bottom());
  path.lineTo(b.left(), b.bottom() - 6);
  path.closeSubpath();
  QLinearGradient g(b.topLeft(), b.bottomLeft());
  g.setColorAt(0, on ? QColor(255, 220, 150) : QColor(220, 230, 248));
  g.setColorAt(1, on ? kAmberDeep : QColor(120, 146, 196));
  p.setPen(QPen(kChromeOutline, 1));
  p.setBrush(g);
  p.drawPath(path);
  p.setPen(QPen(QColor(255, 255, 255, 120), 1));
  for (int i = 0; i < 3; ++i) p.drawLine(QPointF(b.left() + 3, b.top() + 4.5 + i * 3), QPointF(b.right() - 3, b.top() + 4.5 + i * 3));
}

// Parts: 0 is the left end, inset 3 pixels and rounded; 1 a square middle with a dark inner band;
// 2 the right end; 3 a full rounded track with a tick under it.
void icon_track(QPainter &p, QRectF r, int part) {
  QRectF t(r.left(), r.center().y() - 2.5, r.width(), 5);
  if (part == 0) t.adjust(3, 0, 0, 0);
  if (part == 2) t.adjust(0, 0, -3, 0);
  QLinearGradient g(t.topLeft(), t.bottomLeft());
  g.setColorAt(0, QColor(10, 16, 32));
  g.setColorAt(1, QColor(70, 92, 140));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  if (part == 1) p.drawRect(t);
  else p.drawRoundedRect(t, 2.5, 2.5);
  if (part == 1) p.fillRect(t.adjusted(0, 1, 0, -1), QColor(20, 30, 56));
  if (part == 3) {
    p.fillRect(QRectF(r.center().x() - 0.5, r.bottom() - 6, 1, 4), kGlyph);
  }
}

void icon_badge(QPainter &p, QRectF r, QColor a, QColor b, const QString &text, double px) {
  QRadialGradient g(r.center() - QPointF(0, r.height() * 0.25), r.width() * 0.7);
  g.setColorAt(0, a);
  g.setColorAt(1, b);
  p.setPen(QPen(QColor(0, 0, 0, 150), 1));
  p.setBrush(g);
  p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
  p.setPen(QPen(QColor(255, 255, 255, 90), 1));
  p.setBrush(Qt::NoBrush);
  // Qt arc angles are in sixteenths of a degree: a highlight from 40 degrees spanning 100 degrees
  // over the top.
  p.drawArc(r.adjusted(3, 3, -3, -3), 40 * 16, 100 * 16);
  QFont f("DejaVu Sans");
  f.setBold(true);
  f.setPixelSize(int(px));
  p.setFont(f);
  p.setPen(QColor(0, 0, 0, 90));
  p.drawText(r.translated(1, 1), Qt::AlignCenter, text);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, text);
}


// Large message-box buttons: 32x32 icons whose glyph keeps within the middle 20 rows, because they
// sit on 24-pixel buttons.
void icon_answer(QPainter &p, QRectF r, bool on, int kind) {
  // The glyph keeps to a 20 x 20 square around the centre; the "on" ring 1.5 pixels outside it
  // stays within 23 pixels.
  QRectF g = QRectF(r.center().x() - 10, r.center().y() - 10, 20, 20);
  // Kind 0 uses the No colour with a cross, 1 the OK colour with a tick, and any other value a
  // pale blue left-pointing chevron.
  QColor base = kind == 0 ? kNo : kind == 1 ? kOk : QColor(150, 180, 236);
  QRadialGradient rg(g.center() - QPointF(0, 4), 13);
  rg.setColorAt(0, on ? base.lighter(135) : base.lighter(110));
  rg.setColorAt(1, on ? base : base.darker(150));
  p.setPen(QPen(QColor(0, 0, 0, 150), 1));
  p.setBrush(rg);
  p.drawEllipse(g.adjusted(0.5, 0.5, -0.5, -0.5));
  if (on) {
    p.setPen(QPen(QColor(255, 236, 190, 200), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(g.adjusted(-1.5, -1.5, 1.5, 1.5));
  }
  glyph_shadowed(p, [&](QPainter &q, QColor c) {
    stroke(q, c, 2.4);
    QPointF m = g.center();
    if (kind == 0) {
      q.drawLine(m + QPointF(-4, -4), m + QPointF(4, 4));
      q.drawLine(m + QPointF(4, -4), m + QPointF(-4, 4));
    } else if (kind == 1) {
      q.drawPolyline(QPolygonF({m + QPointF(-5, 0), m + QPointF(-1.5, 4), m + QPointF(5, -4)}));
    } else {
      q.drawPolyline(QPolygonF({m + QPointF(2, -5), m + QPointF(-3, 0), m + QPointF(2, 5)}));
    }
  }, Qt::white, 0.8);
}

void draw_icons(QPainter &p) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Draws the normal look into the first rectangle and the "on" look into the second; the "on"
  // icon sits directly below, 18, 24 or 32 pixels lower.
  auto pair = [&](QRect off, QRect on_r, const std::function<void(QRectF, bool)> &fn) {
    fn(QRectF(off), false);
    fn(QRectF(on_r), true);
  };
  pair(QRect(60, 0, 18, 18), QRect(60, 18, 18, 18), [&](QRectF r, bool on) { icon_checkbox(p, r, on); });
  pair(QRect(78, 0, 18, 18), QRect(78, 18, 18, 18), [&](QRectF r, bool on) { icon_radio(p, r, on); });
  pair(QRect(60, 58, 18, 18), QRect(60, 76, 18, 18), [&](QRectF r, bool on) { icon_magnifier(p, r, on, true); });
  pair(QRect(78, 58, 18, 18), QRect(78, 76, 18, 18), [&](QRectF r, bool on) { icon_magnifier(p, r, on, false); });
  pair(QRect(96, 58, 18, 18), QRect(96, 76, 18, 18), [&](QRectF r, bool on) { icon_eye(p, r, on); });
  pair(QRect(114, 58, 18, 18), QRect(114, 76, 18, 18), [&](QRectF r, bool on) { icon_shuffle(p, r, on); });
  pair(QRect(132, 58, 18, 18), QRect(132, 76, 18, 18), [&](QRectF r, bool on) { icon_text(p, r, on, "?", 14); });
  pair(QRect(150, 58, 18, 18), QRect(150, 76, 18, 18), [&](QRectF r, bool on) { icon_printer(p, r, on); });
  pair(QRect(168, 58, 18, 18), QRect(168, 76, 18, 18), [&](QRectF r, bool on) { icon_monitor(p, r, on); });
  pair(QRect(96, 0, 18, 18), QRect(96, 18, 18, 18), [&](QRectF r, bool on) { icon_caption(p, r, on, 0); });
  pair(QRect(114, 0, 18, 18), QRect(114, 18, 18, 18), [&](QRectF r, bool on) { icon_caption(p, r, on, 1); });
  pair(QRect(132, 0, 18, 18), QRect(132, 18, 18, 18), [&](QRectF r, bool on) { icon_caption(p, r, on, 2); });
  pair(QRect(0, 112, 24, 24), QRect(0, 136, 24, 24), [&](QRectF r, bool on) { icon_play(p, r, on); });
  pair(QRect(84, 112, 24, 24), QRect(84, 136, 24, 24), [&](QRectF r, bool on) { icon_note(p, r, on); });
  pair(QRect(114, 112, 18, 24), QRect(114, 136, 18, 24), [&](QRectF r, bool on) { icon_thumb(p, r, on); });
  // 30: a slim divider; 31-34: trackbar left end, middle, right end and tick.
  p.fillRect(QRect(2, 78, 1, 14), QColor(10, 16, 34, 200));
  p.fillRect(QRect(3, 78, 1, 14), QColor(150, 178, 230, 140));
  for (int i = 0; i < 4; ++i) icon_track(p, QRectF(24 + 12 * i, 112, 12, 24), i);
  icon_badge(p, QRectF(78, 94, 18, 18), QColor(120, 190, 255), QColor(30, 90, 190), "i", 12);
  icon_badge(p, QRectF(60, 94, 18, 18), QColor(255, 214, 120), QColor(220, 120, 20), "!", 12);
  icon_badge(p, QRectF(0, 160, 48, 48), QColor(140, 200, 255), QColor(30, 84, 180), "?", 30);
  icon_badge(p, QRectF(48, 160, 48, 48), QColor(120, 190, 255), QColor(30, 90, 190), "i", 30);
  icon_badge(p, QRectF(96, 160, 48, 48), QColor(255, 214, 120), QColor(220, 120, 20), "!", 30);
  draw_piece(p, QRectF(134, 114, 28, 28), kAmber, kAmberDeep);
  pair(QRect(0, 208, 32, 32), QRect(0, 240, 32, 32), [&](QRectF r, bool on) { icon_answer(p, r, on, 2); });
  pair(QRect(32, 208, 32, 32), QRect(32, 240, 32, 32), [&](QRectF r, bool on) { icon_answer(p, r, on, 0); });
  pair(QRect(64, 208, 32, 32), QRect(64, 240, 32, 32), [&](QRectF r, bool on) { icon_answer(p, r, on, 1); });
  // A round cross button 20 pixels wide whose disc turns to the No colour when on.
  pair(QRect(150, 0, 20, 20), QRect(150, 20, 20, 20), [&](QRectF r, bool on) {
    QRectF b = r.adjusted(2, 2, -2, -2);
    p.setPen(QPen(QColor(0, 0, 0, 140), 1));
    p.setBrush(on ? kNo : QColor(70, 96, 150));
    p.drawEllipse(b);
    stroke(p, Qt::white, 1.8);
    p.drawLine(b.center() + QPointF(-3.2, -3.2), b.center() + QPointF(3.2, 3.2));
    p.drawLine(b.center() + QPointF(3.2, -3.2), b.center() + QPointF(-3.2, 3.2));
  });
  p.restore();
}

QImage make_sheet(bool active) {
  QImage sheet = blank(186, 272);  // icon 16 reaches x = 186, icons 45/46 y = 272
  QPainter p(&sheet);
  // Caption pieces at y 0 and 58 and the bevel grid between y 18 and 58 do not overlap, and the
  // icons all lie at x 60 or beyond or at y 78 or below.
  draw_caption_pieces(p);  // the game takes captions from the inactive sheet; both carry them
  draw_bevel_pieces(p, active ? button_look() : panel_look());
  draw_icons(p);  // icons are read from the active sheet; the inactive one repeats them
  p.end();
  return sheet;
}

// ---------------------------------------------------------------------------------------------
// Play-room corners, join sparkle.


// Bottom corners of the play room: the frame line (100, 100, 100) follows the rounded window
// corner, and a soft vignette settles the corner into the frame.
QImage make_corner(bool left) {
  const int S = 25;
  QImage img = blank(S, S);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      // Distances are counted from the bottom corner, mirrored for the right one, so one loop
      // draws both shapes.
      int cx = left ? x : S - 1 - x, cy = S - 1 - y;  // distance in pixels from the corner
      double cover = disc_coverage(cx, cy, kCornerRadius);
      // d is the distance from the centre of the corner's arc; pixels beyond the radius square
      // keep dx or dy at zero.
      double dx = std::max(0.0, kCornerRadius - (cx + 0.5)), dy = std::max(0.0, kCornerRadius - (cy + 0.5));
      double d = std::sqrt(dx * dx + dy * dy);
      double line = 0;
      // Inside the corner square the line ramps from 0 at d = radius - 2 to 1 at radius - 1, a
      // 1-pixel ring just within the arc.
      if (cx < kCornerRadius && cy < kCornerRadius) line = std::clamp(d - (kCornerRadius - 2.0), 0.0, 1.0);
      // Everything the rounded corner does not cover counts as frame line, so the area outside the
      // arc is solid grey 100.
      line = std::max(line, 1.0 - cover);
      // The vignette is at most 0.35, fades to nothing at distance S and is left off the outer row
      // and column.
      double vignette = 0.35 * std::clamp(1.0 - std::hypot(cx, cy) / S, 0.0, 1.0) * (cx > 0 && cy > 0 ? 1 : 0);
      double a = std::clamp(line + vignette * (1 - line), 0.0, 1.0);
      if (a <= 0) continue;
      // The colour is the line's grey un-mixed from the combined alpha: vignette alone gives
      // translucent black, line alone gives grey 100.
      double g = line > 0 ? 100 * line / a : 0;
      int v = int(g + 0.5);
      // Channels are written already multiplied by alpha; for example a full line pixel is (100,
      // 100, 100, 255).
      img.setPixel(x, y, qRgba(int(v * a + 0.5), int(v * a + 0.5), int(v * a + 0.5), int(a * 255 + 0.5)));
    }
  return img;
}

// The Pair Match card back, 256 x 256 and opaque: a blue card under a lattice of light diagonal lines (eight
// to a side) and a light frame a sixteenth in, drawn thick enough to stay visible when the game fits it
// down to its smallest card (about a fifth of this size).
QImage make_card_back() {
  const int S = 256;
  QImage img(S, S, QImage::Format_RGB32);
  img.fill(QColor(43, 79, 140));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(111, 147, 208), 3.0, Qt::SolidLine, Qt::FlatCap));
  const double step = S / 8.0;
  for (double d = -S; d < S; d += step) {
    p.drawLine(QPointF(0, d), QPointF(S, d + S));
    p.drawLine(QPointF(S, d), QPointF(0, d + S));
  }
  // The frame sits 16 pixels in, drawn 4 pixels wide with mitred corners.
  const double inset = S / 16.0;
  p.setPen(QPen(QColor(255, 255, 255), 4.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(inset, inset, S - 2 * inset, S - 2 * inset));
  p.end();
  return img;
}

// Eight 32 x 32 frames: a white-gold flash with a turning four-pointed star, a ring of light that
// widens and fades, and sparks flying outwards. Light adds up (additive blending) like a real glint.
QImage make_sparkle() {
  QImage img = blank(256, 32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  p.setPen(Qt::NoPen);
  // The fixed seed gives the same nine sparks on every run; drawing more random values here would
  // move every spark after them.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  struct Spark { double angle, speed, size; };
  std::vector<Spark> sparks;
  // Sparks are spread evenly round the circle, each nudged by up to 0.3 of the spacing, with their
  // own speed and size.
  for (int i = 0; i < 9; ++i) sparks.push_back({(i + 0.3 * u(rng)) * 2 * M_PI / 9, 0.75 + 0.35 * u(rng), 1.1 + 0.7 * u(rng)});
  auto glow = [&](QPointF c, double r, QColor inner, QColor outer) {
    QRadialGradient g(c, r);
    g.setColorAt(0, inner);
    g.setColorAt(1, outer);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
  };
  for (int f = 0; f < 8; ++f) {
    // t runs from 0 in frame 0 to 1 in frame 7; everything whose alpha scales with fade is gone by
    // the last frame.
    const double t = f / 7.0, fade = 1 - t;
    const QPointF c(32 * f + 16, 16);
    p.save();
    // Clipping to the frame's own 32 x 32 cell keeps glows from spilling into the neighbours.
    p.setClipRect(QRect(32 * f, 0, 32, 32));
    // Ring.
    const double ring = 4 + 10.5 * t, width = 2.6 - t;
    QRadialGradient rg(c, ring + width);
    // Gradient stops as fractions of the outer radius: clear inside ring - width, brightest at the
    // ring, clear again at the edge.
    const double in = std::max(0.0, (ring - width) / (ring + width)), mid = ring / (ring + width);
    rg.setColorAt(0, QColor(0, 0, 0, 0));
    rg.setColorAt(in, QColor(0, 0, 0, 0));
    rg.setColorAt(mid, QColor(255, 226, 150, int(230 * std::pow(fade, 0.8))));
    rg.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(rg);
    p.drawEllipse(c, ring + width, ring + width);
    // Flash and star.
    const double flash = 3 + 7 * std::pow(fade, 1.5);
    glow(c, flash + 2, QColor(255, 255, 240, int(255 * fade)), QColor(0, 0, 0, 0));
    p.save();
    p.translate(c);
    // The star turns 12 degrees per frame; a second, smaller star lies 45 degrees across it.
    p.rotate(12 * f);
    const double len = 15 * (1 - 0.75 * t), w = 1.6;
    QPainterPath star;
    star.moveTo(0, -len);
    star.quadTo(w, -w, len, 0);
    star.quadTo(w, w, 0, len);
    star.quadTo(-w, w, -len, 0);
    star.quadTo(-w, -w, 0, -len);
    p.setBrush(QColor(255, 244, 200, int(235 * fade)));
    p.drawPath(star);
    p.rotate(45);
    QPainterPath small;
    const double l2 = len * 0.45;
    small.moveTo(0, -l2);
    small.quadTo(w * 0.7, -w * 0.7, l2, 0);
    small.quadTo(w * 0.7, w * 0.7, 0, l2);
    small.quadTo(-w * 0.7, w * 0.7, -l2, 0);
    small.quadTo(-w * 0.7, -w * 0.7, 0, -l2);
    p.setBrush(QColor(255, 220, 150, int(160 * fade)));
    p.drawPath(small);
    p.restore();
    // Sparks.
    for (const Spark &s : sparks) {
      // The square root sends sparks out fast at first and slower later, from radius 4 to at most
      // 4 + 13.2.
      const double r = 4 + s.speed * 12 * std::sqrt(t);
      const QPointF q = c + QPointF(std::cos(s.angle) * r, std::sin(s.angle) * r);
      // Sparks are dimmed to 0.4 in frame 0, where they sit inside the flash, and keep 0.15 of
      // their light at t = 1.
      const double a = std::clamp(1.15 - t * t, 0.0, 1.0) * (f == 0 ? 0.4 : 1);
      glow(q, s.size + 1.2, QColor(255, 250, 220, int(255 * a)), QColor(255, 170, 60, 0));
    }
    p.restore();
  }
  return img;
}

// ---------------------------------------------------------------------------------------------
// Backdrop: wool felt. Only its lightness survives the game's recolouring, so it is built from
// lightness alone: soft periodic clouds, dense short fibres and a little grain; every feature
// wraps around, so the image tiles without seams in both directions.

struct PeriodicNoise {
  // The lattice repeats every period cells in both directions.
  int period;
  std::vector<double> grid;
  PeriodicNoise(int p, uint32_t seed) : period(p), grid(size_t(p) * p) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    for (double &v : grid) v = u(rng);
  }
  // The double modulo wraps negative coordinates too: x = -1 with a period of 4 reads column 3.
  double at(int x, int y) const { return grid[size_t(((y % period) + period) % period) * period + ((x % period) + period) % period]; }
  // Smoothstep-weighted blend of the four surrounding lattice values; since at() wraps, sampling
  // at period gives the same value as at 0.
  double sample(double x, double y) const {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    double fx = x - x0, fy = y - y0;
    auto s = [](double t) { return t * t * (3 - 2 * t); };
    double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * s(fx);
    double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * s(fx);
    return a + (b - a) * s(fy);
  }
};

QImage make_backdrop() {
  const int S = 256;
  std::vector<double> v(size_t(S) * S, 0);
  const int periods[] = {4, 8, 16, 32, 64};
  const double weights[] = {0.55, 0.35, 0.22, 0.14, 0.08};
  for (int o = 0; o < 5; ++o) {
    PeriodicNoise n(periods[o], 100 + o);
    // Each octave is sampled so that exactly one of its periods spans the 256 pixels, which keeps
    // every octave seamless across the edges.
    double scale = double(periods[o]) / S;
    for (int y = 0; y < S; ++y)
      for (int x = 0; x < S; ++x) v[size_t(y) * S + x] += weights[o] * n.sample(x * scale, y * scale);
  }
  QImage fib = blank(S, S);
  {
    QPainter p(&fib);
    p.setRenderHint(QPainter::Antialiasing);
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(0, 1);
    // 9000 short curved fibres, half light and half dark, each faint (alpha 12 to 34) and 4 to 14
    // pixels long.
    for (int i = 0; i < 9000; ++i) {
      double x = u(rng) * S, y = u(rng) * S, a = u(rng) * M_PI, len = 4 + 10 * u(rng), bend = (u(rng) - 0.5) * 4;
      bool light = u(rng) < 0.5;
      QColor c = light ? QColor(255, 255, 255, int(12 + 22 * u(rng))) : QColor(0, 0, 0, int(12 + 22 * u(rng)));
      QPainterPath path;
      QPointF a0(x, y), a1(x + std::cos(a) * len, y + std::sin(a) * len);
      QPointF mid = (a0 + a1) / 2 + QPointF(-std::sin(a) * bend, std::cos(a) * bend);
      path.moveTo(a0);
      path.quadTo(mid, a1);
      p.setPen(QPen(c, 0.6 + 0.5 * u(rng)));
      // Each fibre is also drawn shifted by a whole tile in every direction, so a fibre cut by one
      // edge continues at the opposite edge.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) p.drawPath(path.translated(dx * S, dy * S));
    }
  }
  std::mt19937 rng(9);
  // Grain is drawn fresh for each pixel and does not depend on position, so it breaks no seam.
  std::normal_distribution<double> grain(0, 3.0);
  QImage out(S, S, QImage::Format_RGB32);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      QRgb f = fib.pixel(x, y);
      // fl tells a white fibre from a black one; above 0.5 the pixel is treated as a light fibre.
      double a = qAlpha(f) / 255.0, fl = a > 0 ? qRed(f) / 255.0 / a : 0;  // fibre: white or black
      double base = 106 + 16 * v[size_t(y) * S + x] + grain(rng);
      // The felt's lightness is blended towards 170 for light fibres and 50 for dark ones by the
      // fibre's alpha. For example, v = 0 with no fibre and no grain gives 106, written as (112,
      // 106, 98).
      double l = base * (1 - a) + (fl > 0.5 ? 170 : 50) * a;
      int g = std::clamp(int(l + 0.5), 0, 255);
      // A warm grey, so the source itself reads as felt; the game keeps only its lightness.
      out.setPixel(x, y, qRgb(std::min(255, g + 6), g, std::max(0, g - 8)));
    }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Frame skin (72 x 70, 24-bit, magenta marks what is cut away), program icon, hand cursor.


QImage make_frame_skin() {
  QImage img = skin_caption();
  for (int y = 45; y < 70; ++y)  // bottom corner shapes: only their key pixels matter
    for (int x = 0; x < 72; ++x) img.setPixel(x, y, qRgb(12, 18, 34));
  skin_corner(img, 0, 69, false, true);    // bottom-left shape (0, 45, 25, 25)
  skin_corner(img, 71, 69, true, true);    // bottom-right shape (47, 45, 25, 25)
  return img.convertToFormat(QImage::Format_RGB888);
}

QImage make_program_icon(int size) {
  // Drawn at four times the size and scaled down smoothly, so a 16-pixel icon is painted at 64
  // pixels.
  const int S = size * 4;
  QImage big = blank(S, S);
  QPainter p(&big);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, S);
  g.setColorAt(0, QColor(92, 132, 210));
  g.setColorAt(1, QColor(30, 52, 104));
  p.setPen(QPen(kChromeOutline, S / 16.0));
  p.setBrush(g);
  // The rectangle is inset half the pen width, so the whole outline stays inside the image.
  p.drawRoundedRect(QRectF(S / 32.0, S / 32.0, S - S / 16.0, S - S / 16.0), S / 5.0, S / 5.0);
  draw_piece(p, QRectF(S * 0.14, S * 0.1, S * 0.78, S * 0.78), QColor(255, 214, 120), kAmberDeep);
  p.end();
  return big.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}


// ---------------------------------------------------------------------------------------------
// Sample picture: a busy summer valley, detailed everywhere so that every piece can be told apart.

QImage make_sample() {
  const int W = 1024, H = 768;
  QImage img(W, H, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Every element below draws from this one generator in order, so adding or moving a random call
  // changes everything drawn after it.
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> u(0, 1);
  auto rnd = [&](double a, double b) { return a + (b - a) * u(rng); };

  QLinearGradient sky(0, 0, 0, 420);
  sky.setColorAt(0, QColor(28, 64, 150));
  sky.setColorAt(0.45, QColor(86, 140, 214));
  sky.setColorAt(0.8, QColor(250, 188, 132));
  sky.setColorAt(1, QColor(255, 150, 90));
  p.fillRect(0, 0, W, 420, sky);
  QRadialGradient sun(QPointF(780, 250), 180);
  sun.setColorAt(0, QColor(255, 250, 220, 255));
  sun.setColorAt(0.12, QColor(255, 236, 170, 255));
  sun.setColorAt(0.13, QColor(255, 214, 140, 200));
  sun.setColorAt(1, QColor(255, 160, 90, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(sun);
  p.drawEllipse(QPointF(780, 250), 180, 180);
  // Clouds of soft puffs.
  for (int c = 0; c < 9; ++c) {
    double cx = rnd(-40, W + 40), cy = rnd(40, 260), s = rnd(0.6, 1.4);
    for (int k = 0; k < 9; ++k) {
      double px = cx + rnd(-70, 70) * s, py = cy + rnd(-14, 10) * s, r = rnd(18, 36) * s;
      QRadialGradient g(QPointF(px, py - r * 0.3), r);
      g.setColorAt(0, QColor(255, 255, 255, 220));
      g.setColorAt(0.7, QColor(250, 236, 236, 150));
      g.setColorAt(1, QColor(240, 220, 230, 0));
      p.setBrush(g);
      p.drawEllipse(QPointF(px, py), r * 1.3, r);
    }
  }
  // Hot-air balloons with striped envelopes.
  const QColor stripes[][3] = {{QColor(230, 60, 60), QColor(255, 210, 60), QColor(40, 120, 220)},
                               {QColor(120, 60, 200), QColor(255, 255, 255), QColor(255, 130, 40)},
                               {QColor(30, 170, 120), QColor(250, 240, 90), QColor(230, 70, 140)},
                               {QColor(255, 120, 30), QColor(40, 40, 160), QColor(255, 230, 200)},
                               {QColor(220, 30, 90), QColor(80, 200, 240), QColor(255, 255, 120)}};
  // Positions and sizes are fixed, not random, so the balloons always stay in the same places.
  const QPointF spots[] = {{150, 120}, {340, 210}, {560, 90}, {900, 150}, {470, 300}};
  const double sizes[] = {62, 40, 52, 46, 28};
  for (int b = 0; b < 5; ++b) {
    QPointF c = spots[b];
    double r = sizes[b];
    QPainterPath env;
    env.moveTo(c.x(), c.y() + r * 1.35);
    env.cubicTo(c.x() - r * 0.3, c.y() + r * 1.0, c.x() - r * 1.1, c.y() + r * 0.4, c.x() - r, c.y() - r * 0.1);
    env.arcTo(QRectF(c.x() - r, c.y() - r * 1.1, 2 * r, 2 * r), 180, -180);
    env.cubicTo(c.x() + r * 1.1, c.y() + r * 0.4, c.x() + r * 0.3, c.y() + r * 1.0, c.x(), c.y() + r * 1.35);
    p.save();
    p.setClipPath(env);
    for (int s = -4; s < 4; ++s) {
      // Adding 8 keeps the index positive for stripes from -4 to 3; for example -4 gives 1.
      p.setBrush(stripes[b][(s + 8) % 3]);
      p.drawRect(QRectF(c.x() + s * r / 4, c.y() - r * 1.2, r / 4 + 1, r * 2.7));
    }
    QRadialGradient shade(c + QPointF(-r * 0.4, -r * 0.5), r * 1.8);
    shade.setColorAt(0, QColor(255, 255, 255, 90));
    shade.setColorAt(0.5, QColor(255, 255, 255, 0));
    shade.setColorAt(1, QColor(0, 0, 40, 120));
    p.setBrush(shade);
    p.drawRect(QRectF(c.x() - r, c.y() - r * 1.2, 2 * r, r * 2.7));
    p.restore();
    p.setPen(QPen(QColor(60, 40, 30), std::max(1.0, r / 40)));
    p.drawLine(QPointF(c.x() - r * 0.2, c.y() + r * 1.3), QPointF(c.x() - r * 0.15, c.y() + r * 1.6));
    p.drawLine(QPointF(c.x() + r * 0.2, c.y() + r * 1.3), QPointF(c.x() + r * 0.15, c.y() + r * 1.6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(130, 84, 44));
    p.drawRect(QRectF(c.x() - r * 0.17, c.y() + r * 1.6, r * 0.34, r * 0.22));
  }
  // Birds.
  p.setPen(QPen(QColor(40, 40, 60), 1.6));
  for (int i = 0; i < 14; ++i) {
    double x = rnd(200, 700), y = rnd(60, 220), s = rnd(4, 8);
    QPainterPath b;
    b.moveTo(x - s, y - s * 0.3);
    b.quadTo(x - s * 0.4, y - s * 0.6, x, y);
    b.quadTo(x + s * 0.4, y - s * 0.6, x + s, y - s * 0.3);
    p.setBrush(Qt::NoBrush);
    p.drawPath(b);
  }
  p.setPen(Qt::NoPen);
  // Mountain ranges, far to near.
  const QColor ranges[] = {QColor(150, 120, 170), QColor(104, 96, 150), QColor(70, 90, 120)};
  for (int layer = 0; layer < 3; ++layer) {
    QPainterPath m;
    double base = 330 + layer * 40;
    m.moveTo(0, H);
    double y = base - rnd(20, 80);
    // Each range is a random walk every 16 pixels, kept between base - 150 + 30 x layer and base +
    // 10.
    for (int x = 0; x <= W; x += 16) {
      y += rnd(-14, 14);
      y = std::clamp(y, base - 150.0 + layer * 30, base + 10.0);
      m.lineTo(x, y);
    }
    m.lineTo(W, H);
    m.closeSubpath();
    QLinearGradient g(0, base - 150, 0, base + 80);
    g.setColorAt(0, ranges[layer].lighter(120));
    g.setColorAt(1, ranges[layer].darker(120));
    p.setBrush(g);
    p.drawPath(m);
    if (layer == 2) {  // the near range is wooded: rows of small pines, denser and darker lower down
      p.save();
      p.setClipPath(m);
      for (int i = 0; i < 1400; ++i) {
        // depth runs from 0 at the top of the pine band to 1 at y 446, making lower trees larger
        // and darker.
        double x = rnd(-10, W + 10), y = rnd(base - 120, 446), depth = (y - (base - 120)) / (446 - (base - 120));
        double s = 3 + 5 * depth + rnd(0, 2);
        int g = int(rnd(70, 110) - 30 * depth);
        p.setBrush(QColor(int(rnd(20, 45)), g, int(rnd(60, 90) - 20 * depth)));
        p.drawPolygon(QPolygonF({QPointF(x, y - s * 1.8), QPointF(x + s * 0.6, y), QPointF(x - s * 0.6, y)}));
      }
      p.restore();
    }
    if (layer == 0) {  // snow caps
      p.save();
      p.setClipPath(m);
      p.setBrush(QColor(250, 246, 255, 200));
      // The snow rectangle ends at base - 110, and the clip keeps it on the far range only.
      p.drawRect(0, 0, W, int(base - 110));
      p.restore();
    }
  }
  // Lake with reflections.
  QLinearGradient lake(0, 440, 0, 540);
  lake.setColorAt(0, QColor(250, 170, 120));
  lake.setColorAt(0.4, QColor(90, 140, 200));
  lake.setColorAt(1, QColor(40, 80, 150));
  p.setBrush(lake);
  p.drawRect(0, 440, W, 100);
  for (int i = 0; i < 160; ++i) {
    double x = rnd(0, W), y = rnd(444, 536), l = rnd(10, 50);
    p.setPen(QPen(QColor(255, 255, 255, int(rnd(40, 120))), 1.2));
    p.drawLine(QPointF(x, y), QPointF(x + l, y));
  }
  p.setPen(Qt::NoPen);
  // Sailing boats.
  for (int i = 0; i < 4; ++i) {
    double x = rnd(80, 940), y = rnd(470, 520), s = rnd(10, 18);
    p.setBrush(QColor(120, 60, 40));
    p.drawPolygon(QPolygonF({QPointF(x - s, y), QPointF(x + s, y), QPointF(x + s * 0.7, y + s * 0.35), QPointF(x - s * 0.7, y + s * 0.35)}));
    p.setBrush(i % 2 ? QColor(255, 255, 255) : QColor(240, 80, 70));
    p.drawPolygon(QPolygonF({QPointF(x, y - s * 1.8), QPointF(x, y - 1), QPointF(x + s * 0.9, y - 1)}));
    p.setBrush(QColor(250, 220, 80));
    p.drawPolygon(QPolygonF({QPointF(x - 1, y - s * 1.5), QPointF(x - 1, y - 1), QPointF(x - s * 0.7, y - 1)}));
  }
  // Green hills and the village.
  QPainterPath hills;
  hills.moveTo(0, 560);
  for (int x = 0; x <= W; x += 8) hills.lineTo(x, 548 - 40 * std::sin(x / 160.0) - 18 * std::sin(x / 53.0 + 1));
  hills.lineTo(W, H);
  hills.lineTo(0, H);
  hills.closeSubpath();
  QLinearGradient hg(0, 500, 0, H);
  hg.setColorAt(0, QColor(120, 190, 80));
  hg.setColorAt(1, QColor(40, 110, 40));
  p.setBrush(hg);
  p.drawPath(hills);
  const QColor walls[] = {QColor(250, 230, 190), QColor(240, 200, 120), QColor(230, 140, 120), QColor(200, 220, 240),
                          QColor(255, 250, 240), QColor(180, 220, 170)};
  const QColor roofs[] = {QColor(190, 60, 40), QColor(120, 60, 40), QColor(60, 80, 130), QColor(160, 90, 50)};
  for (int i = 0; i < 22; ++i) {
    // Houses use the same curve as the hill line, pushed 4 to 26 pixels below it, so they stand on
    // the hills.
    double x = rnd(20, W - 60), base = 548 - 40 * std::sin(x / 160.0) - 18 * std::sin(x / 53.0 + 1) + rnd(4, 26);
    double w = rnd(26, 46), h = rnd(20, 32);
    p.setBrush(walls[i % 6]);
    p.drawRect(QRectF(x, base - h, w, h));
    p.setBrush(roofs[i % 4]);
    p.drawPolygon(QPolygonF({QPointF(x - 4, base - h), QPointF(x + w / 2, base - h - rnd(12, 20)), QPointF(x + w + 4, base - h)}));
    p.setBrush(QColor(60, 80, 120));
    for (int k = 0; k < 2; ++k) p.drawRect(QRectF(x + 5 + k * (w - 16), base - h + 5, 6, 6));
    p.setBrush(QColor(110, 70, 40));
    p.drawRect(QRectF(x + w / 2 - 3, base - 10, 6, 10));
  }
  // Trees: round crowns and pines.
  for (int i = 0; i < 70; ++i) {
    double x = rnd(0, W), base = 560 + rnd(0, 90), s = rnd(10, 24);
    p.setBrush(QColor(90, 60, 30));
    p.drawRect(QRectF(x - s * 0.1, base - s * 0.6, s * 0.2, s * 0.8));
    if (i % 3 == 0) {
      p.setBrush(QColor(20, int(rnd(80, 120)), 50));
      p.drawPolygon(QPolygonF({QPointF(x, base - s * 2.6), QPointF(x + s * 0.8, base - s * 0.4), QPointF(x - s * 0.8, base - s * 0.4)}));
    } else {
      QRadialGradient g(QPointF(x - s * 0.3, base - s * 1.4), s * 1.2);
      g.setColorAt(0, QColor(140, 210, 90));
      g.setColorAt(1, QColor(40, int(rnd(110, 140)), 40));
      p.setBrush(g);
      p.drawEllipse(QPointF(x, base - s * 1.1), s * 0.9, s * 0.8);
    }
  }
  // Meadow in the foreground: grass blades and flowers in every colour.
  for (int i = 0; i < 2600; ++i) {
    // Blade length grows with y from a quarter of its range at y 600, so grass nearer the bottom
    // is longer.
    double x = rnd(0, W), y = rnd(600, H + 10), l = rnd(6, 18) * (y - 560) / 200;
    p.setPen(QPen(QColor(int(rnd(30, 90)), int(rnd(120, 190)), int(rnd(30, 70))), 1.2));
    p.drawLine(QPointF(x, y), QPointF(x + rnd(-4, 4), y - l));
  }
  p.setPen(Qt::NoPen);
  const QColor petals[] = {QColor(240, 60, 70), QColor(255, 210, 40), QColor(170, 90, 230), QColor(255, 255, 255),
                           QColor(255, 140, 40), QColor(240, 110, 190), QColor(70, 140, 250)};
  for (int i = 0; i < 520; ++i) {
    double x = rnd(0, W), y = rnd(600, H), s = 2 + 7 * (y - 600) / 168 * rnd(0.6, 1.2);
    QColor c = petals[i % 7];
    p.setBrush(c);
    for (int k = 0; k < 5; ++k) {
      // Adding i turns each flower by a different angle.
      double a = k * 2 * M_PI / 5 + i;
      p.drawEllipse(QPointF(x + std::cos(a) * s * 0.6, y + std::sin(a) * s * 0.6), s * 0.5, s * 0.5);
    }
    p.setBrush(QColor(255, 220, 60));
    // Yellow flowers get a brown centre so it stands out against their petals.
    if (c == QColor(255, 210, 40)) p.setBrush(QColor(150, 80, 20));
    p.drawEllipse(QPointF(x, y), s * 0.3, s * 0.3);
  }
  // Butterflies.
  for (int i = 0; i < 8; ++i) {
    double x = rnd(40, W - 40), y = rnd(580, 740);
    QColor c = petals[(i + 3) % 7];
    p.setBrush(c);
    p.drawEllipse(QPointF(x - 5, y - 3), 5, 4);
    p.drawEllipse(QPointF(x + 5, y - 3), 5, 4);
    p.drawEllipse(QPointF(x - 4, y + 3), 3.5, 3);
    p.drawEllipse(QPointF(x + 4, y + 3), 3.5, 3);
    p.setBrush(QColor(30, 20, 20));
    p.drawRect(QRectF(x - 0.8, y - 5, 1.6, 10));
  }
  p.end();
  return img;
}

// ---------------------------------------------------------------------------------------------
// Join sound: a short wooden snap (a click, a bright knock and a soft low thump), 22050 Hz mono.

void write_wav(const QString &rel) {
  // 130 ms at 22050 Hz: 2866 samples.
  const int rate = 22050, n = rate * 130 / 1000;
  std::vector<double> s(size_t(n), 0);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> noise(-1, 1);
  double peak = 0;
  for (int i = 0; i < n; ++i) {
    double t = double(i) / rate;
    // A 0.8 ms ramp softens the very start.
    double attack = std::min(1.0, t / 0.0008);
    double click = noise(rng) * std::exp(-t / 0.0025);
    double knock = std::sin(2 * M_PI * 1180 * t) * std::exp(-t / 0.016) + 0.45 * std::sin(2 * M_PI * 2390 * t) * std::exp(-t / 0.007);
    double thump = 0.6 * std::sin(2 * M_PI * 190 * t) * std::exp(-t / 0.028);
    s[size_t(i)] = attack * (0.35 * click + knock + thump);
    peak = std::max(peak, std::abs(s[size_t(i)]));
  }
  std::vector<uint8_t> b;
  auto put = [&](uint32_t v, int bytes) { for (int k = 0; k < bytes; ++k) b.push_back(uint8_t(v >> (8 * k))); };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // RIFF size is the 36 header bytes after it plus the 2-byte samples.
  put(uint32_t(36 + n * 2), 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(uint32_t(rate), 4);
  // Byte rate and block align both count 2 bytes per mono 16-bit sample.
  put(uint32_t(rate * 2), 4);
  put(2, 2);
  put(16, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put(uint32_t(n * 2), 4);
  for (int i = 0; i < n; ++i) {
    double fade = i > n - 200 ? (n - i) / 200.0 : 1.0;  // no click at the cut
    // Scales so the loudest sample reaches 0.7 of full scale and fades the last 200 samples
    // linearly to zero.
    int v = int(std::lround(s[size_t(i)] / peak * 0.7 * 32767 * fade));
    // The cast through int16_t and uint16_t keeps negative samples in two's complement, and put
    // writes them low byte first.
    put(uint32_t(uint16_t(int16_t(v))), 2);
  }
  QString path = g_root + "/" + rel;
  QDir().mkpath(QFileInfo(path).path());
  std::ofstream f(path.toStdString(), std::ios::binary);
  f.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
  if (!f) die("cannot write " + path);
}

// Edge curves: the eight piece styles as raw control points (32-bit little-endian x, y pairs).
void write_curves() {
  // Lists of x, y values written in this order as c_0.crv to c_7.crv; the index in this list is
  // the file's number.
  const std::vector<std::vector<int>> curves = {
      {78, 200, 239, 200, 400, 200, 562, 200},
      {27, 198, 237, 260, 281, 237, 242, 180, 164, 66, 476, 66, 398, 180, 359, 237, 403, 260, 613, 198},
      {88, 200, 138, 200, 188, 200, 238, 200, 225, 73, 415, 73, 402, 200, 452, 200, 502, 200, 552, 200},
      {64, 199, 116, 210, 168, 221, 220, 233, 253, 189, 286, 145, 320, 101, 354, 145, 387, 189, 420, 233, 472, 221, 524, 210, 576, 199},
      {71, 200, 122, 200, 174, 200, 226, 200, 257, 160, 288, 120, 320, 80, 352, 120, 383, 160, 414, 200, 466, 200, 518, 200, 569, 200},
      {48, 200, 66, 241, 200, 245, 223, 200, 258, 131, 382, 131, 417, 200, 440, 245, 574, 241, 592, 200},
      {120, 200, 220, 138, 420, 138, 520, 200},
      {9, 199, 30, 140, 118, 159, 109, 195, 79, 315, 371, 344, 228, 176, 166, 103, 474, 103, 412, 176, 269, 344, 561, 315, 531, 195, 522, 159, 610, 140, 631, 199}};
  QDir().mkpath(g_root + "/assets/curves");
  for (size_t i = 0; i < curves.size(); ++i) {
    std::vector<uint8_t> b;
    for (int v : curves[i])
      for (int k = 0; k < 4; ++k) b.push_back(uint8_t(uint32_t(v) >> (8 * k)));
    QString path = g_root + QString("/assets/curves/c_%1.crv").arg(i);
    std::ofstream f(path.toStdString(), std::ios::binary);
    f.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
    if (!f) die("cannot write " + path);
  }
}

// The studio's pictures, under their resource numbers; the two JPEG resources are saved as JPEG.
void write_studio_art() {
  using namespace studio_art;
  const QString dir = "assets/studio/";
  save(frame_skin(), dir + "128.png");
  save(button_sheet(), dir + "101.png");
  save(home_background(), dir + "153.jpg", 92);
  save(home_sheet(), dir + "156.jpg", 92);
  // The three kind badges go to 160, 161 and 162 in kind order.
  for (int kind = 0; kind < 3; ++kind) save(kind_badge(kind), dir + QString::number(160 + kind) + ".png");
  save(end_strip(false), dir + "139.png");
  save(end_strip(true), dir + "140.png");
  save(about_picture(), dir + "134.png");
  save(make_hand_cursor(), dir + "135.png");
  save(studio_icon(16), dir + "102.png");
  save(tile_background(), dir + "136.png");
  save(menu_glyph(), dir + "137.png");
  save(kind_icon(0), dir + "130.png");  // jigsaw
  // The kind icons are not numbered in kind order: tile shuffle is 132, pair match 131.
  save(kind_icon(1), dir + "132.png");  // tile shuffle
  save(kind_icon(2), dir + "131.png");  // pair match
  save(style_strip::render(), dir + "110.png");
  save(grid_picture(), dir + "113.png");
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    save(studio_icon(size), "studio/res/icons/crafton-" + QString::number(size) + ".png");
  QFile svg(g_root + "/studio/res/icons/crafton.svg");
  // Fails when the SVG file cannot be opened or the write reports an error.
  if (!svg.open(QIODevice::WriteOnly) || svg.write(studio_icon_svg()) < 0) die("cannot write " + svg.fileName());
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: artgen REPO_ROOT\n");
    // A missing or extra argument exits with 2, apart from the 1 used for write failures.
    return 2;
  }
  // Offscreen drawing is used only when no platform has been chosen, so an explicit
  // QT_QPA_PLATFORM setting is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The application has to exist before any font or text drawing.
  QGuiApplication app(argc, argv);
  g_root = QString::fromLocal8Bit(argv[1]);
  // A CMakeLists.txt in the given folder is taken as proof that it is the repository root, before
  // anything is written there.
  if (!QFileInfo(g_root + "/CMakeLists.txt").exists()) die("not the repository root: " + g_root);

  save(make_sheet(true), "assets/art/active.png");
  save(make_sheet(false), "assets/art/inactive.png");
  save(make_corner(true), "assets/art/lbc.png");
  save(make_corner(false), "assets/art/rbc.png");
  save(make_sparkle(), "assets/art/connected.png");
  save(make_card_back(), "assets/art/cardback.png");
  save(make_backdrop(), "assets/art/background.png");
  save(make_sample(), "assets/sample/sample.jpg", 90);
  save(make_frame_skin(), "game/res/frame_skin.png");
  save(make_program_icon(16), "game/res/icon.png");
  save(make_hand_cursor(), "game/res/hand.png");
  write_wav("assets/sounds/connect.wav");
  write_curves();
  write_studio_art();
  return 0;
}
