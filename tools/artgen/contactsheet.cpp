// contactsheet: renders everything in a built data pack (and the game's own resources) into one PNG,
// drawn the way the game draws it: bevel styles and caption strips by the skin rules, bitmap text
// through the glyph tables, the backdrop recoloured and shaded, mock windows of the play room.
//
//   contactsheet DATA.PCK REPO_ROOT OUT.png
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QSettings>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/mkimg/imgfile.h"

namespace {

[[noreturn]] void die(const std::string &msg) {
  std::fprintf(stderr, "contactsheet: %s\n", msg.c_str());
  std::exit(1);
}

// Reads the whole pack into memory and maps each entry name to a copy of its bytes. The header
// needs at least 16 bytes: the magic at 0, the table offset at 4 and the entry count at 12. Each
// table record holds its own length, the data offset and the data size, then a name from byte 12
// to the record's end. If two records share a name, the later one replaces the earlier.
std::map<std::string, QByteArray> read_pack(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) die("cannot open " + path.toStdString());
  QByteArray all = f.readAll();
  // Every header and table read goes through this bounds check, so a short or cut-off file stops
  // with "pack truncated" instead of reading past the buffer.
  auto u32 = [&](qsizetype at) {
    if (at < 0 || at + 4 > all.size()) die("pack truncated");
    return imgfile::get32(reinterpret_cast<const uint8_t *>(all.constData() + at));
  };
  if (all.size() < 16 || std::memcmp(all.constData(), "PCK2", 4) != 0) die("not a PCK2 pack");
  uint32_t table = u32(4), count = u32(12);
  std::map<std::string, QByteArray> files;
  qsizetype at = table;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t len = u32(at), off = u32(at + 4), size = u32(at + 8);
    // A length under 13 would leave no byte for the name after the 12 fixed bytes. The offset plus
    // size is summed at qsizetype width, so a huge size fails the check instead of wrapping back
    // under the file size.
    if (len < 13 || at + len > all.size() || qsizetype(off) + size > all.size()) die("bad pack entry");
    // strnlen stops at the record end, so a name with no terminating NUL still ends inside its own
    // record.
    std::string name(all.constData() + at + 12, strnlen(all.constData() + at + 12, len - 12));
    files[name] = all.mid(off, size);
    at += len;
  }
  return files;
}

