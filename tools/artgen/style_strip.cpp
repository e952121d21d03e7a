// The piece style strip, drawn from the shared curve table (see style_strip.h).
#include "tools/artgen/style_strip.h"

#include <QLinearGradient>
#include <QPainter>

#include "shared/curves_table.h"

namespace style_strip {

namespace {

const QColor kDialog(224, 224, 224);  // the dialog background the strip sits on

}  // namespace

void add_edge(QPainterPath &path, int curve, bool mirror, int sx, int sy, int ex, int ey) {
  const curve_raw &raw = curve_raw_table[curve];
  curve_point pts[CURVE_RAW_MAX_POINTS];
  for (int i = 0; i < raw.count; i++) pts[i] = {double(raw.xy[i][0]), double(raw.xy[i][1])};
  curve_normalise(pts, raw.count);
  if (mirror)
    for (int i = 0; i < raw.count; i++) pts[i].y = -pts[i].y;
  curve_place_points(pts, raw.count, sx, sy, ex, ey);
  for (int i = 1; i + 2 < raw.count; i += 3)
    path.cubicTo(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
  path.lineTo(ex, ey);  // the curve ends on the corner; this closes any rounding gap
}

QPainterPath piece_outline(int curve, QRectF square) {
  const int l = int(square.left()), t = int(square.top()), r = int(square.right()), b = int(square.bottom());
  QPainterPath path;
  path.moveTo(l, t);
  add_edge(path, curve, false, l, t, r, t);  // clockwise: a plain curve bulges outwards
  add_edge(path, curve, true, r, t, r, b);
  add_edge(path, curve, false, r, b, l, b);
  add_edge(path, curve, true, l, b, l, t);
  path.closeSubpath();
  return path;
}

QImage render() {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  img.fill(kDialog);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  for (int style = 0; style < kStyles; style++) {
    const QRectF cell(style * kCell, 0, kCell, kCell);
    // A light well per style, so the eight read as choices.
    QLinearGradient well(cell.topLeft(), cell.bottomLeft());
    well.setColorAt(0, QColor(246, 247, 250));
    well.setColorAt(1, QColor(232, 235, 241));
    p.setPen(QPen(QColor(188, 192, 202), 1));
    p.setBrush(well);
    p.drawRoundedRect(cell.adjusted(3.5, 3.5, -3.5, -3.5), 4, 4);

    const QRectF square(cell.left() + 10, 10, 28, 28);
    const QPainterPath piece = piece_outline(style, square);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 28, 50, 70));
    p.drawPath(piece.translated(1.5, 1.5));  // drop shadow
    QLinearGradient fill(square.topLeft(), square.bottomRight());
    fill.setColorAt(0, QColor(255, 222, 140));
    fill.setColorAt(0.55, QColor(250, 176, 70));
    fill.setColorAt(1, QColor(214, 112, 34));
    p.setBrush(fill);
    p.drawPath(piece);
    p.save();  // bevel: light along the upper left inside, dark along the lower right
    p.setClipPath(piece);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 248, 220, 170), 1.6));
    p.drawPath(piece.translated(1.2, 1.2));
    p.setPen(QPen(QColor(120, 50, 0, 90), 1.6));
    p.drawPath(piece.translated(-1.2, -1.2));
    p.restore();
    p.setPen(QPen(QColor(92, 44, 8), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(piece);
  }
  p.end();
  return img.convertToFormat(QImage::Format_RGB888);
}

}  // namespace style_strip
