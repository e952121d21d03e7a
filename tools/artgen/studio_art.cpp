// The studio's artwork (see studio_art.h): one family with the game's chrome. Night blue for frames and
// panels, steel blue for buttons, amber where something is live (hover, the jigsaw piece, links).
#include "tools/artgen/studio_art.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "tools/artgen/drawkit.h"
#include "tools/artgen/palette.h"
#include "tools/artgen/style_strip.h"

namespace studio_art {

using namespace palette;
using namespace art;

namespace {

// kPage and kDialog are also the grounds that sheet cells, skins and strips are filled with, so
// each picture blends into the page or the dialog it is shown on.
const QColor kPage(243, 243, 243);    // studio page background
const QColor kDialog(224, 224, 224);  // studio dialog background
const QColor kPageLine(100, 100, 100);
const QColor kNight(16, 24, 46);
const QColor kNightDeep(9, 14, 28);

// Builds a font sized in pixels, bold unless asked otherwise; the size is rounded and never drops
// below 1, so fractional sizes such as 10.5 or 13 * u still give a usable font.
QFont font(double px, bool bold = true) {
  QFont f("DejaVu Sans");
  f.setBold(bold);
  f.setPixelSize(std::max(1, int(std::lround(px))));
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

// An opaque RGB32 picture cleared to one colour, used as the ground for sheets and strips that end
// up without alpha.
QImage opaque(int w, int h, QColor fill) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(fill);
  return img;
}

// Draws at `scale` times the size and shrinks smoothly: small pictures get clean antialiased edges.
QImage supersampled(int w, int h, int scale, const std::function<void(QPainter &)> &draw) {
  // The big canvas starts transparent, so the shrunk result keeps alpha wherever draw paints
  // nothing; callers either paint their own ground inside draw or lay the result over one.
  QImage big = blank(w * scale, h * scale);
  QPainter p(&big);
  p.setRenderHint(QPainter::Antialiasing);
  // Scaling the painter lets draw work in the final w x h coordinates whatever the factor; for
  // example studio_icon(16) draws in 16-unit coordinates on a 128 x 128 canvas.
  p.scale(scale, scale);
  draw(p);
  p.end();
  return big.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Draws the text twice, first in shade one pixel right and down, then in ink at r, which gives the
// one-pixel drop shadow under the captions here.
void text_shadowed(QPainter &p, QRectF r, int flags, const QString &text, QColor ink, QColor shade) {
  p.setPen(shade);
  p.drawText(r.translated(1, 1), flags, text);
  p.setPen(ink);
  p.drawText(r, flags, text);
}

// ---------------------------------------------------------------------------------------------
// A small photograph: evening sky, sun, far hills and a green slope. Photos are what users bring, so
// pictures of photos stand for "your picture" everywhere.

const QColor kFarHills(70, 96, 150);

// Closed far-hill outline in r's own coordinates: two cubic humps from 62% down the left edge to
// 58% down the right, then along the bottom; kept apart from scene so the SVG icon can emit the
// same shape.
QPainterPath far_hills(QRectF r) {
  const double w = r.width(), h = r.height(), x = r.left(), y = r.top();
  QPainterPath far;
  far.moveTo(x, y + h * 0.62);
  far.cubicTo(x + w * 0.25, y + h * 0.38, x + w * 0.45, y + h * 0.5, x + w * 0.6, y + h * 0.6);
  far.cubicTo(x + w * 0.75, y + h * 0.52, x + w * 0.9, y + h * 0.5, x + w, y + h * 0.58);
  far.lineTo(x + w, y + h);
  far.lineTo(x, y + h);
  far.closeSubpath();
  return far;
}

// Closed near-hill outline: one curve from 78% down the left edge to 70% down the right, then
// along the bottom, drawn over the far hills.
QPainterPath near_hills(QRectF r) {
  const double w = r.width(), h = r.height(), x = r.left(), y = r.top();
  QPainterPath near;
  near.moveTo(x, y + h * 0.78);
  near.cubicTo(x + w * 0.3, y + h * 0.6, x + w * 0.55, y + h * 0.72, x + w, y + h * 0.7);
  near.lineTo(x + w, y + h);
  near.lineTo(x, y + h);
  near.closeSubpath();
  return near;
}

// Paints the photograph into r: sky gradient, a radial sun 70% across and 42% down with radius 30%
// of the height, flat blue far hills and grass-shaded near hills; save and restore undo the clip
// and brush so it can be nested in other drawings.
void scene(QPainter &p, QRectF r) {
  p.save();
  // Intersecting keeps a caller's clip in force, such as the piece outline in motif_jigsaw or a
  // tile in motif_tiles; with no clip yet there is nothing to intersect, so the rect replaces it.
  p.setClipRect(r, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  p.setPen(Qt::NoPen);
  QLinearGradient sky(r.topLeft(), r.bottomLeft());
  sky.setColorAt(0, QColor(58, 104, 190));
  sky.setColorAt(0.55, QColor(150, 178, 226));
  sky.setColorAt(0.75, QColor(255, 196, 130));
  p.fillRect(r, sky);
  const double w = r.width(), h = r.height(), x = r.left(), y = r.top();
  QRadialGradient sun(QPointF(x + w * 0.7, y + h * 0.42), h * 0.3);
  sun.setColorAt(0, QColor(255, 246, 200));
  sun.setColorAt(0.35, QColor(255, 214, 120));
  sun.setColorAt(1, QColor(255, 180, 90, 0));
  p.setBrush(sun);
  p.drawEllipse(QPointF(x + w * 0.7, y + h * 0.42), h * 0.3, h * 0.3);
  p.setBrush(kFarHills);
  p.drawPath(far_hills(r));
  // The grass gradient starts 60% down, above the near hills' top edge, so the slope already
  // begins part way through it.
  QLinearGradient grass(QPointF(x, y + h * 0.6), QPointF(x, y + h));
  grass.setColorAt(0, QColor(96, 168, 84));
  grass.setColorAt(1, QColor(38, 96, 60));
  p.setBrush(grass);
  p.drawPath(near_hills(r));
  p.restore();
}

// Soft out-of-focus lights over a night-blue ground, a few of them warm.
void bokeh(QPainter &p, QRectF area, int count, unsigned seed) {
  // A fixed seed gives the same lights on every run; each light takes five draws in order (x, y,
  // radius, warmth, opacity), so changing that order changes every later light.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  p.save();
  p.setPen(Qt::NoPen);
  for (int i = 0; i < count; ++i) {
    // Radius is 8 to 42 px; about 30% of lights are warm; centre opacity is 20 to 49, fading to 0
    // at the rim.
    double x = area.left() + u(rng) * area.width(), y = area.top() + u(rng) * area.height(), r = 8 + u(rng) * 34;
    bool warm = u(rng) < 0.3;
    QRadialGradient g(QPointF(x, y), r);
    QColor c = warm ? kAmber : QColor(120, 160, 230);
    g.setColorAt(0, alpha(c, int(20 + u(rng) * 30)));
    g.setColorAt(1, alpha(c, 0));
    p.setBrush(g);
    p.drawEllipse(QPointF(x, y), r, r);
  }
  p.restore();
}

// A print with a white border and a soft shadow, turned by `angle` degrees about its centre.
void photo(QPainter &p, QRectF r, double angle, double border) {
  // Works in a frame centred on r and turned by angle, so local spans minus half to plus half of
  // r's size.
  p.save();
  p.translate(r.center());
  p.rotate(angle);
  QRectF local(-r.width() / 2, -r.height() / 2, r.width(), r.height());
  p.setPen(Qt::NoPen);
  // Three translucent layers, each offset further right and down and grown 0.3 px a side, stack
  // into a soft shadow, farthest first; with border 7 the farthest sits 5.25 px right and 7.35 px
  // down.
  for (int i = 3; i >= 1; --i) {
    p.setBrush(QColor(0, 0, 20, 26));
    p.drawRoundedRect(local.translated(i * border * 0.25, i * border * 0.35).adjusted(-i * 0.3, -i * 0.3, i * 0.3, i * 0.3),
                      border * 0.6, border * 0.6);
  }
  p.setBrush(QColor(252, 252, 248));
  p.drawRoundedRect(local, border * 0.4, border * 0.4);
  // The picture is inset by border on three sides and by 2.2 borders at the bottom for prints
  // taller than 40 px, giving the print a deeper bottom margin; smaller prints get an even border.
  scene(p, local.adjusted(border, border, -border, -border * (r.height() > 40 ? 2.2 : 1)));
  p.restore();
}

// ---------------------------------------------------------------------------------------------
// The three game kinds as motifs; t in [0, 1) is the phase of the loop (0 is the still picture).

// A picture cut 2 x 2; its top-right piece, outlined in amber, lifts out, turns and drops back in.
void motif_jigsaw(QPainter &p, QRectF r, double t) {
  // The board side is 78% of r's shorter side, nudged down by 4% of s; cell is the board's
  // top-right quarter.
  const double s = std::min(r.width(), r.height()) * 0.78;
  QRectF board(r.center().x() - s / 2, r.center().y() - s / 2 + s * 0.04, s, s);
  const QRectF cell(board.center().x(), board.top(), s / 2, s / 2);
  // The piece outline has its knobs on top and right; turned half round they point into the board.
  const double ps = cell.width() / 0.8;
  // piece_path's body spans 0.8 of its rect's width and from 0.2 to nearly 1 of its height, so ps
  // = cell width / 0.8 makes the body cell-sized; flipping by (-1, -1) after translating by (0.8
  // ps, ps) maps the body onto the cell and puts the knobs below and left of it, over the
  // neighbouring pieces.
  QTransform place;
  place.translate(cell.left() + 0.8 * ps, cell.top() + ps);
  place.scale(-1, -1);
  const QPainterPath piece = place.map(piece_path(QRectF(0, 0, ps, ps)));
  // lift goes from 0 at t = 0 to 1 at t = 0.5 and back, so frame 0 shows the piece at rest in its
  // place.
  const double lift = 0.5 - 0.5 * std::cos(2 * M_PI * t);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 20, 60));
  p.drawRect(board.translated(s * 0.03, s * 0.04));
  scene(p, board);
  stroke(p, QColor(20, 24, 40, 110), std::max(0.7, s / 70));
  p.drawLine(QPointF(board.center().x(), board.center().y()), QPointF(board.center().x(), board.bottom()));
  p.drawLine(QPointF(board.left(), board.center().y()), QPointF(board.center().x(), board.center().y()));
  p.setPen(Qt::NoPen);
  // The hole fades in over the first quarter of the lift: invisible at lift 0, alpha 200 from lift
  // 0.25 on; lift 0.1 gives alpha 80.
  p.setBrush(QColor(10, 16, 36, int(200 * std::min(1.0, lift * 4))));
  p.drawPath(piece);  // the hole the piece leaves
  // The moving piece: the same stretch of picture, raised on its shadow.
  const QPointF c = piece.boundingRect().center();
  // The move turns about the piece's own centre c (translate to it, rotate, translate back) and
  // shifts it right by up to 10% of s and up by up to 14%; the sine swing is 0 at t = 0 and 0.5
  // and reaches 20 degrees between.
  QTransform move;
  move.translate(c.x() + s * 0.1 * lift, c.y() - s * 0.14 * lift);
  move.rotate(-20 * std::sin(2 * M_PI * t) - 6 * lift);
  move.translate(-c.x(), -c.y());
  // Combined with the current transform, so the shadow, the picture and the outline drawn after
  // this all move together.
  p.setTransform(move, true);
  p.setBrush(QColor(0, 0, 20, int(30 + 80 * lift)));
  // The shadow's offset grows with the lift, from 1.5% and 2% of s at rest to 6.5% and 8% at the
  // top.
  p.drawPath(piece.translated(s * (0.015 + 0.05 * lift), s * (0.02 + 0.06 * lift)));
  p.save();
  // The same scene, at the board's place, clipped to the piece, so the moving piece carries
  // exactly the stretch of picture its hole has lost, turned with it.
  p.setClipPath(piece, Qt::IntersectClip);
  scene(p, board);
  p.restore();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kAmber, std::max(1.0, s / 26)));
  p.drawPath(piece);
  p.restore();
}