// imgfile rows are packed at exactly w*4 bytes. They are copied one scanline at a time into the
// QImage, then converted to premultiplied ARGB, the format every later drawImage call draws from.
QImage to_qimage(const imgfile::Rgba &r) {
  QImage img(r.w, r.h, QImage::Format_RGBA8888);
  for (int y = 0; y < r.h; ++y) std::memcpy(img.scanLine(y), &r.px[size_t(y) * r.w * 4], size_t(r.w) * 4);
  return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// main fills this once, before any call to entry(), load_img(), load_font() or read_skin().
std::map<std::string, QByteArray> g_pack;

// Returns a copy of the named entry's bytes. A missing name is fatal, so callers never receive an
// empty result.
QByteArray entry(const std::string &name) {
  auto it = g_pack.find(name);
  if (it == g_pack.end()) die("pack has no " + name);
  return it->second;
}

QImage load_img(const std::string &name) {
  QByteArray b = entry(name);
  imgfile::Rgba r;
  if (!imgfile::decode(std::vector<uint8_t>(b.begin(), b.end()), r)) die("bad IMG " + name);
  return to_qimage(r);
}

// All drawing helpers below paint through g_p, so it must point at a live painter before any of
// them runs. main points it at a second painter for the font sample and then restores it.
QImage g_active, g_inactive;
QPainter *g_p = nullptr;

// --- skin rules -------------------------------------------------------------------------------

const int kBevel[35][4] = {
    {0, 18, 12, 12}, {12, 18, 12, 12}, {24, 18, 12, 12}, {36, 18, 12, 12}, {48, 18, 12, 12}, {0, 30, 12, 6},
    {12, 30, 12, 6}, {24, 30, 12, 6},  {36, 30, 12, 6},  {48, 30, 12, 6},  {0, 36, 12, 4},   {12, 36, 12, 4},
    {24, 36, 12, 4}, {36, 36, 12, 4},  {48, 36, 12, 4},  {0, 40, 12, 6},   {12, 40, 12, 6},  {24, 40, 12, 6},
    {36, 40, 12, 6}, {48, 40, 12, 6},  {0, 46, 12, 12},  {12, 46, 12, 12}, {24, 46, 12, 12}, {36, 46, 12, 12},
    {48, 46, 12, 12}, {0, 0, 12, 18},  {12, 0, 12, 18},  {24, 0, 12, 18},  {36, 0, 12, 18},  {48, 0, 12, 18},
    {0, 58, 6, 18},  {12, 58, 12, 18}, {24, 58, 12, 18}, {36, 58, 12, 18}, {48, 58, 12, 18}};

// Each row is {x, y, w, h} of one icon in the active sheet, indexed by icon number. main's grid
// loop walks all 49 rows.
const int kIcon[49][4] = {
    {60, 0, 18, 18},    {60, 18, 18, 18},   {78, 0, 18, 18},    {78, 18, 18, 18},   {60, 58, 18, 18},
    {60, 76, 18, 18},   {78, 58, 18, 18},   {78, 76, 18, 18},   {96, 58, 18, 18},   {96, 76, 18, 18},
    {114, 58, 18, 18},  {114, 76, 18, 18},  {132, 58, 18, 18},  {132, 76, 18, 18},  {150, 58, 18, 18},
    {150, 76, 18, 18},  {168, 58, 18, 18},  {168, 76, 18, 18},  {96, 0, 18, 18},    {96, 18, 18, 18},
    {114, 0, 18, 18},   {114, 18, 18, 18},  {132, 0, 18, 18},   {132, 18, 18, 18},  {0, 112, 24, 24},
    {0, 136, 24, 24},   {84, 112, 24, 24},  {84, 136, 24, 24},  {114, 112, 18, 24}, {114, 136, 18, 24},
    {0, 76, 6, 18},     {24, 112, 12, 24},  {36, 112, 12, 24},  {48, 112, 12, 24},  {60, 112, 12, 24},
    {78, 94, 18, 18},   {60, 94, 18, 18},   {0, 160, 48, 48},   {48, 160, 48, 48},  {96, 160, 48, 48},
    {132, 112, 32, 32}, {0, 208, 32, 32},   {0, 240, 32, 32},   {32, 208, 32, 32},  {32, 240, 32, 32},
    {64, 208, 32, 32},  {64, 240, 32, 32},  {150, 0, 20, 20},   {150, 20, 20, 20}};

// Copies one kBevel rectangle from the sheet at its natural size, with its top-left corner at (x,
// y).
void piece(const QImage &sheet, int n, int x, int y) {
  g_p->drawImage(QPoint(x, y), sheet, QRect(kBevel[n][0], kBevel[n][1], kBevel[n][2], kBevel[n][3]));
}

// Repeats piece n over the half-open box [x0,x1)×[y0,y1) and clips the last column and row. For
// example, a 12-wide piece tiled from 0 to 30 is drawn at 0, 12 and 24, with widths 12, 12 and 6.
void tile(const QImage &sheet, int n, int x0, int y0, int x1, int y1) {
  const int w = kBevel[n][2], h = kBevel[n][3];
  for (int y = y0; y < y1; y += h)
    for (int x = x0; x < x1; x += w)
      g_p->drawImage(QPoint(x, y), sheet, QRect(kBevel[n][0], kBevel[n][1], std::min(w, x1 - x), std::min(h, y1 - y)));
}

// Each corner piece depends on which of its two sides are flat. For the top-left corner, flat left
// alone gives 3, flat top alone gives 5, both give 8 and neither gives 0. For s=24 (flat top and
// bottom), the corners are 5, 7, 18 and 17, each 12×6. The top and bottom edges then use pieces 6
// and 16, the sides 10 and 14, and the inside 11.
void bevel(int s, int x, int y, int w, int h) {
  const QImage &sheet = (s & 1) ? g_inactive : g_active;
  // A plain fill tiles piece 11 over the whole box and draws no corners or edges.
  if (s & 0x20) {
    tile(sheet, 11, x, y, x + w, y + h);
    return;
  }
  int tl = (s & 2) && !(s & 8) ? 3 : (s & 8) && !(s & 2) ? 5 : (s & 8) ? 8 : 0;
  int tr = (s & 4) && !(s & 8) ? 2 : (s & 8) && !(s & 4) ? 9 : (s & 8) ? 7 : 4;
  int bl = (s & 2) && !(s & 0x10) ? 23 : (s & 0x10) && !(s & 2) ? 15 : (s & 0x10) ? 18 : 20;
  int br = (s & 4) && !(s & 0x10) ? 22 : (s & 0x10) && !(s & 4) ? 19 : (s & 0x10) ? 17 : 24;
  const int trw = kBevel[tr][2], blh = kBevel[bl][3];
  piece(sheet, tl, x, y);
  piece(sheet, tr, x + w - trw, y);
  piece(sheet, bl, x, y + h - blh);
  piece(sheet, br, x + w - trw, y + h - blh);
  // The bottom-right corner takes its width from the top-right corner and its height from the
  // bottom-left corner. The inner box lies between the corners' inner edges.
  int left = x + kBevel[tl][2], right = x + w - trw, top = y + kBevel[tl][3], bottom = y + h - blh;
  // If the box is no wider than its two corners, the edges are skipped and the corners simply
  // overlap.
  if (left < right) {
    int t = (s & 8) ? 6 : 1, b = (s & 0x10) ? 16 : 21;
    tile(sheet, t, left, y, right, y + kBevel[t][3]);
    tile(sheet, b, left, bottom, right, bottom + kBevel[b][3]);
  }
  if (top < bottom) {
    int l = (s & 2) ? 13 : 10, r = (s & 4) ? 12 : 14;
    tile(sheet, l, x, top, x + kBevel[l][2], bottom);
    tile(sheet, r, right, top, right + kBevel[r][2], bottom);
  }
  // With 0x40 set the interior is left undrawn, so whatever was painted beneath, such as the
  // backdrop, shows through.
  if (!(s & 0x40) && left < right && top < bottom) tile(sheet, 11, left, top, right, bottom);
}

// Icons always come from the active sheet at 1x, whatever the bevel style around them.
void icon(int i, int x, int y) {
  g_p->drawImage(QPoint(x, y), g_active, QRect(kIcon[i][0], kIcon[i][1], kIcon[i][2], kIcon[i][3]));
}

// Draws an 18-high title strip from the inactive sheet: a 12-px left end, a 12-px piece chosen by
// m, and a tiled middle that ends at e. Collapse reserves 60 px on the right, hide alone 42,
// neither 24. For w=200 with neither, the end cap sits at 176 and piece 29 at 188, reaching 200.
// With both, the collapse icon sits at 164 and the hide icon at 182 closes the strip.
void caption(int x, int y, int w, bool m, bool c, bool h) {
  const QImage &s = g_inactive;
  piece(s, 25, x, y);
  piece(s, m ? 26 : 31, x + 12, y);
  int e = c ? x + w - 60 : h ? x + w - 42 : x + w - 24;
  tile(s, m ? 27 : 32, x + 24, y, e, y + 18);
  piece(s, m ? 28 : 33, e, y);
  e += 12;
  if (c || h) {
    piece(s, 34, e, y);
    e += 12;
    if (c) {
      icon(20, e, y);  // the collapse button lies here
      e += 18;
    }
    if (h) {
      icon(22, x + w - 18, y);
      return;
    }
    piece(s, 30, e, y);
    e += 6;
  }
  piece(s, 29, e, y);
}

// --- bitmap fonts -----------------------------------------------------------------------------

struct Font {
  QImage coverage;  // white with alpha = level
  // Source x and y of each glyph in the coverage image and its advance width. The index is the
  // character code minus 32, which covers codes 32 to 127.
  std::vector<int> gx, gy, gw;
  // cell is both the glyph height and the line step for '\n'. spacing is the number of extra
  // pixels added after every glyph.
  int cell, spacing;
};

Font load_font(const std::string &stem, int cell, int spacing) {
  Font f;
  f.cell = cell;
  f.spacing = spacing;
  QByteArray b = entry("img/" + stem + ".img");
  imgfile::Rgba r;
  if (!imgfile::decode(std::vector<uint8_t>(b.begin(), b.end()), r)) die("bad font image");
  // The red channel becomes alpha and the colour is forced to white, turning the font image into a
  // mask that text_pass can tint to any colour.
  for (size_t i = 0; i < r.px.size(); i += 4) {
    r.px[i + 3] = r.px[i];
    r.px[i] = r.px[i + 1] = r.px[i + 2] = 255;
  }
  f.coverage = to_qimage(r);
  QByteArray t = entry("img/" + stem + ".gly");
  // The table needs exactly 96 records of 6 bytes. Bytes 0–1 and 2–3 are little-endian signed x
  // and y, and byte 4 is the width.
  if (t.size() != 96 * 6) die("glyph table of " + stem + " has the wrong size");
  for (int i = 0; i < 96; ++i) {
    const uint8_t *e = reinterpret_cast<const uint8_t *>(t.constData()) + i * 6;
    f.gx.push_back(int16_t(e[0] | e[1] << 8));
    f.gy.push_back(int16_t(e[2] | e[3] << 8));
    f.gw.push_back(e[4]);
  }
  return f;
}

// Counts only codes 32 to 127 and adds the spacing after every glyph, the last one included. With
// f15 (spacing 1), "Hi" measures gw['H']+1+gw['i']+1. A newline adds nothing, so this measures a
// single line.
int text_width(const Font &f, const QString &s) {
  int w = 0;
  for (QChar ch : s)
    if (ch.unicode() >= 32 && ch.unicode() <= 127) w += f.gw[ch.unicode() - 32] + f.spacing;
  return w;
}

// Tints a copy of the whole coverage image on each call: SourceIn keeps each pixel's alpha and
// replaces its colour with the fill. Characters outside 32 to 127 are skipped with no advance.
void text_pass(const Font &f, const QString &s, int x, int y, QColor colour) {
  QImage tinted = f.coverage;
  QPainter tp(&tinted);
  tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
  tp.fillRect(tinted.rect(), colour);
  tp.end();
  int cx = x;
  for (QChar ch : s) {
    if (ch == '\n') {
      y += f.cell;
      cx = x;
      continue;
    }
    if (ch.unicode() < 32 || ch.unicode() > 127) continue;
    int i = ch.unicode() - 32;
    g_p->drawImage(QPoint(cx, y), tinted, QRect(f.gx[i], f.gy[i], f.gw[i], f.cell));
    cx += f.gw[i] + f.spacing;
  }
}

// The shadow is drawn first, one pixel down and right, so the main pass covers it. An invalid
// colour, such as col() returns for an unknown key, draws no shadow.
void text(const Font &f, const QString &s, int x, int y, QColor colour, QColor shadow) {
  if (shadow.isValid()) text_pass(f, s, x + 1, y + 1, shadow);
  text_pass(f, s, x, y, colour);
}

// --- skin colours -----------------------------------------------------------------------------

QMap<QString, QColor> g_colours;
// These are gamma exponents for the backdrop shading, applied at the top and bottom rows. At 1.0 a
// channel stays unchanged, since pow(c, 1) = c.
double g_grad_top = 1.0, g_grad_bottom = 1.0;

// Minimal INI reader: lines starting with ';' are skipped, section names are upper-cased and keys
// keep their case. A COLORS value must be three space-separated integers, or it is ignored.
// Repeated keys overwrite earlier ones, so the check below counts distinct colour keys.
void read_skin() {
  QByteArray ini = entry("skin.ini");
  QString section;
  for (const QByteArray &raw : ini.split('\n')) {
    QString line = QString::fromLatin1(raw).trimmed();
    if (line.isEmpty() || line.startsWith(';')) continue;
    if (line.startsWith('[')) {
      section = line.mid(1, line.indexOf(']') - 1).toUpper();
      continue;
    }
    int eq = line.indexOf('=');
    if (eq < 0) continue;
    QString key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
    if (section == "COLORS") {
      QStringList n = value.split(' ', Qt::SkipEmptyParts);
      if (n.size() == 3) g_colours[key] = QColor(n[0].toInt(), n[1].toInt(), n[2].toInt());
    } else if (section == "BACKGROUND") {
      if (key == "GradientTop") g_grad_top = value.toDouble();
      if (key == "GradientBottom") g_grad_bottom = value.toDouble();
    }
  }
  if (g_colours.size() != 36) die("skin.ini does not define 36 colours");
}

// An unknown key yields a default-constructed, invalid QColor, not black.
QColor col(const char *key) { return g_colours.value(key); }

// --- backdrop recolouring (hue 225, lightness -29, saturation 74) and shading ------------------

double hue_value(double p, double q, double a) {
  // This is the usual HSL-to-RGB channel helper. The angle is wrapped into [0,360) once, which is
  // enough for hue ±120 with hue in range. The value ramps from p to q over 0–60, holds q to 180,
  // ramps back over 180–240 and is p after that.
  if (a < 0) a += 360;
  if (a >= 360) a -= 360;
  if (a < 60) return p + (q - p) * a / 60;
  if (a < 180) return q;
  if (a < 240) return p + (q - p) * (240 - a) / 60;
  return p;
}

// Keeps only each pixel's luma (0.299/0.587/0.114), shifts it by b percent and rebuilds it as HSL
// with a fixed hue and s% saturation. With b=-29 and s=74, t=-37, so Y=200 becomes 200·91/128=142.
// That gives S≈0.737, q≈0.884 and p≈0.230, and hue 225 yields RGB (58,100,225). The alpha channel
// is dropped.
QImage recolour(const QImage &src, int hue, int b, int s) {
  QImage out = src.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    QRgb *row = reinterpret_cast<QRgb *>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      int Y = int(0.587 * qGreen(row[x]) + 0.299 * qRed(row[x]) + 0.114 * qBlue(row[x]) + 0.5);
      int t = b < 0 ? (b * 128) / 100 : (b * 127) / 100;
      int Yp = t <= 0 ? (Y * (t + 128)) / 128 : ((127 - t) * Y + t * 255) / 127;
      float S = float((s * 255 / 100)) / 255.0f, L = float(Yp) / 255.0f;
      float q = L > 0.5f ? L + S - L * S : L * (1 + S), p = 2 * L - q;
      row[x] = qRgb(int(255 * hue_value(p, q, hue + 120)), int(255 * hue_value(p, q, hue)),
                    int(255 * hue_value(p, q, hue - 120)));
    }
  }
  return out;
}

