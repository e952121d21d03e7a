// The picture preview of the picture, finish and blank-tile pages: the fitted picture in its frame, with the
// jigsaw piece grid or the Tile Shuffle tiles drawn over it.
#include "studio/settings/preview.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "shared/curves_table.h"
#include "shared/resample.h"
#include "studio/distribution/export.h"   // the picture box of game files
#include "studio/kit/skin.h"
#include "studio/projects/picture.h"
#include "studio/projects/project.h"
#include "studio/settings/kind_views.h"

enum { DIFFICULTY_LAST = 9 };

// The open project's picture as last fitted, with what identifies the picture it came from.
static struct {
  const img_view *source;
  const uint8_t *pixels;
  int w, h, stride, format;
  uint64_t fingerprint;
  QImage fitted;
  QRect place;
} kept;

QRect preview_place(int picture_w, int picture_h) {
  int w = picture_w, h = picture_h;
  if (w <= 0 || h <= 0) return QRect();
  fit_inside(PREVIEW_WIDTH, PREVIEW_HEIGHT, &w, &h, 1);
  if (w <= 0 || h <= 0) return QRect();
  return QRect(PREVIEW_LEFT + (PREVIEW_WIDTH - w) / 2, PREVIEW_TOP + (PREVIEW_HEIGHT - h) / 2, w, h);
}

// ---- Jigsaw piece grid ------------------------------------------------------------------------------------
void preview_rand_seed(PreviewRandom *random, uint32_t seed) { random->state = seed; }

int preview_rand(PreviewRandom *random) {
  random->state = random->state * 214013u + 2531011u;
  return (int)((random->state >> 16) & 0x7FFF);
}

int preview_rand_draw(void *context, int n) { return n > 0 ? preview_rand((PreviewRandom *)context) % n : 0; }

int preview_jigsaw_cut(int w, int h, int difficulty, int style, LatticePoint *points, int room, PreviewCut *cut) {
  *cut = {};
  if (w <= 0 || h <= 0) return 0;
  cut->style = qBound(0, style, CURVE_COUNT - 1);
  const int d = qBound(0, difficulty, (int)DIFFICULTY_LAST);
  // The game's own rule and its guard, so the preview never shows a cut the game would not make.
  cut->cell = cutrules_fit_cell_size(cutrules_cell_size(d, w, h), w, h);
  cutrules_grid(cut->cell, w, h, &cut->grid);
  if (cut->grid.cols < 1 || cut->grid.rows < 1) return 0;
  PreviewRandom random;
  preview_rand_seed(&random, PREVIEW_RANDOM_SEED);
  return cutrules_lattice(points, room, cut->grid.cols, cut->grid.rows, cut->cell,
                          cut->cell * PREVIEW_JITTER_PERCENT / 100, cut->style, preview_rand_draw, &random);
}

int preview_piece_count(int picture_w, int picture_h, int difficulty) {
  const int d = qBound(0, difficulty, (int)DIFFICULTY_LAST);
  int w = picture_w, h = picture_h;
  if (w <= 0 || h <= 0) return cutrules_target(d);
  fit_inside(EXPORT_PICTURE_BOX_W, EXPORT_PICTURE_BOX_H, &w, &h, 0);
  CutGrid grid;
  cutrules_grid(cutrules_fit_cell_size(cutrules_cell_size(d, w, h), w, h), w, h, &grid);
  return grid.cols * grid.rows;
}

// The eight curves normalised once, as the game normalises its curve files.
static const curve_point *normalised_curve(int number, int *count) {
  static curve_point table[CURVE_COUNT][CURVE_RAW_MAX_POINTS];
  static bool ready = false;
  if (!ready) {
    for (int c = 0; c < CURVE_COUNT; c++) {
      for (int i = 0; i < curve_raw_table[c].count; i++)
        table[c][i] = {(double)curve_raw_table[c].xy[i][0], (double)curve_raw_table[c].xy[i][1]};
      curve_normalise(table[c], curve_raw_table[c].count);
    }
    ready = true;
  }
  *count = curve_raw_table[number].count;
  return table[number];
}