// A 3 x 3 sliding puzzle of a picture; the gap travels two places left and back.
void motif_tiles(QPainter &p, QRectF r, double t) {
  // The board side is 80% of r's shorter side; c is one tile's side.
  const double s = std::min(r.width(), r.height()) * 0.8;
  QRectF board(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
  const double c = s / 3;
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(kNight);
  p.drawRoundedRect(board.adjusted(-s * 0.04, -s * 0.04, s * 0.04, s * 0.04), s * 0.06, s * 0.06);
  // Gap positions along the loop (bottom row): column 2, 1, 0, 1, back to 2; eight frames.
  const double path_pos[5] = {2, 1, 0, 1, 2};
  // u runs 0 to 4 over the loop, one unit per leg. Example: t = 0.375 gives u = 1.5, leg 1, f =
  // 0.5, ease 0.5 and gap = 1 + (0 - 1) * 0.5 = 0.5.
  const double u = t * 4;
  // Capping leg at 3 keeps path_pos[leg + 1] in range even if t reached 1.
  const int leg = std::min(3, int(u));
  // f * f * (3 - 2f) makes each leg start and stop at rest instead of moving at a constant speed.
  const double f = u - leg, ease = f * f * (3 - 2 * f);
  const double gap = path_pos[leg] + (path_pos[leg + 1] - path_pos[leg]) * ease;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (row == 2 && col == 2) continue;  // the picture's own missing corner
      double x = col;
      // With gap 1.5 (t = 0.125), tile 1 sits at x = 3 - 1.5 = 1.5, half way into the gap; with
      // gap 0.5 tile 1 is at 2 and tile 0 at 0.5.
      if (row == 2 && col == 1) x = gap >= 1 ? 3 - gap : 2;  // pushed right while the gap passes
      if (row == 2 && col == 0) x = gap >= 1 ? 0 : 1 - gap;
      QRectF dst(board.left() + x * c, board.top() + row * c, c, c);
      p.save();
      p.setClipRect(dst.adjusted(s * 0.015, s * 0.015, -s * 0.015, -s * 0.015));
      // The scene is board-sized but shifted by (x - col) tiles, so a tile away from its home
      // column still shows its own part of the picture; the clip, inset by 1.5% of s, leaves dark
      // gaps between tiles.
      scene(p, QRectF(board.left() + (x - col) * c, board.top(), s, s));
      p.restore();
    }
  p.restore();
}

// Two cards of a pair; the left one turns over to show its picture and back.
void motif_cards(QPainter &p, QRectF r, double t) {
  // Card height is 80% of r's height or 62% of its width, whichever is smaller; the width is 0.72
  // of the height.
  const double h = std::min(r.height() * 0.8, r.width() * 0.62), w = h * 0.72;
  auto card = [&](QPointF centre, double angle, double turn) {
    p.save();
    p.translate(centre);
    p.rotate(angle);
    // The cosine of the turn squeezes the card horizontally to fake a flip: turn 0 gives 1, 0.25
    // edge-on, 0.5 gives -1; the scale never goes below 0.04, so the transform stays invertible
    // and an edge-on card shows as a sliver.
    const double sx = std::cos(2 * M_PI * turn);
    p.scale(std::max(0.04, std::abs(sx)), 1);
    QRectF local(-w / 2, -h / 2, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 20, 50));
    p.drawRoundedRect(local.translated(h * 0.03, h * 0.04), h * 0.07, h * 0.07);
    p.setPen(QPen(QColor(20, 28, 50), std::max(0.8, h / 40)));
    // The sign of sx picks the face: zero or more shows the steel back, below zero the picture.
    if (sx >= 0) {
      QLinearGradient g(local.topLeft(), local.bottomRight());
      g.setColorAt(0, kButtonTop);
      g.setColorAt(1, kButtonBottom);
      p.setBrush(g);
      p.drawRoundedRect(local, h * 0.07, h * 0.07);
      // Back pattern: an amber diamond on steel.
      QPainterPath d;
      d.moveTo(0, -h * 0.26);
      d.lineTo(w * 0.26, 0);
      d.lineTo(0, h * 0.26);
      d.lineTo(-w * 0.26, 0);
      d.closeSubpath();
      p.setPen(QPen(QColor(255, 236, 190, 200), std::max(0.6, h / 60)));
      p.setBrush(kAmber);
      p.drawPath(d);
    } else {
      p.setBrush(QColor(252, 252, 248));
      p.drawRoundedRect(local, h * 0.07, h * 0.07);
      scene(p, local.adjusted(w * 0.1, w * 0.1, -w * 0.1, -w * 0.1));
    }
    p.restore();
  };
  const QPointF c = r.center();
  card(c + QPointF(w * 0.42, h * 0.04), 8, 0.5);  // already turned: shows its picture
  // The left card is drawn second so it lies over the right one; its turn is the loop phase, so t
  // = 0 shows its back.
  card(c + QPointF(-w * 0.42, 0), -6, t);
}

