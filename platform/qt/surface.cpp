// The screen buffer's memory, the device that draws text and lines into it, and its copy on the window.
#include "platform/surface.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#include "platform/bigmem.h"
#include "platform/qt/surface_view.h"
#include "platform/surface_rows.h"

struct surface_font {
  QFont font;
};

static uint8_t *pixels;         // bottom row first
static int buffer_width;
static int buffer_height;
static int buffer_row_size;
static QImage *device_image;    // over the buffer memory, upside down
static QPainter *device;        // flipped, so callers draw top-down
static QImage shown;            // top-down copy of what the window shows
static QWidget *view;
static bool serving_paint;
static QRegion serving_region;  // the system repaint being served
static QRegion owed;            // presented during a repaint outside its region, not yet on the window
static bool presenting;
// The device's pen and clip as last set, for the straight lines drawn without the painter.
static bool pen_solid;          // a solid visible pen
static uint8_t pen_bgr[3];
static QRect clip_box;          // top-down; null without a clip

// ---- Buffer memory ----------------------------------------------------------------------------------

int surface_buffer_create(int width, int height, int row_size) {
  surface_buffer_destroy();
  if (width <= 0 || height <= 0 || row_size < width * 3)
    return 0;
  pixels = static_cast<uint8_t *>(bigmem_alloc((size_t)row_size * height));
  uint8_t *shown_pixels = static_cast<uint8_t *>(bigmem_alloc((size_t)width * height * 4));
  if (!pixels || !shown_pixels) {
    bigmem_free(pixels);
    bigmem_free(shown_pixels);
    pixels = nullptr;
    return 0;
  }
  memset(pixels, 0, (size_t)row_size * height);
  buffer_width = width;
  buffer_height = height;
  buffer_row_size = row_size;
  shown = QImage(shown_pixels, width, height, width * 4, QImage::Format_RGB32, bigmem_free, shown_pixels);
  shown.fill(0xFF000000u);
  device_image = new QImage(pixels, width, height, row_size, QImage::Format_BGR888);
  device = new QPainter(device_image);
  device->setTransform(QTransform(1, 0, 0, -1, 0, height));
  device->setBackgroundMode(Qt::TransparentMode);
  device->setBrush(Qt::NoBrush);
  device->setPen(QPen(Qt::black, 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  pen_solid = true;
  pen_bgr[0] = pen_bgr[1] = pen_bgr[2] = 0;
  clip_box = QRect();
  return 1;
}

uint8_t *surface_buffer_pixels(void) {
  return pixels;
}

void surface_buffer_destroy(void) {
  if (device) {
    device->end();   // pending drawing reaches the memory before it goes
    delete device;
    device = nullptr;
  }
  delete device_image;
  device_image = nullptr;
  bigmem_free(pixels);
  pixels = nullptr;
  shown = QImage();
  owed = QRegion();
  buffer_width = buffer_height = buffer_row_size = 0;
}

// ---- Presentation -----------------------------------------------------------------------------------

static QRect copy_rect(const int32_t *ltrb) {
  QRect rect = QRect(QPoint(ltrb[0], ltrb[1]), QPoint(ltrb[2] - 1, ltrb[3] - 1))
                   .intersected(QRect(0, 0, buffer_width, buffer_height));
  if (!rect.isEmpty())
    surface_rows_to_xrgb(pixels, buffer_row_size, buffer_height, shown.bits(), shown.bytesPerLine(), rect.left(),
                         rect.top(), rect.right() + 1, rect.bottom() + 1);
  return rect;
}

void surface_present(const int32_t *ltrb, int count, int one_by_one) {
  if (!pixels || count <= 0)
    return;
  // The device paints straight into the buffer memory, so nothing is pending here.
  QRegion all;
  presenting = true;
  for (int i = 0; i < count; i++) {
    QRect rect = copy_rect(ltrb + 4 * i);
    if (rect.isEmpty())
      continue;
    if (view && serving_paint) {
      // The paint under way shows its own region; the rest must reach the window by a paint of its own.
      QRegion outside = QRegion(rect).subtracted(serving_region);
      if (!outside.isEmpty()) {
        owed += outside;
        view->update(outside);
      }
      continue;
    }
    if (view && one_by_one)
      view->repaint(rect);
    else
      all += rect;
  }
  if (view && !all.isEmpty())
    view->repaint(all);
  presenting = false;
}

void surface_view_attach(QWidget *widget) {
  view = widget;
  owed = QRegion();
}

void surface_view_paint(QPainter &painter, const QRegion &region) {
  owed -= region;
  if (shown.isNull())
    return;
  for (const QRect &rect : region)
    painter.drawImage(rect.topLeft(), shown, rect);
}

void surface_view_serving_paint(const QRegion *region) {
  serving_paint = region != nullptr;
  serving_region = region ? *region : QRegion();
}

bool surface_view_presenting(const QRegion &region) {
  return presenting || (!owed.isEmpty() && region.subtracted(owed).isEmpty());
}

// ---- The device ---------------------------------------------------------------------------------------

static QString text_of(const char *text) {
  QString decoded = QString::fromUtf8(text);
  if (decoded.contains(QChar::ReplacementCharacter))
    return QString::fromLatin1(text);
  return decoded;
}

static QColor colour_of(int32_t rgb) {
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

surface_font *surface_font_create(int char_height, int bold, int italic, int underline, int family,
                                  int charset, const char *face) {
  (void)charset;   // the glyphs come from Unicode text, whatever the language's character set
  surface_font *font = new surface_font;
  if (face && *face)
    font->font.setFamily(QString::fromUtf8(face));
  QFont::StyleHint hint = QFont::AnyStyle;
  switch (family) {
    case 8: hint = QFont::Decorative; break;
    case 16: hint = QFont::TypeWriter; break;
    case 32: hint = QFont::Serif; break;
    case 64: hint = QFont::Cursive; break;
    case 128: hint = QFont::SansSerif; break;
  }
  font->font.setStyleHint(hint);
  if (!(face && *face) && hint == QFont::SansSerif)
    font->font.setFamily(QStringLiteral("DejaVu Sans"));
  font->font.setPixelSize(char_height > 0 ? char_height : 11);
  font->font.setBold(bold != 0);
  font->font.setItalic(italic != 0);
  font->font.setUnderline(underline != 0);
  return font;
}

void surface_font_delete(surface_font *font) {
  delete font;
}

void surface_font_metrics(const surface_font *font, int *height, int *ascent, int *external_leading) {
  QFontMetrics metrics(font->font);
  *height = metrics.height();
  *ascent = metrics.ascent();
  *external_leading = metrics.leading() > 0 ? metrics.leading() : 0;
}

static int text_flags(int wrap_width, int align) {
  int flags = Qt::TextShowMnemonic | Qt::AlignTop;
  if (wrap_width <= 0)
    return flags | Qt::AlignLeft;
  flags |= Qt::TextWordWrap;
  return flags | (align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft);
}

static QRect text_box(int x, int y, int wrap_width) {
  return QRect(x, y, wrap_width > 0 ? wrap_width : 1 << 20, 1 << 20);
}

int surface_text(const surface_font *font, const char *text, int x, int y, int wrap_width, int align,
                 int32_t colour) {
  if (!device || !font || !text || !*text)
    return 0;
  device->save();
  device->setFont(font->font);
  device->setPen(colour_of(colour));
  QRect used;
  device->drawText(text_box(x, y, wrap_width), text_flags(wrap_width, align), text_of(text), &used);
  device->restore();
  return used.height();
}

void surface_text_size(const surface_font *font, const char *text, int wrap_width, int align, int *width,
                       int *height) {
  *width = *height = 0;
  if (!font || !text || !*text)
    return;
  QFontMetrics metrics(font->font);
  QRect used = metrics.boundingRect(text_box(0, 0, wrap_width), text_flags(wrap_width, align), text_of(text));
  *width = used.width();
  *height = used.height();
}

void surface_set_clip(int x, int y, int w, int h) {
  if (!device)
    return;
  if (w <= 0 || h <= 0) {
    device->setClipping(false);
    clip_box = QRect();
  } else {
    device->setClipRect(QRect(x, y, w, h));
    clip_box = QRect(x, y, w, h);
  }
}

void surface_set_pen(int style, int32_t colour) {
  if (!device)
    return;
  pen_solid = colour != -1 && style != 1 && style != 2;
  pen_bgr[0] = (uint8_t)colour, pen_bgr[1] = (uint8_t)(colour >> 8), pen_bgr[2] = (uint8_t)(colour >> 16);
  if (colour == -1) {
    device->setPen(Qt::NoPen);
    return;
  }
  Qt::PenStyle pen_style = style == 1 ? Qt::DashLine : style == 2 ? Qt::DotLine : Qt::SolidLine;
  device->setPen(QPen(colour_of(colour), 0, pen_style, Qt::FlatCap, Qt::MiterJoin));
}

// Strokes sit on pixel centres: there the flip maps row y onto memory row height - 1 - y exactly.
static void stroke_transform(bool on) {
  device->setTransform(QTransform(1, 0, 0, -1, 0, on ? buffer_height - 1 : buffer_height));
}

// A solid horizontal or vertical line straight into the memory: the painter would rasterise it span by
// span (and hand long ones to worker threads), which costs more than the line on every frame.
static bool straight_line(int x0, int y0, int x1, int y1) {
  if (!pen_solid || (x0 != x1 && y0 != y1))
    return false;
  QRect line = QRect(QPoint(qMin(x0, x1), qMin(y0, y1)), QPoint(qMax(x0, x1), qMax(y0, y1)))
                   .intersected(QRect(0, 0, buffer_width, buffer_height));
  if (!clip_box.isNull())
    line = line.intersected(clip_box);
  for (int y = line.top(); y <= line.bottom(); y++) {
    uint8_t *pixel = pixels + (long)(buffer_height - 1 - y) * buffer_row_size + (long)line.left() * 3;
    for (int x = line.left(); x <= line.right(); x++, pixel += 3)
      pixel[0] = pen_bgr[0], pixel[1] = pen_bgr[1], pixel[2] = pen_bgr[2];
  }
  return true;
}

void surface_line(int x0, int y0, int x1, int y1) {
  if (!device)
    return;
  if (straight_line(x0, y0, x1, y1))
    return;
  stroke_transform(true);
  // Both end points belong to the line, whichever way the rasteriser leans.
  device->drawLine(QPoint(x0, y0), QPoint(x1, y1));
  device->drawPoint(QPoint(x0, y0));
  device->drawPoint(QPoint(x1, y1));
  stroke_transform(false);
}