// Repeats the recoloured tile downwards to the requested height, row y taking tile row y mod tile
// height. Each row is then gamma-shaded: the constant is 1/255, and the exponent moves linearly
// from GradientTop at row 0 towards GradientBottom. For example, with exponents 1 and 2 and height
// 660, row 330 uses 1.5, so a channel value of 128 becomes 90.
QImage backdrop_strip(const QImage &tile_src, int height) {
  QImage t = recolour(tile_src, 225, -29, 74);
  QImage strip(t.width(), height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    std::memcpy(strip.scanLine(y), t.constScanLine(y % t.height()), size_t(t.width()) * 4);
    double g = (g_grad_bottom - g_grad_top) / height * y + g_grad_top;
    QRgb *row = reinterpret_cast<QRgb *>(strip.scanLine(y));
    for (int x = 0; x < strip.width(); ++x) {
      auto f = [g](int c) { return int(255 * std::pow(c * 0.00392156862745098, g)); };
      row[x] = qRgb(f(qRed(row[x])), f(qGreen(row[x])), f(qBlue(row[x])));
    }
  }
  return strip;
}

// Tiles the strip only horizontally and clips the last copy to the rect. Vertically it copies
// r.height() rows, so the strip must be at least that tall; main builds each strip to the height
// it fills.
void fill_backdrop(QRect r, const QImage &strip) {
  for (int x = r.left(); x <= r.right(); x += strip.width())
    g_p->drawImage(QPoint(x, r.top()), strip, QRect(0, 0, std::min(strip.width(), r.right() + 1 - x), r.height()));
}