// Kind 0 is the jigsaw, 1 the tiles, any other value the cards.
void motif(int kind, QPainter &p, QRectF r, double t) {
  if (kind == 0) motif_jigsaw(p, r, t);
  else if (kind == 1) motif_tiles(p, r, t);
  else motif_cards(p, r, t);
}

// ---------------------------------------------------------------------------------------------
// Button sheet glyphs, drawn into r with the ink given.

void glyph(QPainter &p, int cell, QRectF r, QColor ink) {
  const QPointF c = r.center();
  const double u = std::min(r.width(), r.height()) / 20.0;  // glyphs are designed on a 20-unit grid
  // P maps a point on the 20-unit grid, origin at r's centre, to painter coordinates; with r 40
  // wide u is 2, so P(5, -3) is 10 px right of the centre and 6 above it.
  auto P = [&](double x, double y) { return c + QPointF(x * u, y * u); };
  // stroke also clears the brush; glyph_shadowed calls glyph twice, and this reset keeps a brush
  // or NoPen left by the shadow pass from leaking into the ink pass.
  stroke(p, ink, 1.8 * u);
  switch (cell) {
    case 0: {  // insert a picture: a photo and a plus beside it
      p.drawRoundedRect(QRectF(P(-11, -8), P(3, 5)), u, u);
      QPainterPath m;
      m.moveTo(P(-10, 4.5));
      m.lineTo(P(-6, 0));
      m.lineTo(P(-3, 2.5));
      m.lineTo(P(-1, 1));
      m.lineTo(P(2.5, 4.5));
      p.drawPath(m);
      p.setBrush(ink);
      p.drawEllipse(P(-2, -3.5), 1.3 * u, 1.3 * u);
      p.setBrush(Qt::NoBrush);
      // The plus is drawn thicker than the photo outline so it reads at small sizes.
      stroke(p, ink, 2.6 * u);
      p.drawLine(P(8, 0), P(8, 9));
      p.drawLine(P(3.5, 4.5), P(12.5, 4.5));
      break;
    }
    case 1: {  // play
      QPainterPath tri;
      tri.moveTo(P(-4.5, -7));
      tri.lineTo(P(7.5, 0));
      tri.lineTo(P(-4.5, 7));
      tri.closeSubpath();
      p.setBrush(ink);
      p.drawPath(tri);
      break;
    }
    case 2: {  // music: two beamed notes
      p.setBrush(ink);
      p.drawEllipse(P(-5, 5), 2.8 * u, 2.2 * u);
      p.drawEllipse(P(5, 3), 2.8 * u, 2.2 * u);
      p.drawLine(P(-2.4, 5), P(-2.4, -6));
      p.drawLine(P(7.6, 3), P(7.6, -8));
      stroke(p, ink, 3 * u);
      p.drawLine(P(-2.4, -6), P(7.6, -8));
      break;
    }
    case 3: {  // e-mail: an envelope
      p.drawRoundedRect(QRectF(P(-9, -6), P(9, 7)), u, u);
      QPainterPath v;
      v.moveTo(P(-8.5, -5));
      v.lineTo(P(0, 2));
      v.lineTo(P(8.5, -5));
      p.drawPath(v);
      break;
    }
    case 4: {  // save: an arrow down into a tray
      p.drawLine(P(0, -9), P(0, 3));
      QPainterPath h;
      h.moveTo(P(-5, -2));
      h.lineTo(P(0, 3.5));
      h.lineTo(P(5, -2));
      p.drawPath(h);
      QPainterPath tray;
      tray.moveTo(P(-8, 2));
      tray.lineTo(P(-8, 8));
      tray.lineTo(P(8, 8));
      tray.lineTo(P(8, 2));
      p.drawPath(tray);
      break;
    }
    case 6: {  // export: a game file with an arrow out of it
      QPainterPath doc;
      doc.moveTo(P(2, -8));
      doc.lineTo(P(-7, -8));
      doc.lineTo(P(-7, 8));
      doc.lineTo(P(5, 8));
      doc.lineTo(P(5, 4));
      p.drawPath(doc);
      p.drawLine(P(-2, 0), P(10, 0));
      QPainterPath h;
      h.moveTo(P(6, -4));
      h.lineTo(P(10.5, 0));
      h.lineTo(P(6, 4));
      p.drawPath(h);
      break;
    }
    case 8: {  // game settings: three sliders
      for (int i = 0; i < 3; ++i) {
        double y = -6 + i * 6, k = i == 0 ? -3 : i == 1 ? 4 : -1;
        stroke(p, ink, 1.6 * u);
        p.drawLine(P(-8, y), P(8, y));
        p.setBrush(ink);
        p.drawEllipse(P(k, y), 2.3 * u, 2.3 * u);
        p.setBrush(Qt::NoBrush);
      }
      break;
    }
    case 9:
    case 10: {  // back, next
      // d mirrors the arrow: -1 points it left for back, 1 right for next.
      double d = cell == 9 ? -1 : 1;
      stroke(p, ink, 2.6 * u);
      p.drawLine(P(-6 * d, 0), P(6 * d, 0));
      QPainterPath h;
      h.moveTo(P(0.5 * d, -6));
      h.lineTo(P(6.5 * d, 0));
      h.lineTo(P(0.5 * d, 6));
      p.drawPath(h);
      break;
    }
    case 13: {  // home
      QPainterPath roof;
      roof.moveTo(P(-9, 0));
      roof.lineTo(P(0, -8));
      roof.lineTo(P(9, 0));
      p.drawPath(roof);
      QPainterPath body;
      body.moveTo(P(-6, -2));
      body.lineTo(P(-6, 8));
      body.lineTo(P(6, 8));
      body.lineTo(P(6, -2));
      p.drawPath(body);
      p.drawLine(P(0, 8), P(0, 3));
      break;
    }
    case 14: {  // web site: a globe
      p.drawEllipse(c, 8.5 * u, 8.5 * u);
      p.drawEllipse(c, 3.8 * u, 8.5 * u);
      p.drawLine(P(-8.5, 0), P(8.5, 0));
      stroke(p, ink, 1.3 * u);
      p.drawLine(P(-7.3, -4.3), P(7.3, -4.3));
      p.drawLine(P(-7.3, 4.3), P(7.3, 4.3));
      break;
    }
    case 15: {  // help
      p.drawEllipse(c, 8.5 * u, 8.5 * u);
      // The question mark's size follows u, so it scales with the glyph.
      p.setFont(font(13 * u));
      p.drawText(r, Qt::AlignCenter, "?");
      break;
    }
    case 16: {  // address book: a person
      p.setBrush(ink);
      // The person is a filled shape with no outline, so it looks solid beside the stroked glyphs.
      p.setPen(Qt::NoPen);
      p.drawEllipse(P(0, -4), 4 * u, 4 * u);
      QPainterPath b;
      b.moveTo(P(-8, 9));
      b.cubicTo(P(-8, 0), P(8, 0), P(8, 9));
      b.closeSubpath();
      p.drawPath(b);
      break;
    }
    case 17: {  // add attachment: a paper clip, a plus at its side
      p.save();
      // The clip is built about its own origin, then placed at grid point (2.5, 1) and tilted 35
      // degrees; restoring before the plus keeps the plus upright.
      p.translate(P(2.5, 1));
      p.rotate(35);
      QPainterPath clip;  // two nested loops, open at the top, drawn as one wire
      clip.moveTo(2.6 * u, -3 * u);
      clip.lineTo(2.6 * u, 5.5 * u);
      clip.arcTo(QRectF(-2.6 * u, 2.9 * u, 5.2 * u, 5.2 * u), 0, -180);
      clip.lineTo(-2.6 * u, -6 * u);
      clip.arcTo(QRectF(-2.6 * u, -9.9 * u, 8.6 * u, 8 * u), 180, -180);
      clip.lineTo(6 * u, 3 * u);
      p.drawPath(clip);
      p.restore();
      stroke(p, ink, 2.6 * u);
      p.drawLine(P(-8, -9), P(-8, -1));
      p.drawLine(P(-12, -5), P(-4, -5));
      break;
    }
    case 18: {  // rename attachment: a pencil over a line of writing
      p.save();
      p.translate(P(1.5, -1.5));
      // The pencil is built about its own origin and tilted 45 degrees; the tip points to negative
      // x, so after the turn it points down and left toward the line.
      p.rotate(-45);
      p.setBrush(ink);
      p.setPen(Qt::NoPen);
      p.drawRect(QRectF(-3.5 * u, -3 * u, 12.5 * u, 6 * u));
      QPainterPath tip;
      tip.moveTo(-5 * u, -3 * u);
      tip.lineTo(-10.5 * u, 0);
      tip.lineTo(-5 * u, 3 * u);
      tip.closeSubpath();
      p.drawPath(tip);
      p.restore();
      stroke(p, ink, 1.8 * u);
      p.drawLine(P(-10, 9), P(10, 9));
      break;
    }
    // Cells with no case here draw nothing; sheet_button draws text for 11 and 12 and stops before
    // the glyph for 5 and 7.
    default:
      break;
  }
}

