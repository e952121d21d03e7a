// Drawing helpers shared by the game's and the studio's art (see drawkit.h).
#include "tools/artgen/drawkit.h"

#include <QLinearGradient>
#include <algorithm>
#include <cmath>

#include "tools/artgen/palette.h"

namespace art {

using namespace palette;

QImage blank(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

QColor mix(const QColor &a, const QColor &b, double t) {
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor alpha(QColor c, int a) {
  c.setAlpha(a);
  return c;
}

// A rectangle with a separate radius per corner (0 = square), as a path.
QPainterPath corner_path(QRectF r, double tl, double tr, double br, double bl) {
  QPainterPath p;
  p.moveTo(r.left() + tl, r.top());
  p.lineTo(r.right() - tr, r.top());
  if (tr > 0) p.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
  p.lineTo(r.right(), r.bottom() - br);
  if (br > 0) p.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
  p.lineTo(r.left() + bl, r.bottom());
  if (bl > 0) p.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
  p.lineTo(r.left(), r.top() + tl);
  if (tl > 0) p.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
  p.closeSubpath();
  return p;
}

void glyph_shadowed(QPainter &p, const std::function<void(QPainter &, QColor)> &draw, QColor ink, double off) {
  p.save();
  p.translate(off, off);
  draw(p, alpha(kGlyphShadow, 170));
  p.restore();
  draw(p, ink);
}

void stroke(QPainter &p, QColor c, double w) {
  QPen pen(c, w);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
}

// The jigsaw piece outline used by the logo, the program icon and the large badge.
QPainterPath piece_path(QRectF r) {
  double s = r.width(), x = r.left(), y = r.top();
  double k = s * 0.16;  // knob radius
  QPainterPath p;
  p.moveTo(x, y + s * 0.2);
  p.lineTo(x + s * 0.34, y + s * 0.2);
  p.arcTo(QRectF(x + s * 0.5 - k, y + s * 0.2 - 1.6 * k, 2 * k, 2 * k), 240, -300);
  p.lineTo(x + s * 0.8, y + s * 0.2);
  p.lineTo(x + s * 0.8, y + s * 0.44);
  p.arcTo(QRectF(x + s * 0.8 - 0.4 * k, y + s * 0.6 - k, 2 * k, 2 * k), 150, -300);
  p.lineTo(x + s * 0.8, y + s * 1.0 - 1);
  p.lineTo(x, y + s * 1.0 - 1);
  p.closeSubpath();
  return p;
}

void draw_piece(QPainter &p, QRectF r, QColor a, QColor b) {
  QPainterPath path = piece_path(r);
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, a);
  g.setColorAt(1, b);
  p.setPen(QPen(QColor(40, 20, 0, 200), std::max(1.0, r.width() / 24)));
  p.setBrush(g);
  p.drawPath(path);
}


// Fraction of the pixel (x, y) inside a quarter disc of radius R centred at (R, R).
double disc_coverage(int x, int y, double R) {
  int inside = 0;
  for (int sy = 0; sy < 8; ++sy)
    for (int sx = 0; sx < 8; ++sx) {
      double px = x + (sx + 0.5) / 8, py = y + (sy + 0.5) / 8;
      double dx = std::max(0.0, R - px), dy = std::max(0.0, R - py);
      inside += dx * dx + dy * dy <= R * R;
    }
  return inside / 64.0;
}


// The main window's 29-pixel caption: the same blue as the game's own window captions.
QRgb caption_row(int y) {
  double t = y / 28.0;
  QColor c = mix(kCaptionTop, kCaptionBottom, std::pow(t, 0.8));
  if (y == 0) c = kChromeOutline;
  if (y == 1) c = mix(c, kCaptionLine, 0.6);
  if (y == 28) c = QColor(12, 20, 40);
  return c.rgb();
}

// Paints caption rows first_row.. (rows of them) over columns x0..x1-1, starting at image row y0.
void caption_band(QImage &img, int x0, int x1, int y0, int first_row, int rows) {
  for (int y = 0; y < rows; ++y)
    for (int x = x0; x < x1; ++x) img.setPixel(x, y0 + y, caption_row(first_row + y));
}

void caption_button(QPainter &p, QRectF r, bool close, bool hot) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (hot) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, close ? QColor(246, 110, 96) : QColor(130, 164, 228));
    g.setColorAt(1, close ? QColor(196, 48, 42) : QColor(72, 104, 170));
    p.setPen(QPen(QColor(8, 12, 26, 200), 1));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
  }
  QColor ink = hot ? Qt::white : QColor(214, 226, 246);
  QPointF c = r.center();
  for (int pass = 0; pass < 2; ++pass) {
    QPointF o = pass == 0 ? QPointF(0.8, 0.8) : QPointF(0, 0);
    stroke(p, pass == 0 ? QColor(6, 10, 24, 160) : ink, 1.8);
    if (close) {
      p.drawLine(c + o + QPointF(-3.5, -3.5), c + o + QPointF(3.5, 3.5));
      p.drawLine(c + o + QPointF(3.5, -3.5), c + o + QPointF(-3.5, 3.5));
    } else {
      p.drawLine(c + o + QPointF(-4, 3), c + o + QPointF(4, 3));
    }
  }
  p.restore();
}