// Here y is the text baseline. The translucent box is the text's bounding rect padded by 3 px at
// the sides and 1 px above and below. This leaves g_p's font and pen changed.
void label(const QString &s, int x, int y, int px = 13) {
  QFont f("DejaVu Sans");
  f.setPixelSize(px);
  f.setBold(true);
  g_p->setFont(f);
  QRect box = QFontMetrics(f).boundingRect(s).translated(x, y).adjusted(-3, -1, 3, 1);
  g_p->fillRect(box, QColor(226, 228, 232, 220));
  g_p->setPen(QColor(40, 40, 48));
  g_p->drawText(QPoint(x, y), s);
}

// Fast (nearest-neighbour) scaling by a whole factor keeps every source pixel a crisp block.
void scaled(const QImage &img, int x, int y, int factor) {
  g_p->drawImage(QPoint(x, y), img.scaled(img.width() * factor, img.height() * factor, Qt::IgnoreAspectRatio,
                                          Qt::FastTransformation));
}

// Draws 8-px squares in two greys, placed under images so their transparent pixels can be seen.
QImage checker(int w, int h) {
  QImage c(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c.setPixel(x, y, ((x / 8 + y / 8) & 1) ? qRgb(150, 156, 166) : qRgb(120, 126, 138));
  return c;
}

}  // namespace