enum class State { Normal, Hot, Pressed };

// A rounded steel plate with a glyph, one of the three looks. Cells 11 and 12 are captioned
// pills (OK, Cancel) that sit on the dialog background.
void sheet_button(QPainter &p, int cell, State st) {
  // k gives the cell's x and plate size; the state picks the row: normal at 0, hot at 34, pressed
  // at 68.
  const Cell &k = kSheetCells[cell];
  const double y = st == State::Normal ? 0 : st == State::Hot ? 34 : 68;
  QRectF r(k.x, y, k.w, k.h);
  const bool pill = cell == 11 || cell == 12, round = cell == 9 || cell == 10, small = cell >= 16;
  const bool unused = cell == 5 || cell == 7;
  // Each 34-tall slot is first cleared to the ground it sits on, dialog grey for pills and page
  // grey otherwise; cell 6's slot is cleared 80 wide whatever its own width.
  p.fillRect(QRectF(k.x, y, cell == 6 ? 80 : k.w, 34), pill ? kDialog : kPage);
  // Cells 5 and 7 stay plain ground in all three rows.
  if (unused) return;
  // The plate leaves 1.5 px round and one more at the bottom for the drop shadow; small cells, 16
  // and up, keep only half a pixel and get no shadow.
  QRectF plate = r.adjusted(1.5, 1.5, -1.5, -2.5);
  if (small) plate = r.adjusted(0.5, 0.5, -0.5, -0.5);
  // Back and next are round-ended (radius half the height), pills 7, small cells 4, the rest 8.
  const double radius = round ? plate.height() / 2 : pill ? 7 : small ? 4 : 8;
  QColor top = kButtonTop, fill = kButtonFill, bottom = kButtonBottom;
  // Cell 12, the Cancel pill, uses a grey plate instead of steel.
  if (cell == 12) top = QColor(150, 160, 180), fill = QColor(112, 122, 144), bottom = QColor(84, 94, 116);
  if (st == State::Hot) {
    top = mix(top, Qt::white, 0.22);
    fill = mix(fill, Qt::white, 0.14);
    bottom = mix(bottom, Qt::white, 0.08);
  }
  if (st == State::Pressed) {  // pushed in: darker, lit from below, glyph one pixel down
    // Swapping first and then darkening puts the darker shade on top, so light seems to come from
    // below.
    std::swap(top, bottom);
    top = mix(top, Qt::black, 0.3);
    fill = mix(fill, Qt::black, 0.25);
    bottom = mix(bottom, Qt::black, 0.1);
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Drop shadow below the plate (not when pressed: it sits down on the page).
  if (st != State::Pressed && !small) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 30, 40));
    p.drawRoundedRect(plate.translated(0, 1.5), radius, radius);
  }
  QLinearGradient g(plate.topLeft(), plate.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(0.5, fill);
  g.setColorAt(1, bottom);
  // The hot look is set off by an amber outline and warmer ink; the other looks keep the dark
  // chrome outline.
  p.setPen(QPen(st == State::Hot ? kAmberDeep : kChromeOutline, 1));
  p.setBrush(g);
  p.drawRoundedRect(plate, radius, radius);
  // Inner highlight along the top.
  p.setPen(QPen(QColor(255, 255, 255, st == State::Pressed ? 30 : 90), 1));
  p.setBrush(Qt::NoBrush);
  // The inner highlight follows the plate one pixel in, with a radius one smaller so the two
  // curves stay parallel.
  p.drawRoundedRect(plate.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
  const double down = st == State::Pressed ? 1 : 0;
  QColor ink = st == State::Hot ? QColor(255, 236, 190) : kGlyph;
  if (pill) {
    p.setFont(font(12));
    text_shadowed(p, plate.translated(0, down), Qt::AlignCenter, cell == 11 ? "OK" : "Cancel", ink, kGlyphShadow);
  } else {
    // The glyph area keeps 64% of the plate's width and 72% of its height; small cells use the
    // plate inset by 3 px instead.
    QRectF gr = plate.adjusted(plate.width() * 0.18, plate.height() * 0.14, -plate.width() * 0.18, -plate.height() * 0.14);
    if (small) gr = plate.adjusted(3, 3, -3, -3);
    gr.translate(0, down);
    // Small cells get a 0.7 px glyph shadow instead of 1 px, in step with their smaller glyphs.
    glyph_shadowed(p, [&](QPainter &q, QColor c) { glyph(q, cell, gr, c); }, ink, small ? 0.7 : 1.0);
  }
  p.restore();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

QImage frame_skin() {
  // Starts from the shared caption skin, whose rows up to 44 are drawn, and fills rows 45 to 69
  // with page grey before cutting the bottom corners.
  QImage img = skin_caption();
  const double R = kCornerRadius;
  // Bottom corners: the page itself (243 grey with its 100 grey edge line), rounded.
  for (int y = 45; y < 70; ++y)
    for (int x = 0; x < 72; ++x) img.setPixel(x, y, kPage.rgb());
  // Works outward from column ox over a 25 x 25 square at the bottom, with y counted up from image
  // row 69; flip_x mirrors it for the right edge. Outside the 8 x 8 corner, coverage is 1 and only
  // the outer column and the bottom row get the edge line.
  auto bottom_corner = [&](int ox, bool flip_x) {
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 25; ++x) {
        int px = flip_x ? ox - x : ox + x, py = 69 - y;
        // Pixels less than half inside the quarter disc become magenta, the mark for cut-away
        // window.
        double cover = x < kCornerRadius && y < kCornerRadius ? disc_coverage(x, y, R) : 1.0;
        if (cover < 0.5) {
          img.setPixel(px, py, kMagenta);
          continue;
        }
        double line = 0;
        if (x == 0 || y == 0) line = 1;
        if (x < kCornerRadius && y < kCornerRadius) {
          double dx = std::max(0.0, R - (x + 0.5)), dy = std::max(0.0, R - (y + 0.5));
          double d = std::sqrt(dx * dx + dy * dy);
          // Inside the corner the line follows the arc, rising from 0 to 1 as the pixel centre's
          // distance d from the disc centre goes from R - 1.6 to R - 0.6. With R = 8, pixel (2, 3)
          // has d of about 7.11 and gets 0.71; pixel (2, 2) has d of about 7.78 and gets the full
          // line.
          line = std::clamp(d - (R - 1.6), 0.0, 1.0);
          // On the outer column or bottom row a pixel whose centre is at least R - 1 from the disc
          // centre gets the full line; nearer ones keep the ramp value.
          if (x == 0 || y == 0) line = std::max(line, d < R - 1 ? 0.0 : 1.0);
          if ((x == 0 && dy <= 0) || (y == 0 && dx <= 0)) line = 1;
        }
        img.setPixel(px, py, mix(kPage, kPageLine, line).rgb());
      }
  };
  bottom_corner(0, false);
  bottom_corner(71, true);
  // Stored as 24-bit RGB with no alpha, so the magenta pixels alone carry the cut.
  return img.convertToFormat(QImage::Format_RGB888);
}

QImage button_sheet() {
  // 823 x 102 holds three 34-pixel rows, one per look.
  QImage img = opaque(823, 102, kPage);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  for (int cell = 0; cell < 19; ++cell) {
    if (cell == 11 || cell == 12) {  // rows 0 (normal and hover) and 34 (pressed); 68 repeats 34
      sheet_button(p, cell, State::Normal);
      // The pressed pill is drawn into its own 61 x 34 dialog-grey picture: translating by minus
      // the cell's x and minus 68 makes sheet_button's row-68 drawing land at the picture's
      // origin; the copy then fills rows 34 and 68, and the normal look at row 0 is the pill's
      // only unpressed one.
      QImage pressed = opaque(61, 34, kDialog);
      {
        QPainter q(&pressed);
        q.translate(-kSheetCells[cell].x, -68);
        sheet_button(q, cell, State::Pressed);
      }
      p.drawImage(kSheetCells[cell].x, 34, pressed);
      p.drawImage(kSheetCells[cell].x, 68, pressed);
      continue;
    }
    // The other cells draw all three looks straight onto the sheet at their rows.
    for (State st : {State::Normal, State::Hot, State::Pressed}) sheet_button(p, cell, st);
  }
  p.end();
  return img.convertToFormat(QImage::Format_RGB888);
}

namespace {

// The home page's kind cards: title, motif and a line saying what the game is.
struct Card {
  const char *title;
  const char *line;
};
// The first three titles follow motif kinds 0 to 2; the fourth is the saved-projects card, which
// draw_card gives a stack of prints.
const Card kCards[4] = {{"Jigsaw Puzzle", "Cut your photo into pieces"},
                        {"Tile Shuffle", "Slide the tiles back"},
                        {"Pair Match", "Find the matching photos"},
                        {"My Projects", "Open a saved game"}};

// 650 x 516 matches the picture home_background makes, and home_sheet copies button grounds from
// it.
void draw_home_background(QPainter &p) {
  const int W = 650, H = 516;
  QLinearGradient bg(0, 0, 0, H);
  bg.setColorAt(0, QColor(14, 22, 44));
  bg.setColorAt(0.5, QColor(30, 48, 90));
  bg.setColorAt(1, QColor(18, 28, 54));
  p.fillRect(0, 0, W, H, bg);
  // Seed 153 fixes the lights over the top 300 rows, above the card row.
  bokeh(p, QRectF(0, 0, W, 300), 40, 153);
  // Title and promise.
  p.setFont(font(38));
  text_shadowed(p, QRectF(34, 40, 400, 50), Qt::AlignLeft | Qt::AlignVCenter, "Orv", QColor(255, 255, 255), kNightDeep);
  // The second word is placed after the advance of the first word and a space, measured with the
  // same font, so the two colours read as one title.
  QFontMetricsF fm(font(38));
  p.setFont(font(38));
  text_shadowed(p, QRectF(34 + fm.horizontalAdvance("Orv "), 40, 400, 50), Qt::AlignLeft | Qt::AlignVCenter, "Fotoplay",
                kAmber, kNightDeep);
  p.setFont(font(15, false));
  text_shadowed(p, QRectF(36, 92, 360, 24), Qt::AlignLeft | Qt::AlignVCenter, "Turn your photos into games",
                QColor(214, 226, 246), kNightDeep);
  text_shadowed(p, QRectF(36, 114, 360, 24), Qt::AlignLeft | Qt::AlignVCenter, "and send them to your friends.",
                QColor(214, 226, 246), kNightDeep);
  // A fan of prints on the right; the front one is cut 4 x 3 with the game's own edge curves, and one
  // amber piece has come loose.
  photo(p, QRectF(400, 60, 150, 112), -14, 7);
  photo(p, QRectF(460, 44, 150, 112), 9, 7);
  const QRectF front(430, 120, 160, 120);
  // The front print is drawn last so the two behind it stay partly covered.
  photo(p, front, -3, 7);
  p.save();
  p.translate(front.center());
  p.rotate(-3);
  // pic repeats the inset photo() uses for the front print (border 7, height 120 over 40, so a
  // 2.2-border bottom), in the same turned frame, so the cuts lie on its picture.
  const QRectF pic = QRectF(-front.width() / 2, -front.height() / 2, front.width(), front.height()).adjusted(7, 7, -7, -7 * 2.2);
  QPainterPath cuts;
  // Each cut edge starts with its own moveTo and is handed to add_edge with its two end points;
  // the parity (k + r) % 2, and (k + c) % 2 for the horizontal cuts, alternates between
  // neighbouring edges.
  for (int k = 1; k < 4; ++k) {  // vertical cuts, three rows of edges each
    const int x = int(pic.left() + pic.width() * k / 4);
    for (int r = 0; r < 3; ++r) {
      const int y0 = int(pic.top() + pic.height() * r / 3), y1 = int(pic.top() + pic.height() * (r + 1) / 3);
      cuts.moveTo(x, y0);
      style_strip::add_edge(cuts, 1, (k + r) % 2, x, y0, x, y1);
    }
  }
  for (int k = 1; k < 3; ++k) {
    const int y = int(pic.top() + pic.height() * k / 3);
    for (int c = 0; c < 4; ++c) {
      const int x0 = int(pic.left() + pic.width() * c / 4), x1 = int(pic.left() + pic.width() * (c + 1) / 4);
      cuts.moveTo(x0, y);
      style_strip::add_edge(cuts, 1, (k + c) % 2, x0, y, x1, y);
    }
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(20, 24, 40, 90), 1.4));
  // Drawn twice, a dark stroke 0.6 px down and right, then a light one on top, so each cut has a
  // dark edge beside its light line.
  p.drawPath(cuts.translated(0.6, 0.6));
  p.setPen(QPen(QColor(255, 255, 255, 150), 1));
  p.drawPath(cuts);
  p.restore();
  // The loose piece sits to the right of the front print, lit from its top-left corner in pale
  // amber.
  draw_piece(p, QRectF(560, 170, 56, 56), QColor(255, 222, 140), kAmberDeep);
  // The row heading above the cards and a hairline that sets them off.
  p.setFont(font(14));
  text_shadowed(p, QRectF(8, 278, 634, 24), Qt::AlignCenter, "Choose a game to make, or open one you saved",
                QColor(236, 242, 252), kNightDeep);
  // The hairline fades from clear at both ends to 200 alpha amber in the middle.
  QLinearGradient line(0, 0, W, 0);
  line.setColorAt(0, QColor(255, 190, 80, 0));
  line.setColorAt(0.5, QColor(255, 190, 80, 200));
  line.setColorAt(1, QColor(255, 190, 80, 0));
  p.fillRect(QRectF(60, 303, W - 120, 1), line);
}

// One big card for a home-page button, drawn over the background at its place.
void draw_card(QPainter &p, int index, QRectF r, bool hot) {
  // Each card is 173 tall from r's top whatever r's height, then inset 5 px at the sides, 4 at the
  // top and 8 at the bottom, leaving room below for the shadow.
  QRectF card = QRectF(r.left(), r.top(), r.width(), 173).adjusted(5, 4, -5, -8);  // all four as tall as the
                                                                                   // shortest, one even row
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // Four translucent layers, each one pixel lower and half a pixel wider a side, stack into a soft
  // shadow under the card.
  for (int i = 4; i >= 1; --i) {
    p.setBrush(QColor(0, 0, 10, 22));
    p.drawRoundedRect(card.translated(0, i).adjusted(-i * 0.5, 0, i * 0.5, 0), 12, 12);
  }
  if (hot) {  // amber halo
    // Five rings, each one pixel further out and faint; they overlap, so the glow is strongest
    // next to the card.
    for (int i = 5; i >= 1; --i) {
      p.setBrush(QColor(255, 190, 80, 18));
      p.drawRoundedRect(card.adjusted(-i, -i, i, i), 12 + i, 12 + i);
    }
  }
  QLinearGradient g(card.topLeft(), card.bottomLeft());
  g.setColorAt(0, hot ? QColor(84, 118, 186) : QColor(60, 86, 142));
  g.setColorAt(1, hot ? QColor(40, 62, 112) : QColor(28, 42, 76));
  p.setBrush(g);
  p.setPen(QPen(hot ? kAmber : QColor(110, 140, 200), 1.2));
  p.drawRoundedRect(card, 12, 12);
  p.setPen(QPen(QColor(255, 255, 255, 40), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(card.adjusted(1.5, 1.5, -1.5, -1.5), 10.5, 10.5);
  // The art area is 92 px tall and inset 8 px at the sides; title and line are placed below it.
  QRectF art(card.left() + 8, card.top() + 10, card.width() - 16, 92);
  if (index < 3) {
    // Phase 0, the still picture of each motif.
    motif(index, p, art, 0);
  } else {  // saved projects: a stack of project tiles
    // Three prints drawn back to front, each 8 px right, 9 px down and 7 degrees more turned than
    // the one in front of it.
    for (int i = 2; i >= 0; --i) photo(p, QRectF(art.center().x() - 44 + i * 8, art.top() + 10 + i * 9, 76, 58), -8 + i * 7, 4);
  }
  p.setFont(font(15));
  text_shadowed(p, QRectF(card.left(), art.bottom() + 8, card.width(), 22), Qt::AlignCenter, kCards[index].title,
                hot ? kAmber : QColor(255, 255, 255), kNightDeep);
  p.setFont(font(10.5, false));
  // The descriptive line wraps inside 30 px under the title.
  text_shadowed(p, QRectF(card.left() + 6, art.bottom() + 30, card.width() - 12, 30), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                kCards[index].line, QColor(206, 218, 240), kNightDeep);
  p.restore();
}

// A fully rounded steel pill; pressing swaps its gradient and moves the caption one pixel down.
void draw_help_button(QPainter &p, QRectF r, bool pressed) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QRectF pill = r.adjusted(1.5, 1.5, -1.5, -1.5);
  QLinearGradient g(pill.topLeft(), pill.bottomLeft());
  g.setColorAt(0, pressed ? kButtonBottom : kButtonTop);
  g.setColorAt(1, pressed ? kButtonTop : kButtonBottom);
  p.setBrush(g);
  p.setPen(QPen(kChromeOutline, 1));
  p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  p.setFont(font(11));
  text_shadowed(p, pill.translated(0, pressed ? 1 : 0), Qt::AlignCenter, "Help", kGlyph, kGlyphShadow);
  p.restore();
}

}  // namespace

QImage home_background() {
  // The black fill is fully covered by the gradient that draw_home_background paints first.
  QImage img = opaque(650, 516, Qt::black);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  draw_home_background(p);
  p.end();
  return img;
}

QImage home_sheet() {
  // Every picture carries the background under its place, so the buttons sit seamlessly on the page.
  const QImage bg = home_background();
  // Night blue shows only where no button picture is placed.
  QImage img = opaque(726, 380, kNight);
  QPainter p(&img);
  // Row 0 holds the normal cards and row 1 the hot ones, 190 px lower.
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 4; ++i) {
      const HomeButton &b = kHomeButtons[i];
      // Each piece starts as the page background under the button's place, so the card's shadow
      // and halo land on the same pixels as on the page.
      QImage piece = bg.copy(b.on_page);
      {
        QPainter q(&piece);
        // Translating by minus on_page's top-left lets draw_card use page coordinates while
        // painting into the small copy.
        q.translate(-b.on_page.topLeft());
        draw_card(q, i, QRectF(b.on_page), row == 1);
      }
      p.drawImage(b.in_sheet + QPoint(0, row * 190), piece);
    }
  const HomeButton &help = kHomeButtons[4];
  // The help button's normal and pressed looks are stacked 32 px apart, drawn in the copy's own
  // coordinates.
  for (int pressed = 0; pressed < 2; ++pressed) {
    QImage piece = bg.copy(help.on_page);
    {
      QPainter q(&piece);
      draw_help_button(q, QRectF(0, 0, piece.width(), piece.height()), pressed);
    }
    p.drawImage(help.in_sheet + QPoint(0, pressed * 32), piece);
  }
  p.end();
  return img;
}

