// fontgen: draws characters 32 to 127 of a TrueType face into an 8-bit coverage IMG and its glyph table.
//
//   fontgen FONT.ttf PIXEL_SIZE CELL_HEIGHT ASCENT OUT.img OUT.gly
//
// The image holds three rows of 32 glyphs at y = 0, cell, 2 x cell, each glyph as wide as its
// advance, two empty columns between glyphs so that anti-aliased fringes never touch a neighbour.
// The glyph table has one 6-byte entry per character 32..127: x (int16), y (int16), width (uint8)
// and a zero byte, little-endian; the baseline lies ASCENT pixels below the top of each cell.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/mkimg/imgfile.h"

namespace {

constexpr int kFirst = 32, kLast = 127, kPerRow = 32, kGap = 2;

int fail(const std::string &msg) {
  std::fprintf(stderr, "fontgen: %s\n", msg.c_str());
  return 1;
}

int to_int(const char *s, int lo, int hi, bool &ok) {
  char *end = nullptr;
  long v = std::strtol(s, &end, 10);
  ok = ok && *s && *end == '\0' && v >= lo && v <= hi;
  return int(v);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: fontgen FONT.ttf PIXEL_SIZE CELL_HEIGHT ASCENT OUT.img OUT.gly\n");
    return 2;
  }
  bool ok = true;
  const int pixel_size = to_int(argv[2], 4, 100, ok);
  const int cell = to_int(argv[3], 4, 128, ok);
  const int ascent = to_int(argv[4], 1, 128, ok);
  if (!ok || ascent > cell) return fail("sizes must be numbers with ASCENT <= CELL_HEIGHT");

  // Text rendering needs a GUI application; a build machine has no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  int id = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1]));
  if (id < 0) return fail(std::string("cannot load font ") + argv[1]);
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) return fail(std::string("no font family in ") + argv[1]);

  QFont font(families.first());
  font.setPixelSize(pixel_size);
  font.setBold(true);
  // Grey-scale coverage only (the game tints it with any colour), hinted for crisp stems at 100 %.
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
  font.setHintingPreference(QFont::PreferFullHinting);
  QFontMetrics metrics(font);

  struct Glyph { int x, y, w; };
  std::vector<Glyph> glyphs;
  int width = 0;
  for (int c = kFirst; c <= kLast; ++c) {
    int index = c - kFirst, row = index / kPerRow;
    int x = index % kPerRow == 0 ? 0 : glyphs.back().x + glyphs.back().w + kGap;
    // DEL has no picture; it keeps a blank of a space's width so that every code has an entry.
    int w = metrics.horizontalAdvance(QChar(c == kLast ? ' ' : c));
    if (w > 255) return fail("glyph wider than 255 pixels");
    glyphs.push_back({x, row * cell, w});
    width = std::max(width, x + w);
  }
  const int rows = (kLast - kFirst + kPerRow) / kPerRow;
  const int height = rows * cell;
  if (width > 32767 || height > 32767) return fail("font image too large for 16-bit glyph positions");

  // Each glyph is drawn on its own canvas with room on both sides, then cut to its cell, so the
  // pixels of one glyph never land in another's rectangle.
  QImage atlas(width, height, QImage::Format_Alpha8);
  atlas.fill(0);
  const int pad = pixel_size;
  for (int c = kFirst; c < kLast; ++c) {
    const Glyph &g = glyphs[size_t(c - kFirst)];
    QImage canvas(g.w + 2 * pad, cell + pad, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
      QPainter p(&canvas);
      p.setRenderHint(QPainter::TextAntialiasing, true);
      p.setFont(font);
      p.setPen(Qt::white);
      p.drawText(QPoint(pad, ascent), QString(QChar(c)));
    }
    auto row_ink = [&](int y) {
      int ink = 0;
      for (int x = 0; x < g.w; ++x) ink += qAlpha(canvas.pixel(pad + x, y));
      return ink;
    };
    // A glyph drawn wholly below the cell (the underscore of a face with a shallow cell) is lifted
    // so that its lowest row becomes the cell's last; other glyphs keep the common baseline.
    int inside = 0, lowest = -1;
    for (int y = 0; y < cell + pad; ++y)
      if (int ink = row_ink(y)) {
        if (y < cell) inside += ink;
        lowest = y;
      }
    const int lift = inside == 0 && lowest >= cell ? lowest - (cell - 1) : 0;
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < g.w; ++x)
        atlas.scanLine(g.y + y)[g.x + x] = uchar(qAlpha(canvas.pixel(pad + x, y + lift)));
  }

  imgfile::Rgba rgba;
  rgba.w = width;
  rgba.h = height;
  rgba.px.resize(size_t(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t *d = &rgba.px[(size_t(y) * width + x) * 4];
      d[0] = d[1] = d[2] = 255;
      d[3] = atlas.constScanLine(y)[x];
    }
  if (!imgfile::write_file(argv[5], imgfile::encode(rgba, 1, true))) return fail(std::string("cannot write ") + argv[5]);

  std::vector<uint8_t> table;
  for (const Glyph &g : glyphs) {
    table.push_back(uint8_t(g.x));
    table.push_back(uint8_t(g.x >> 8));
    table.push_back(uint8_t(g.y));
    table.push_back(uint8_t(g.y >> 8));
    table.push_back(uint8_t(g.w));
    table.push_back(0);
  }
  if (!imgfile::write_file(argv[6], table)) return fail(std::string("cannot write ") + argv[6]);
  return 0;
}