// Exits with 2 on wrong usage; every other failure goes through die and exits with 1.
int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: contactsheet DATA.PCK REPO_ROOT OUT.png\n");
    return 2;
  }
  // Defaults to the offscreen platform so no display is needed; a platform already set in the
  // environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // A QGuiApplication must exist before QFont text can be drawn in label() and the title bar.
  QGuiApplication app(argc, argv);
  // The pack must be loaded first, because every image, font and skin lookup below reads from
  // g_pack.
  g_pack = read_pack(QString::fromLocal8Bit(argv[1]));
  const QString root = QString::fromLocal8Bit(argv[2]);
  g_active = load_img("img/active.img");
  g_inactive = load_img("img/inactive.img");
  read_skin();
  Font f12 = load_font("font12", 14, 0), f15 = load_font("font15", 18, 1);
  QImage sparkle = load_img("img/connected.img"), lbc = load_img("img/lbc.img"), rbc = load_img("img/rbc.img");
  QImage felt;
  QByteArray jpg = entry("img/background.jpg");
  if (!felt.loadFromData(jpg, "JPG")) die("img/background.jpg does not decode");
  // These are read from the repo root, not the pack. A QImage that fails to load is null, so one
  // check covers all four files.
  QImage sample(root + "/assets/sample/sample.jpg"), skin(root + "/game/res/frame_skin.png");
  QImage appicon(root + "/game/res/icon.png"), hand(root + "/game/res/hand.png");
  if (sample.isNull() || skin.isNull() || appicon.isNull() || hand.isNull()) die("game resources or sample missing");

  // The canvas holds three bands: row 1 from y=20, row 2 from 590 and row 3 from 1275.
  QImage sheet(1600, 1900, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(226, 228, 232));
  QPainter p(&sheet);
  g_p = &p;

  // Row 1: the two skin sheets at 2x on a checker, then every icon at 2x with its number.
  label("img/active.img (2x)", 10, 20);
  p.drawImage(QPoint(10, 28), checker(372, 544));
  scaled(g_active, 10, 28, 2);
  label("img/inactive.img (2x)", 400, 20);
  p.drawImage(QPoint(400, 28), checker(372, 544));
  scaled(g_inactive, 400, 28, 2);
  label("skin icons 0-48 (2x)", 800, 20);
  {
    // Icons flow left to right and wrap when the next one would pass x=1580. row_h tracks the
    // tallest icon in the current row, and the extra 22 px leaves room for its number.
    int x = 800, y = 30, row_h = 0;
    for (int i = 0; i < 49; ++i) {
      int w = kIcon[i][2] * 2, h = kIcon[i][3] * 2;
      if (x + w + 10 > 1590) {
        x = 800;
        y += row_h + 22;
        row_h = 0;
      }
      p.drawImage(QPoint(x, y), checker(w, h));
      // The target rect is twice the source size, so drawImage scales the icon 2x.
      p.drawImage(QRect(x, y, w, h), g_active, QRect(kIcon[i][0], kIcon[i][1], kIcon[i][2], kIcon[i][3]));
      label(QString::number(i), x, y + h + 13, 11);
      // The step is at least 22 px, so a narrow icon's two-digit label cannot overlap the next
      // icon.
      x += std::max(w, 22) + 10;
      row_h = std::max(row_h, h);
    }
  }

  // Row 2: bevel styles and caption strips on the backdrop.
  const int top2 = 590;
  // The strip is built exactly as tall as the area it fills, which fill_backdrop requires.
  QImage strip = backdrop_strip(felt, 660);
  fill_backdrop(QRect(10, top2, 1580, 660), strip);
  {
    // Every bevel style 0-127: bit 1 picks the inactive sheet, 2/4/8/0x10 the flat left, right, top
    // and bottom sides, 0x20 a plain fill, 0x40 an empty inside.
    int x = 20, y = top2 + 10;
    // All 128 styles are shown, 16 per row at a 97-px pitch (1552 px per row), in eight rows 40 px
    // apart.
    for (int style = 0; style < 128; ++style) {
      bevel(style, x, y, 88, 34);
      text(f12, QString::number(style), x + 10, y + 10, col("ButtonTextActive"), col("ButtonTextShadow"));
      x += 97;
      if (style % 16 == 15) {
        x = 20;
        y += 40;
      }
    }
    // Caption strips: plain, movable, collapsible, hideable, both; a collapsed strip.
    y += 12;
    struct Cap { bool m, c, h; const char *t; } caps[] = {{false, false, false, "Fixed"}, {true, false, false, "Movable"},
                                                          {true, true, false, "Collapsible"}, {true, false, true, "Hideable"},
                                                          {true, true, true, "Everything"}};
    // Five 200-wide strips at a 214-px pitch end at x=1090, where the narrower collapsed strip
    // goes.
    x = 20;
    for (const Cap &c : caps) {
      caption(x, y, 200, c.m, c.c, c.h);
      text(f12, c.t, x + 24, y + 2, col("WindowTitleText"), col("WindowTitleTextShadow"));
      x += 214;
    }
    caption(x, y, 138, true, true, false);
    text(f12, "Collapsed", x + 24, y + 2, col("WindowTitleText"), col("WindowTitleTextShadow"));
  }
  // Mock play room windows: control panel, picture window, message window, buttons hovered.
  {
    // At py = top2+400 = 990, the windows sit below the bevel grid and the caption row.
    int px = 30, py = top2 + 400;
    const char *names[] = {"Ghost", "Scramble", "Help", "Print", "Wallpaper"};
    int w = 0;
    // The panel is as wide as the widest f15 label plus 15 px, and never narrower than 71.
    for (const char *n : names) w = std::max(w, text_width(f15, n) + 15);
    w = std::max(w, 71);
    caption(px, py, w, true, false, false);
    text(f12, "Controls", px + 24, py + 2, col("WindowTitleText"), col("WindowTitleTextShadow"));
    for (int i = 0; i < 5; ++i) {
      int by = py + 18 + 24 * i;
      // Style 24 (flat top and bottom) lets the buttons stack seamlessly. The last button uses 8,
      // so it gets the ordinary bottom corners (20 and 24) that close the panel.
      bevel(i == 4 ? 8 : 24, px, by, w, 24);
      // Buttons 0 and 2 get the active colour, 1 the hover colour, and 3 and 4 the inactive
      // colour.
      QColor c = i >= 3 ? col("ButtonTextInactive") : i == 1 ? col("ButtonTextHover") : col("ButtonTextActive");
      text(f15, names[i], px + (w - text_width(f15, names[i])) / 2, by + 3, c, col("ButtonTextShadow"));
    }
    // Picture window at zoom 1: 228 x 171 image.
    int wx = px + w + 40, wy = py, iw = 228, ih = 171;
    // The window is 238×217: five pixels of border on each side of the image, plus the caption,
    // the frame and a bottom bar.
    int ww = iw + 10, wh = ih + 46;
    caption(wx, wy, ww, true, true, true);
    text(f12, "Picture", wx + 24, wy + 2, col("WindowTitleText"), col("WindowTitleTextShadow"));
    // Style 89 is 0x40|0x10|8|1: inactive sheet, flat top and bottom, and an empty interior that
    // the picture fills.
    bevel(89, wx, wy + 18, ww, wh - 36);
    // A one-pixel frame in the Bevel_T colour surrounds the image placed at (wx+5, wy+23).
    p.fillRect(QRect(wx + 4, wy + 22, iw + 2, ih + 2), col("Bevel_T"));
    p.drawImage(QRect(wx + 5, wy + 23, iw, ih), sample.scaled(iw, ih, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    bevel(9, wx, wy + wh - 18, ww, 18);
    // Message window 320 x 150 with the two answer buttons.
    int mx = wx + ww + 40, my = py;
    caption(mx, my, 320, true, false, false);
    text(f12, "Demo Puzzle", mx + 24, my + 2, col("WindowTitleText"), col("WindowTitleTextShadow"));
    // Style 25 is the inactive sheet with flat top and bottom; 108 px is what remains of 150 after
    // the caption and the 24-px button bar.
    bevel(25, mx, my + 18, 320, 150 - 42);
    text(f12, "Do you really want to leave this puzzle?\nYour progress will be lost.", mx + 10, my + 23,
         col("MsgBoxText"), col("MsgBoxTextShadow"));
    bevel(9, mx, my + 150 - 24, 320, 24);
    // Two 90-px buttons, the right one ending 24 px short of the window edge: b0 = mx+206 and b1 =
    // mx+116.
    int b0 = mx + 320 - 24 - 90, b1 = b0 - 90;
    bevel(14, b1, my + 126, 90, 24);
    // The 32×32 icons are centred horizontally (90−32 = 58, halved is 29) and start 4 px above the
    // 24-high button, so they overhang it.
    icon(46, b1 + 29, my + 122);
    bevel(14, b0, my + 126, 90, 24);
    icon(43, b0 + 29, my + 122);
    // Sparkle over a piece-like patch, and the corner decorations on a play-room edge.
    int sx = mx + 360, sy = py;
    label("connected.img frames (2x)", sx, sy - 6);
    // Over a strip of the sample picture, as over joined pieces.
    p.drawImage(QRect(sx, sy, 8 * 64, 64), sample, QRect(0, 600, 1024, 128));
    scaled(sparkle, sx, sy, 2);
    label("lbc / rbc (3x) on the play room edge", sx, sy + 100);
    // An 80×40 room patch: backdrop, grey lines on the left, right and bottom edges, and the two
    // corner images anchored in the bottom corners.
    QImage room(80, 40, QImage::Format_ARGB32_Premultiplied);
    {
      QPainter rp(&room);
      rp.drawImage(0, 0, strip.copy(0, 0, 80, 40));
      rp.setPen(QColor(100, 100, 100));
      rp.drawLine(0, 0, 0, 39);
      rp.drawLine(79, 0, 79, 39);
      rp.drawLine(0, 39, 79, 39);
      rp.drawImage(0, 40 - lbc.height(), lbc);
      rp.drawImage(80 - rbc.width(), 40 - rbc.height(), rbc);
    }
    scaled(room, sx, sy + 108, 3);
  }

  // Row 3: fonts, backdrop before/after, frame skin, icon and cursor.
  const int top3 = 1275;
  label("font12 / font15 (1x, then 3x)", 10, top3);
  {
    // The font sample is painted into its own image, so g_p is pointed at tp while text() runs and
    // restored once tp has ended.
    QImage t(620, 110, QImage::Format_ARGB32_Premultiplied);
    t.fill(QColor(30, 42, 70));
    QPainter tp(&t);
    g_p = &tp;
    text(f12, "The quick brown fox jumps over the lazy dog. 0123456789 !?&%", 6, 6, Qt::white, QColor(8, 14, 32));
    text(f15, "Ghost  Scramble  Help  Print  Wallpaper  1:15", 6, 26, col("ButtonTextActive"), col("ButtonTextShadow"));
    text(f15, "Hover colour: CONGRATULATIONS!", 6, 50, col("ButtonTextHover"), col("ButtonTextShadow"));
    text(f12, "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz ()[]{}<>", 6, 76, col("ButtonTextInactive"), col("ButtonTextShadow"));
    tp.end();
    g_p = &p;
    p.drawImage(QPoint(10, top3 + 8), t);
    // The top-left 210×48 of the sample is shown enlarged 3x so individual glyph pixels can be
    // seen.
    scaled(t.copy(0, 0, 210, 48), 10, top3 + 124, 3);
  }
  label("img/background.jpg, as packed and as the game shows it", 660, top3);
  // On the left is the raw JPEG squeezed to 256×256; to its right is the same texture recoloured
  // and shaded across 660 px.
  p.drawImage(QRect(660, top3 + 8, 256, 256), felt);
  fill_backdrop(QRect(930, top3 + 8, 660, 256), backdrop_strip(felt, 256));
  label("frame skin (3x)", 660, top3 + 290);
  scaled(skin.convertToFormat(QImage::Format_ARGB32_Premultiplied), 660, top3 + 298, 3);
  label("title bar", 900, top3 + 290);
  {
    // Main-window caption as the frame draws it: left end, stretched middle, right end, icon, title.
    int w = 480, x = 900, y = top3 + 300;
    // Built from the frame skin: a 20-px left end, an 8-px middle slice stretched from 20 to w−44,
    // and a 44-px right end. All three come from skin rows 16 to 44.
    QImage bar(w, 29, QImage::Format_RGB32);
    QPainter bp(&bar);
    bp.drawImage(QPoint(0, 0), skin, QRect(0, 16, 20, 29));
    bp.drawImage(QRect(20, 0, w - 64, 29), skin, QRect(20, 16, 8, 29));
    bp.drawImage(QPoint(w - 44, 0), skin, QRect(28, 16, 44, 29));
    bp.drawImage(QRect(7, 6, 16, 16), appicon);
    QFont tf("DejaVu Sans");
    tf.setPixelSize(12);
    tf.setBold(true);
    bp.setFont(tf);
    bp.setPen(Qt::black);
    // Black text one pixel right and down, then white on top, gives the title a drop shadow.
    bp.drawText(QRect(36, 1, w, 29), Qt::AlignVCenter, "Demo Puzzle");
    bp.setPen(Qt::white);
    bp.drawText(QRect(35, 0, w, 29), Qt::AlignVCenter, "Demo Puzzle");
    bp.drawImage(QPoint(w - 25, 7), skin, QRect(47, 0, 16, 16));  // close button, hot
    bp.end();
    // Cut the magenta-keyed corners as the window region does.
    QImage cut = bar.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // pixel() returns opaque ARGB, and qRgb also has alpha 255, so only exact opaque magenta
    // pixels become transparent.
    for (int yy = 0; yy < 29; ++yy)
      for (int xx = 0; xx < w; ++xx)
        if (cut.pixel(xx, yy) == qRgb(255, 0, 255)) cut.setPixel(xx, yy, qRgba(0, 0, 0, 0));
    p.drawImage(QPoint(x, y), cut);
    // Both ends of the bar are shown enlarged 2x, so the cut corners and the close button can be
    // inspected.
    scaled(cut.copy(0, 0, 160, 29), x, y + 40, 2);
    scaled(cut.copy(w - 80, 0, 80, 29), x + 330, y + 40, 2);
  }
  label("icon 110 (1x, 4x) and hand cursor 136 (1x, 4x; hot spot marked)", 900, top3 + 420);
  p.drawImage(QPoint(900, top3 + 430), appicon);
  scaled(appicon, 930, top3 + 430, 4);
  p.drawImage(QPoint(1010, top3 + 430), hand);
  scaled(hand, 1060, top3 + 430, 4);
  // A translucent red 4×4 square covers pixel (6,2) of the 4x cursor, the spot the label calls the
  // hot spot.
  p.fillRect(QRect(1060 + 6 * 4, top3 + 430 + 2 * 4, 4, 4), QColor(255, 0, 0, 160));
  // The painter must end before the image is saved. QImage::save then picks the file format from
  // the output name's suffix.
  p.end();
  if (!sheet.save(QString::fromLocal8Bit(argv[3]))) die(std::string("cannot write ") + argv[3]);
  return 0;
}