namespace {

// An animated strip: kFrames frames of size x size stacked downwards on the page grey, each a dark
// plate (rounded square or disc) with a motif drawn for its phase t in [0, 1).
QImage strip(int size, bool disc, const std::function<void(QPainter &, QRectF, double)> &draw) {
  // One column of kFrames square frames on page grey, later stored without alpha.
  QImage img = opaque(size, size * kFrames, kPage);
  QPainter p(&img);
  for (int f = 0; f < kFrames; ++f) {
    // Each frame is drawn at three times its size and shrunk, so the plate and motif edges are
    // antialiased.
    QImage frame = supersampled(size, size, 3, [&](QPainter &q) {
      QRectF r(0, 0, size, size);
      // The gradient's centre sits 17% of the size above the middle, lighting the plate from
      // above.
      QRadialGradient g(r.center() - QPointF(0, size * 0.17), size * 0.6);
      g.setColorAt(0, QColor(70, 102, 166));
      g.setColorAt(1, QColor(22, 34, 64));
      q.setPen(QPen(kChromeOutline, 1));
      q.setBrush(g);
      if (disc) q.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
      else q.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), size * 0.2, size * 0.2);
      // The phase f / kFrames never reaches 1, so the last frame leads back into the first without
      // repeating it.
      draw(q, r, double(f) / kFrames);
    });
    p.drawImage(0, f * size, frame);
  }
  p.end();
  return img.convertToFormat(QImage::Format_RGB888);
}

