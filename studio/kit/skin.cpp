// The studio's look: its bitmaps by resource number, colours, the button sheet's cells, the frame's region.
#include "studio/kit/skin.h"

#include <QHash>
#include <QPainter>

#include <cstring>

#include "shared/img_view.h"
#include "studio/projects/codec.h"
#include "studio/projects/picture.h"

QImage image_from_view(const img_view *view) {
  // A null view, a zero or negative size, or a format other than 24-bit and 8-bit gives a null
  // image.
  if (!view || view->w <= 0 || view->h <= 0) return QImage();
  QImage::Format format;
  switch (view->format) {
    case IMG_24BIT: format = QImage::Format_BGR888; break;
    case IMG_8BIT: format = QImage::Format_Grayscale8; break;
    default: return QImage();
  }
  QImage image(view->w, view->h, format);
  const int row_bytes = view->w * img_colour_bpp(view->format);
  // Copied row by row, only the pixel bytes of each, because the view's stride and the QImage's
  // scanlines may both carry padding; the copy owns its pixels, so the view can be freed
  // afterwards, as studio_bitmap does.
  for (int y = 0; y < view->h; y++)
    memcpy(image.scanLine(y), view->pixels + (ptrdiff_t)y * view->stride, (size_t)row_bytes);
  return image;
}

QPixmap studio_bitmap(int number) {
  static QHash<int, QPixmap> cache;   // every picture is read once per run
  auto found = cache.constFind(number);
  // A missing picture is cached as a null pixmap too, so it is not looked for again.
  if (found != cache.constEnd()) return *found;
  // Looked for as a PNG resource first, then decoded from the studio resources when the codec is
  // ready, and only then as a JPEG resource.
  QPixmap picture(QString(":/studio/%1.png").arg(number));
  if (picture.isNull()) {
    if (img_view *decoded = pic_codec_ready() ? resource_bitmap("studio", number, "RT_RCDATA") : nullptr) {
      picture = QPixmap::fromImage(image_from_view(decoded));
      pic_free(decoded);
    } else {
      picture = QPixmap(QString(":/studio/%1.jpg").arg(number));
    }
  }
  cache.insert(number, picture);
  return picture;
}

QRect sheet_cell(int cell) {
  static const struct { int x, w, h; } cells[SHEET_CELL_COUNT] = {
      {0, 40, 34},   {40, 40, 34},  {80, 40, 34},  {120, 40, 34}, {160, 40, 34}, {200, 40, 34}, {240, 46, 34},
      {320, 40, 34}, {360, 40, 34}, {400, 32, 32}, {440, 32, 32}, {480, 61, 30}, {560, 61, 30}, {640, 40, 34},
      {680, 40, 34}, {720, 40, 34}, {760, 21, 21}, {781, 21, 21}, {802, 21, 21},
  };
  // Checked in debug builds only.
  Q_ASSERT_X(cell >= 0 && cell < SHEET_CELL_COUNT, "sheet_cell", "the button sheet has cells 0 to 18");
  return QRect(cells[cell].x, 0, cells[cell].w, cells[cell].h);
}

// Collects a piece's pure magenta pixels, alpha ignored, as one-pixel-high runs moved to `at`;
// pixels outside the image count as not magenta, and x runs one past the width so a run touching
// the right edge is closed. Example: magenta at x 0 to 3 of row 2 gives QRect(at.x(), at.y() + 2,
// 4, 1).
static QRegion magenta_of(const QImage &skin, const QRect &piece, const QPoint &at) {
  QRegion cut;
  for (int y = 0; y < piece.height(); y++) {
    int run = -1;
    for (int x = 0; x <= piece.width(); x++) {
      bool magenta = x < piece.width() && skin.valid(piece.x() + x, piece.y() + y) &&
                     (skin.pixel(piece.x() + x, piece.y() + y) & 0xFFFFFF) == 0xFF00FF;
      if (magenta && run < 0) run = x;
      if (!magenta && run >= 0) {
        cut += QRect(at.x() + run, at.y() + y, x - run, 1);
        run = -1;
      }
    }
  }
  return cut;
}

QRegion frame_region(const QImage &skin, int width, int height) {
  QRegion region(0, 0, width, height);
  // Without a skin the window keeps its full rectangle.
  if (skin.isNull()) return region;
  using namespace skin_piece;
  region -= magenta_of(skin, caption_left, QPoint(0, 0));
  // Right and bottom pieces are placed from the far edges: a 400-wide window puts caption_right's
  // 44 columns at x 356.
  region -= magenta_of(skin, caption_right, QPoint(width - caption_right.width(), 0));
  region -= magenta_of(skin, bottom_left, QPoint(0, height - bottom_left.height()));
  region -= magenta_of(skin, bottom_right, QPoint(width - bottom_right.width(), height - bottom_right.height()));
  return region;
}

void paint_page_background(QPainter &painter, int width, int height) {
  // No top edge is drawn.
  painter.fillRect(0, 0, width, height, page_background);
  painter.setPen(page_edge);
  painter.drawLine(0, 0, 0, height - 1);
  painter.drawLine(width - 1, 0, width - 1, height - 1);
  painter.drawLine(0, height - 1, width - 1, height - 1);
  const QPixmap skin = studio_bitmap(RES_FRAME_SKIN);
  if (skin.isNull()) return;
  // The corners carry magenta where the frame is cut away; the frame's region hides it there.
  painter.drawPixmap(0, height - 25, skin, skin_piece::bottom_left.x(), skin_piece::bottom_left.y(), 25, 25);
  painter.drawPixmap(width - 25, height - 25, skin, skin_piece::bottom_right.x(), skin_piece::bottom_right.y(), 25, 25);
}