void preview_edge_points(int type, QPoint start, QPoint end, QPoint *out, int *count) {
  const int number = qBound(0, type & CURVE_NUMBER_MASK, CURVE_COUNT - 1);
  int n = 0;
  const curve_point *curve = normalised_curve(number, &n);
  curve_point placed[CURVE_RAW_MAX_POINTS];
  const double mirror = (type & CURVE_MIRROR) ? -1.0 : 1.0;
  for (int i = 0; i < n; i++) placed[i] = {curve[i].x, curve[i].y * mirror};
  curve_place_points(placed, n, start.x(), start.y(), end.x(), end.y());
  for (int i = 0; i < n; i++) out[i] = QPoint((int)(placed[i].x + 0.5), (int)(placed[i].y + 0.5));
  *count = n;
}

static void draw_edge(QPainter &painter, int type, QPoint start, QPoint end) {
  QPoint points[CURVE_RAW_MAX_POINTS];
  int count = 0;
  preview_edge_points(type, start, end, points, &count);
  QPainterPath path(points[0]);
  for (int i = 1; i + 2 < count; i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
  painter.drawPath(path);
  // The stroke leaves out an open path's last pixel; the layer lets it be set without cancelling a line.
  painter.drawPoint(points[count - 1]);
}

// Lines are drawn opaque into a black layer over the picture's place, then the layer is XORed onto the
// target in one go: a pixel where lines meet or a curve crosses itself is inverted once, never put back.
static void begin_lines(QPainter &lines, QImage &layer, const QRect &place) {
  layer = QImage(place.size(), QImage::Format_RGB32);
  layer.fill(Qt::black);
  lines.begin(&layer);
  lines.setRenderHint(QPainter::Antialiasing, false);
  lines.translate(-place.topLeft());
  lines.setPen(QPen(preview_line_colour, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  lines.setBrush(Qt::NoBrush);
}

static void xor_layer(QPainter &painter, const QRect &place, const QImage &layer) {
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.drawImage(place.topLeft(), layer);
  painter.restore();
}

void preview_draw_jigsaw(QPainter &painter, const QRect &place, int difficulty, int style) {
  static LatticePoint points[PREVIEW_LATTICE_MAX];   // the GUI thread only
  PreviewCut cut;
  if (!preview_jigsaw_cut(place.width(), place.height(), difficulty, style, points, PREVIEW_LATTICE_MAX, &cut)) return;
  const int cols = cut.grid.cols, rows = cut.grid.rows;
  const int ox = cut.grid.offset_x + place.x(), oy = cut.grid.offset_y + place.y();

  QPainter lines;
  QImage layer;
  begin_lines(lines, layer, place);
  for (int m = 0; m <= rows; m++) {
    for (int k = 0; k <= cols; k++) {
      const LatticePoint &p = points[m * (cols + 1) + k];
      // Inner and far border points sit one pixel up and left, so the grid's right and bottom border
      // lines fall on the last pixels of the grid rather than just outside it.
      const QPoint shift(ox - (k > 0 ? 1 : 0), oy - (m > 0 ? 1 : 0));
      const QPoint from = QPoint(p.x, p.y) + shift;
      if (k < cols) {
        const LatticePoint &right = points[m * (cols + 1) + k + 1];
        draw_edge(lines, p.h_type, from, QPoint(right.x, right.y) + shift);
      }
      if (m < rows) {
        const LatticePoint &below = points[(m + 1) * (cols + 1) + k];
        draw_edge(lines, p.v_type, from, QPoint(below.x, below.y) + shift);
      }
    }
  }
  lines.end();
  xor_layer(painter, place, layer);
}

// ---- Tile Shuffle tiles -----------------------------------------------------------------------------------
QRect preview_tile_rect(const QRect &place, int cols, int rows, int column, int row) {
  if (cols < 1 || rows < 1) return QRect();
  const int tw = place.width() / cols, th = place.height() / rows;
  const int x0 = place.x() + column * tw, y0 = place.y() + row * th;
  const int x1 = column >= cols - 1 ? place.x() + place.width() : x0 + tw;
  const int y1 = row >= rows - 1 ? place.y() + place.height() : y0 + th;
  return QRect(x0, y0, x1 - x0, y1 - y0);
}

// The tile under an offset into the picture, by the tiles as drawn: w / n wide, the last one wider.
static int tile_index(int offset, int size, int n) {
  const int step = size / n;
  if (step < 1) return (int)((long long)n * offset / size);
  return qMin(offset / step, n - 1);
}

bool preview_tile_at(const QRect &place, int cols, int rows, QPoint point, int *column, int *row) {
  const int x = point.x() - place.x(), y = point.y() - place.y();
  if (cols < 1 || rows < 1 || x < 0 || y < 0 || x >= place.width() || y >= place.height()) return false;
  *column = tile_index(x, place.width(), cols);
  *row = tile_index(y, place.height(), rows);
  return true;
}

void preview_draw_tiles(QPainter &painter, const QRect &place, int cols, int rows, bool show_blank, int blank_column,
                        int blank_row) {
  if (place.isEmpty() || cols < 1 || rows < 1) return;
  const int tw = place.width() / cols, th = place.height() / rows;
  const int left = place.x(), top = place.y(), right = left + place.width() - 1, bottom = top + place.height() - 1;
  QPainter lines;
  QImage layer;
  begin_lines(lines, layer, place);
  for (int k = 0; k < cols; k++) lines.drawLine(left + k * tw, top, left + k * tw, bottom);
  lines.drawLine(right, top, right, bottom);
  for (int k = 0; k < rows; k++) lines.drawLine(left, top + k * th, right, top + k * th);
  lines.drawLine(left, bottom, right, bottom);
  lines.end();
  xor_layer(painter, place, layer);
  if (show_blank) painter.fillRect(preview_tile_rect(place, cols, rows, blank_column, blank_row), page_background);
}

// ---- The open project -------------------------------------------------------------------------------------
// A cheap likeness of a picture's pixels: a picture freed and another made at the same address with the
// same size is told apart by its content.
static uint64_t fingerprint(const img_view *picture) {
  uint64_t hash = 1469598103934665603ull;
  const int bpp = qMax(1, img_colour_bpp(picture->format));
  const int rows = qMin(picture->h, 64), cols = qMin(picture->w, 64);
  for (int r = 0; r < rows; r++) {
    const uint8_t *line = picture->pixels + (ptrdiff_t)(r * (long long)(picture->h - 1) / qMax(1, rows - 1)) * picture->stride;
    for (int c = 0; c < cols; c++) {
      const uint8_t *pixel = line + (ptrdiff_t)(c * (long long)(picture->w - 1) / qMax(1, cols - 1)) * bpp;
      for (int b = 0; b < bpp; b++) hash = (hash ^ pixel[b]) * 1099511628211ull;
    }
  }
  return hash;
}

void preview_forget(void) {
  kept.source = nullptr;
  kept.pixels = nullptr;
  kept.fitted = QImage();
  kept.place = QRect();
}

static QImage fit_picture(const img_view *source, const QRect &place) {
  img_view *fitted = pic_new(place.width(), place.height(), IMG_24BIT);
  if (!fitted) return QImage();
  QImage image;
  if (pic_resample(fitted, source)) {
    // Once into the screen's own format, so that every paint is a plain copy.
    image = QImage(fitted->pixels, fitted->w, fitted->h, fitted->stride, QImage::Format_BGR888)
                .convertToFormat(QImage::Format_RGB32);
  }
  pic_free(fitted);
  return image;
}

const QImage &preview_picture(QRect *place) {
  const img_view *source = project.picture[0] ? project.picture_bitmap : nullptr;
  if (!source || source->w <= 0 || source->h <= 0 || !source->pixels) {
    preview_forget();
    *place = QRect();
    return kept.fitted;
  }
  const uint64_t print = fingerprint(source);
  if (source != kept.source || source->pixels != kept.pixels || source->w != kept.w || source->h != kept.h ||
      source->stride != kept.stride || source->format != kept.format || print != kept.fingerprint) {
    kept.source = source;
    kept.pixels = source->pixels;
    kept.w = source->w;
    kept.h = source->h;
    kept.stride = source->stride;
    kept.format = source->format;
    kept.fingerprint = print;
    kept.place = preview_place(source->w, source->h);
    kept.fitted = kept.place.isEmpty() ? QImage() : fit_picture(source, kept.place);
  }
  *place = kept.fitted.isNull() ? QRect() : kept.place;
  return kept.fitted;
}

void preview_paint(QPainter &painter, bool show_blank) {
  QRect place;
  const QImage &picture = preview_picture(&place);
  if (!picture.isNull()) {
    painter.drawImage(place.topLeft(), picture);
    const kind_view *view = kind_view_of(project.kind);
    if (view && view->draw_preview) view->draw_preview(painter, place, show_blank);
  }
  painter.save();
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(PREVIEW_LEFT, PREVIEW_TOP, PREVIEW_WIDTH - 1, PREVIEW_HEIGHT - 1);
  painter.restore();
}

void preview_invalidate(QWidget *page) { page->update(PREVIEW_LEFT, PREVIEW_TOP, PREVIEW_WIDTH + 1, PREVIEW_HEIGHT + 1); }