// Edit: a pencil retouching a photo, its tip circling.
void motif_edit(QPainter &q, QRectF, double t) {
  // The motif ignores its rect and uses fixed coordinates, laid out for the end-strip frame.
  photo(q, QRectF(11, 14, 34, 28), -6, 2);
  // at(u) walks an ellipse centred on (28, 28), 8 px wide and 4.5 px tall either side, once per
  // loop.
  auto at = [](double u) { return QPointF(28 + 8 * std::cos(2 * M_PI * u), 28 + 4.5 * std::sin(2 * M_PI * u)); };
  // The line the pencil has just drawn, fading behind it.
  for (int k = 0; k < 12; ++k) {
    // Twelve segments cover the last 0.4 of the loop behind the tip; negative phases are fine
    // because the path is periodic.
    const double u0 = t - 0.4 * (k + 1) / 12, u1 = t - 0.4 * k / 12;
    // The trail fades from alpha 220 at the tip to 33 at its tail.
    stroke(q, QColor(236, 88, 80, 220 - k * 17), 1.6);
    q.drawLine(at(u0), at(u1));
  }
  const QPointF tip = at(t);
  q.save();
  q.translate(tip);
  // The pencil tilts 40 degrees and wobbles by 6 degrees each way over the loop.
  q.rotate(-40 + 6 * std::sin(2 * M_PI * t));
  q.setPen(QPen(QColor(60, 30, 0), 0.8));
  q.setBrush(kAmber);
  q.drawRect(QRectF(5, -2.6, 16, 5.2));
  q.setBrush(QColor(240, 200, 160));
  QPainterPath nib;
  nib.moveTo(5, -2.6);
  // The nib's point is the painter origin, so after the translate the tip sits exactly on the
  // drawn line.
  nib.lineTo(0, 0);
  nib.lineTo(5, 2.6);
  nib.closeSubpath();
  q.drawPath(nib);
  q.setBrush(QColor(236, 88, 80));
  q.drawRect(QRectF(21, -2.6, 3, 5.2));
  q.restore();
}

// New puzzle: a piece with a turning star of light.
void motif_new(QPainter &q, QRectF, double t) {
  // The piece bobs 1.5 px up and down once per loop.
  const double bob = 1.5 * std::sin(2 * M_PI * t);
  draw_piece(q, QRectF(12, 15 + bob, 30, 30), QColor(255, 222, 140), kAmberDeep);
  // A green plus: something new.
  q.setPen(QPen(QColor(20, 70, 30), 1));
  q.setBrush(kOk);
  q.drawEllipse(QPointF(40, 41), 7.5, 7.5);
  stroke(q, Qt::white, 2.4);
  q.drawLine(QPointF(40, 37), QPointF(40, 45));
  q.drawLine(QPointF(36, 41), QPointF(44, 41));
  // The star turns 180 degrees per loop; its four long points repeat every 90 degrees, so the last
  // frame leads back into the first. Its scale swings between 0.2 and 1.
  const double a = 360.0 * t / 2, s = 0.6 + 0.4 * std::sin(2 * M_PI * t);
  q.save();
  q.translate(42, 17);
  q.rotate(a);
  q.scale(s, s);
  QPainterPath star;
  for (int i = 0; i < 8; ++i) {
    // Points alternate between radius 11 and 3, giving four long rays with short notches between.
    double ang = i * M_PI / 4, rr = i % 2 ? 3 : 11;
    QPointF pt(rr * std::cos(ang), rr * std::sin(ang));
    i ? star.lineTo(pt) : star.moveTo(pt);
  }
  star.closeSubpath();
  q.setPen(Qt::NoPen);
  q.setBrush(QColor(255, 250, 220));
  q.drawPath(star);
  q.restore();
}

}  // namespace