// Pointing hand, 32 x 32; the tip of the index finger is the hot spot (6, 2).
QImage make_hand_cursor() {
  QImage img = blank(32, 32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath hand;
  hand.addRoundedRect(QRectF(4, 2, 5, 13.5), 2.5, 2.5);           // index finger
  hand.addRoundedRect(QRectF(8.5, 8, 4.5, 9), 2.2, 2.2);          // middle
  hand.addRoundedRect(QRectF(12.5, 9, 4.5, 8.5), 2.2, 2.2);       // ring
  hand.addRoundedRect(QRectF(16.5, 10.5, 4, 7.5), 2, 2);          // little
  QPainterPath palm;
  palm.moveTo(4, 13);
  palm.lineTo(20.5, 14);
  palm.quadTo(21, 22, 18, 26);
  palm.lineTo(8, 26);
  palm.quadTo(5, 23, 3, 20);
  palm.lineTo(0.8, 16.5);
  palm.quadTo(0.2, 14.2, 2.2, 14.2);
  palm.quadTo(3.2, 14.4, 4.2, 16);
  palm.closeSubpath();
  QPainterPath shape = hand.united(palm).simplified();
  p.setPen(QPen(Qt::black, 1.1));
  QLinearGradient g(0, 0, 0, 26);
  g.setColorAt(0, QColor(255, 255, 255));
  g.setColorAt(1, QColor(226, 232, 242));
  p.setBrush(g);
  p.drawPath(shape);
  p.setPen(QPen(QColor(0, 0, 0, 110), 0.8));
  p.drawLine(QPointF(8.8, 11), QPointF(8.8, 15));
  p.drawLine(QPointF(12.8, 11), QPointF(12.8, 15.5));
  p.drawLine(QPointF(16.8, 12.5), QPointF(16.8, 16));
  return img;
}

QImage skin_caption() {
  QImage img(72, 70, QImage::Format_RGB32);
  img.fill(qRgb(12, 18, 34));
  // Caption strip, rows 16-44: left end 0-19, stretch 20-27, right end 28-71.
  caption_band(img, 0, 72, 16);
  // Hot looks of the two buttons sit above, on the stretch of strip they replace (caption rows 7-22).
  caption_band(img, 29, 45, 0, 7, 16);
  caption_band(img, 47, 63, 0, 7, 16);
  {
    QPainter p(&img);
    caption_button(p, QRectF(29, 23, 16, 16), false, false);
    caption_button(p, QRectF(47, 23, 16, 16), true, false);
    caption_button(p, QRectF(29, 0, 16, 16), false, true);
    caption_button(p, QRectF(47, 0, 16, 16), true, true);
  }
  skin_corner(img, 0, 16, false, false);  // top-left of the caption's left end
  skin_corner(img, 71, 16, true, false);  // top-right of the right end
  return img;
}

void skin_corner(QImage &img, int ox, int oy, bool flip_x, bool flip_y) {
  for (int y = 0; y < kCornerRadius; ++y)
    for (int x = 0; x < kCornerRadius; ++x) {
      double cover = disc_coverage(x, y, kCornerRadius);
      int px = flip_x ? ox - x : ox + x, py = flip_y ? oy - y : oy + y;
      if (cover < 0.5) img.setPixel(px, py, kMagenta);
      else if (cover < 1) img.setPixel(px, py, mix(QColor(img.pixel(px, py)), kChromeOutline, 0.7).rgb());
    }
}

QImage vertical_gradient(int w, int h, QColor top, QColor bottom) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(img.rect(), g);
  return img;
}

}  // namespace art