QImage kind_badge(int kind) {
  // The motif is inset 4 px inside each frame so it stays off the plate's outline.
  return strip(kBadgeFrame, false, [kind](QPainter &q, QRectF r, double t) { motif(kind, q, r.adjusted(4, 4, -4, -4), t); });
}

// End strips use the disc plate; the flag picks the new-puzzle star or the editing pencil.
QImage end_strip(bool new_puzzle) { return strip(kEndFrame, true, new_puzzle ? motif_new : motif_edit); }

QImage about_picture() {
  QImage img = vertical_gradient(320, 240, QColor(36, 56, 104), QColor(12, 18, 36));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Seed 134 fixes the lights over the top 150 rows.
  bokeh(p, QRectF(0, 0, 320, 150), 16, 134);
  // The 48 px icon is centred: 136 + 48 / 2 = 160, half of 320.
  p.drawImage(QRectF(136, 12, 48, 48), studio_icon(48));
  p.setFont(font(22));
  QFontMetricsF fm(p.font());
  // The whole title is measured once so its two parts, placed side by side, are centred together.
  const double title_x = (320 - fm.horizontalAdvance("Orv Fotoplay")) / 2;
  text_shadowed(p, QRectF(title_x, 62, 320, 30), Qt::AlignLeft | Qt::AlignVCenter, "Orv", Qt::white, kNightDeep);
  text_shadowed(p, QRectF(title_x + fm.horizontalAdvance("Orv "), 62, 320, 30), Qt::AlignLeft | Qt::AlignVCenter,
                "Fotoplay", kAmber, kNightDeep);
  p.setFont(font(11, false));
  text_shadowed(p, QRectF(0, 92, 320, 16), Qt::AlignCenter, "Creative Studio, version 1.0", QColor(214, 226, 246), kNightDeep);
  text_shadowed(p, QRectF(0, 108, 320, 16), Qt::AlignCenter, "\u00a9 Kelvane Software", QColor(214, 226, 246), kNightDeep);
  QLinearGradient line(40, 0, 280, 0);
  line.setColorAt(0, QColor(255, 190, 80, 0));
  line.setColorAt(0.5, QColor(255, 190, 80, 180));
  line.setColorAt(1, QColor(255, 190, 80, 0));
  p.fillRect(QRectF(40, 131, 240, 1), line);
  p.setFont(font(10, false));
  text_shadowed(p, QRectF(0, 136, 320, 16), Qt::AlignCenter, "Visit us on the web", QColor(160, 178, 214), kNightDeep);
  // Each link is drawn underlined in amber, centred in its own area.
  for (const Link &l : kAboutLinks) {
    QFont f = font(11, false);
    f.setUnderline(true);
    p.setFont(f);
    text_shadowed(p, QRectF(l.area), Qt::AlignCenter, l.text, kAmber, kNightDeep);
  }
  // Footer in the dialog grey, where the OK button (its picture on that grey) stands.
  p.fillRect(QRectF(0, 205, 320, 35), kDialog);
  // A one-pixel rule marks the top of the 35 px footer.
  p.fillRect(QRectF(0, 205, 320, 1), QColor(150, 160, 180));
  p.end();
  return img;
}

// A white card: a tinted top band where the kind icon and the menu glyph sit, a photo well for the
// thumbnail (at most 116 x 87, centred) and room for the title along the bottom.
QImage tile_background() {
  // 125 x 119 on page grey; the card is 117 tall and the rows below show the page.
  QImage img = opaque(125, 119, kPage);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Half-pixel offsets put the one-pixel outlines on pixel centres so they stay crisp.
  const QRectF card(0.5, 0.5, 124, 116);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 20, 28));
  // The shadow is the card shape moved 2 px down.
  p.drawRoundedRect(card.translated(0, 2), 7, 7);
  QLinearGradient g(card.topLeft(), card.bottomLeft());
  g.setColorAt(0, QColor(226, 234, 248));
  g.setColorAt(0.13, QColor(246, 249, 253));
  g.setColorAt(1, QColor(234, 238, 246));
  p.setBrush(g);
  p.setPen(QPen(QColor(150, 164, 192), 1));
  p.drawRoundedRect(card, 7, 7);
  p.setPen(QPen(QColor(196, 206, 224), 1));
  p.setBrush(QColor(214, 222, 236));
  // The well is 117 x 89 with a one-pixel frame, leaving 116 x 87 inside for the thumbnail.
  p.drawRect(QRectF(3.5, 14.5, 117, 89));
  p.end();
  return img;
}

// Drawn over the tile's own top-right corner, so it can be copied there as it is.
QImage menu_glyph() {
  // 109 = 125 - 16, so the copy is the tile's top-right 16 x 16.
  QImage img = tile_background().copy(109, 0, 16, 16);
  QPainter p(&img);
  // supersampled leaves everything outside the small button transparent, so the tile's corner
  // shows through around it.
  p.drawImage(0, 0, supersampled(16, 16, 4, [](QPainter &q) {
    QRectF r(1.5, 2.5, 12.5, 12);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, kButtonTop);
    g.setColorAt(1, kButtonBottom);
    q.setPen(QPen(kChromeOutline, 0.8));
    q.setBrush(g);
    q.drawRoundedRect(r, 3, 3);
    QPainterPath v;
    v.moveTo(4.6, 7.3);
    v.lineTo(7.75, 10.4);
    v.lineTo(10.9, 7.3);
    stroke(q, kGlyph, 1.7);
    q.drawPath(v);
  }));
  p.end();
  return img.convertToFormat(QImage::Format_RGB888);
}

QImage kind_icon(int kind) {
  // Drawn in 16-unit coordinates at four times the size, on a transparent ground.
  return supersampled(16, 16, 4, [kind](QPainter &p) {
    if (kind == 0) {
      draw_piece(p, QRectF(1, 1.5, 15, 15), QColor(255, 222, 140), kAmberDeep);
    } else if (kind == 1) {  // tile shuffle: a 2 x 2 board with a gap
      p.setPen(QPen(kChromeOutline, 0.8));
      const QColor tiles[3] = {QColor(96, 150, 230), QColor(255, 190, 80), QColor(96, 190, 120)};
      const QPointF at[3] = {{1, 1}, {8.5, 1}, {1, 8.5}};
      for (int i = 0; i < 3; ++i) {
        p.setBrush(tiles[i]);
        p.drawRoundedRect(QRectF(at[i], QSizeF(6.5, 6.5)), 1.2, 1.2);
      }
      p.setBrush(Qt::NoBrush);
      // A dotted outline marks where the missing fourth tile would be.
      p.setPen(QPen(QColor(80, 90, 110), 0.8, Qt::DotLine));
      p.drawRoundedRect(QRectF(8.5, 8.5, 6.5, 6.5), 1.2, 1.2);
    } else {  // pair match: two cards
      p.setPen(QPen(kChromeOutline, 0.8));
      p.setBrush(kButtonFill);
      p.drawRoundedRect(QRectF(1, 2, 8, 11), 1.5, 1.5);
      p.setBrush(QColor(255, 252, 244));
      p.drawRoundedRect(QRectF(7, 3.5, 8, 11), 1.5, 1.5);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(236, 88, 80));
      p.drawEllipse(QPointF(11, 9), 2.2, 2.2);
    }
  });
}

QImage grid_picture() {
  // An 8 x 8 grid of 30 px cells on a 35 px step from 6: the last cell ends at 6 + 35 * 7 + 30 =
  // 281, leaving the same 6 px margin to 287.
  QImage img = vertical_gradient(287, 287, QColor(36, 54, 96), QColor(16, 24, 46));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      QRectF cell(6 + 35 * c, 6 + 35 * r, 30, 30);
      QLinearGradient g(cell.topLeft(), cell.bottomLeft());
      g.setColorAt(0, QColor(214, 222, 236));
      g.setColorAt(1, QColor(238, 242, 248));
      p.setPen(QPen(QColor(8, 12, 26), 1));
      p.setBrush(g);
      p.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
    }
  p.end();
  return img;
}

namespace {

// The desktop icon's parts on a square of side s: plate, photo (turned -8 degrees about its centre) and
// the amber piece. The SVG uses the same numbers.
QRectF icon_plate(double s) { return QRectF(s / 32, s / 32, s - s / 16, s - s / 16); }
QRectF icon_photo(double s) { return QRectF(s * 0.12, s * 0.14, s * 0.62, s * 0.5); }
QRectF icon_piece(double s) { return QRectF(s * 0.42, s * 0.38, s * 0.5, s * 0.5); }

// Qt stores each cubic as a CurveTo element followed by two data elements (second control point
// and end point), so those are read at i + 1 and i + 2 and skipped; numbers get two decimals and Z
// is always appended.
QString svg_path(const QPainterPath &path) {
  QString d;
  auto num = [](double v) { return QString::number(v, 'f', 2); };
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      d += "M" + num(e.x) + " " + num(e.y) + " ";
    } else if (e.isLineTo()) {
      d += "L" + num(e.x) + " " + num(e.y) + " ";
    } else if (e.isCurveTo()) {
      const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
      d += "C" + num(e.x) + " " + num(e.y) + " " + num(c2.x) + " " + num(c2.y) + " " + num(end.x) + " " + num(end.y) + " ";
      i += 2;
    }
  }
  return d + "Z";
}

// #rrggbb; any alpha is dropped, so translucency is written separately as opacity.
QString svg_colour(const QColor &c) { return c.name(QColor::HexRgb); }

}  // namespace

QByteArray studio_icon_svg() {
  // The SVG is laid out at 256, the size of its viewBox.
  const double s = 256;
  const QRectF plate = icon_plate(s), photo_r = icon_photo(s), piece_r = icon_piece(s);
  const double border = s / 28;
  // Same inset photo() uses for a print taller than 40 px, which this one, 128 px tall, is.
  const QRectF pic = photo_r.adjusted(border, border, -border, -border * 2.2);
  // Same sun fractions as scene, so the SVG picture lines up with the drawn one.
  const QPointF sun(pic.left() + pic.width() * 0.7, pic.top() + pic.height() * 0.42);
  QString out;
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
  out += "<!-- Orv Fotoplay studio icon, drawn by tools/artgen (same geometry as icons/crafton-*.png). -->\n<defs>\n";
  // The gradient stops repeat the plate and scene colours in hex.
  out += QString("<linearGradient id=\"plate\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#567ac8\"/>"
                 "<stop offset=\"1\" stop-color=\"#142248\"/></linearGradient>\n");
  out += QString("<linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#3a68be\"/>"
                 "<stop offset=\"0.55\" stop-color=\"#96b2e2\"/><stop offset=\"0.75\" stop-color=\"#ffc482\"/></linearGradient>\n");
  // userSpaceOnUse makes the sun and grass gradients use the absolute coordinates computed here,
  // as scene does.
  out += QString("<radialGradient id=\"sun\" cx=\"%1\" cy=\"%2\" r=\"%3\" gradientUnits=\"userSpaceOnUse\">"
                 "<stop offset=\"0\" stop-color=\"#fff6c8\"/><stop offset=\"0.35\" stop-color=\"#ffd678\"/>"
                 "<stop offset=\"1\" stop-color=\"#ffb45a\" stop-opacity=\"0\"/></radialGradient>\n")
             .arg(sun.x()).arg(sun.y()).arg(pic.height() * 0.3);
  out += QString("<linearGradient id=\"grass\" x1=\"0\" y1=\"%1\" x2=\"0\" y2=\"%2\" gradientUnits=\"userSpaceOnUse\">"
                 "<stop offset=\"0\" stop-color=\"#60a854\"/><stop offset=\"1\" stop-color=\"#26603c\"/></linearGradient>\n")
             .arg(pic.top() + pic.height() * 0.6).arg(pic.bottom());
  out += QString("<linearGradient id=\"piece\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"><stop offset=\"0\" stop-color=\"#ffde8c\"/>"
                 "<stop offset=\"1\" stop-color=\"%1\"/></linearGradient>\n").arg(svg_colour(kAmberDeep));
  out += QString("<clipPath id=\"pic\"><rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/></clipPath>\n</defs>\n")
             .arg(pic.x()).arg(pic.y()).arg(pic.width()).arg(pic.height());
  // Plate radius s / 5 and stroke s / 32 match studio_icon at 256.
  out += QString("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"url(#plate)\" stroke=\"%6\" stroke-width=\"%7\"/>\n")
             .arg(plate.x()).arg(plate.y()).arg(plate.width()).arg(plate.height()).arg(s / 5).arg(svg_colour(kChromeOutline)).arg(s / 32);
  // The print turns -8 degrees about its centre, as photo() does for the icon.
  out += QString("<g transform=\"rotate(-8 %1 %2)\">\n").arg(photo_r.center().x()).arg(photo_r.center().y());
  // A single offset translucent rect stands in for photo()'s three shadow layers.
  out += QString("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"#000014\" fill-opacity=\"0.25\"/>\n")
             .arg(photo_r.x() + border * 0.5).arg(photo_r.y() + border * 0.7).arg(photo_r.width()).arg(photo_r.height()).arg(border * 0.6);
  out += QString("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"#fcfcf8\"/>\n")
             .arg(photo_r.x()).arg(photo_r.y()).arg(photo_r.width()).arg(photo_r.height()).arg(border * 0.4);
  out += "<g clip-path=\"url(#pic)\">\n";
  out += QString("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"url(#sky)\"/>\n")
             .arg(pic.x()).arg(pic.y()).arg(pic.width()).arg(pic.height());
  out += QString("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"url(#sun)\"/>\n").arg(sun.x()).arg(sun.y()).arg(pic.height() * 0.3);
  // The hills come from the same path functions scene uses, fitted to pic.
  out += "<path d=\"" + svg_path(far_hills(pic)) + "\" fill=\"" + svg_colour(kFarHills) + "\"/>\n";
  out += "<path d=\"" + svg_path(near_hills(pic)) + "\" fill=\"url(#grass)\"/>\n";
  out += "</g>\n</g>\n";
  // Stroke width is the piece's width / 24, as draw_piece uses.
  out += "<path d=\"" + svg_path(piece_path(piece_r)) + "\" fill=\"url(#piece)\" stroke=\"#281400\" stroke-opacity=\"0.78\" " +
         QString("stroke-width=\"%1\"/>\n").arg(piece_r.width() / 24);
  out += "</svg>\n";
  return out.toUtf8();
}

QImage studio_icon(int size) {
  const double s = size;
  // Small icons get 8 times supersampling, larger ones 4, so thin lines stay smooth at 16 and 32
  // px.
  return supersampled(size, size, size <= 32 ? 8 : 4, [s](QPainter &p) {
    const QRectF r = icon_plate(s);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(86, 122, 200));
    g.setColorAt(1, QColor(20, 34, 72));
    // The outline never gets thinner than 0.8 px so it stays visible on small icons.
    p.setPen(QPen(kChromeOutline, std::max(0.8, s / 32)));
    p.setBrush(g);
    p.drawRoundedRect(r, s / 5, s / 5);
    // Below 24 px the print is drawn unturned, without shadow, so it stays readable.
    if (s >= 24) {
      photo(p, icon_photo(s), -8, s / 28);
    } else {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(252, 252, 248));
      p.drawRect(QRectF(s * 0.12, s * 0.16, s * 0.6, s * 0.48));
      scene(p, QRectF(s * 0.16, s * 0.2, s * 0.52, s * 0.4));
    }
    // The piece is drawn last, over the plate and the print.
    draw_piece(p, icon_piece(s), QColor(255, 222, 140), kAmberDeep);
  });
}

}  // namespace studio_art
