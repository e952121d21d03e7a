// studio_sheet: renders every studio resource, read back from the compiled Qt resources, into one contact
// sheet: each picture at 1x and 2x under its number, the button sheet with its cells labelled, the
// strips frame by frame, and the studio window assembled the way the shell builds it (650 x 545,
// corners cut by the skin's magenta), on the picture page and on the home page.
//
//   studio_sheet REPO_ROOT OUT.png
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "tools/artgen/studio_layout.h"

namespace {

using namespace studio_art;

// Contact-sheet colours: kSheet fills the whole canvas, kLabel is used for headings and cell
// numbers, and kNote is used for item captions and cell uses.
const QColor kSheet(58, 64, 78), kLabel(236, 240, 248), kNote(170, 180, 200);
// kPage is the grey of the studio page and the project list, kDialog fills behind the style strip,
// and kLine draws the page's edge lines.
const QColor kPage(243, 243, 243), kDialog(224, 224, 224), kLine(100, 100, 100);
// Set in main from the first argument before anything is drawn; only the sample picture is read
// from here, everything else comes from the compiled resources.
QString g_root;

// Exits with status 1, which keeps resource and write failures apart from the usage error, which
// returns 2.
[[noreturn]] void die(const QString &msg) {
  std::fprintf(stderr, "studio_sheet: %s\n", qPrintable(msg));
  std::exit(1);
}

// Every picture is looked up under :/studio/, so a resource missing from the build stops the whole
// run. Converting gives every picture the same premultiplied ARGB format as the canvas.
QImage res(const QString &alias) {
  QImage img(":/studio/" + alias);
  if (img.isNull()) die("resource missing: :/studio/" + alias);
  return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A pixel size rather than a point size keeps text metrics independent of the screen's DPI, which
// matters under the offscreen platform.
QFont font(int px, bool bold = false) {
  QFont f("DejaVu Sans");
  f.setPixelSize(px);
  f.setBold(bold);
  return f;
}

// Fast transformation is nearest-neighbour, so each source pixel becomes an exact 2 x 2 block and
// pixel-level detail stays visible.
QImage scaled2(const QImage &img) { return img.scaled(img.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation); }

// Light checks behind pictures with an alpha channel, so their edges show.
void checks(QPainter &p, QRect r) {
  // Tiles are 8 px and are clipped to r, so partial tiles at the edges stay inside. Colour
  // alternates on the parity of the tile's column plus row: the tile 8 px right of the corner
  // gives (1 + 0) % 2 = 1, the darker grey.
  for (int y = r.top(); y < r.bottom(); y += 8)
    for (int x = r.left(); x < r.right(); x += 8)
      p.fillRect(QRect(x, y, 8, 8).intersected(r), ((x - r.left()) / 8 + (y - r.top()) / 8) % 2 ? QColor(200, 200, 206) : QColor(236, 236, 240));
}

// ---------------------------------------------------------------------------------------------
// The studio window, assembled from the pieces as the shell paints it.

struct Studio {
  // Each Studio loads its three pictures anew, and construction aborts through res if any is
  // missing.
  QImage skin = res("128.png"), sheet = res("101.png"), icon = res("102.png");
};

// An image button: the picture centred at the top, the caption (11 px) centred below it.
void image_button(QPainter &p, const Studio &s, int cell, int row, QPoint at, const QString &caption) {
  // cell indexes kSheetCells, and row is the state row's y in the sheet (0, 34 or 68). With a
  // caption the box widens to the caption and the picture is centred: cell 0 is 40 wide, so under
  // a 70 px caption it sits at at.x + 15.
  const Cell &c = kSheetCells[cell];
  QFont f = font(11);
  int w = c.w, h = c.h;
  if (!caption.isEmpty()) {
    w = std::max(w, QFontMetrics(f).horizontalAdvance(caption));
    // The extra 2 px keep the caption off the picture; the caption is bottom-aligned in the box,
    // so it always lands under the picture.
    h += QFontMetrics(f).height() + 2;
  }
  p.drawImage(at + QPoint((w - c.w) / 2, 0), s.sheet, QRect(c.x, row, c.w, c.h));
  if (!caption.isEmpty()) {
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(at.x(), at.y(), w, h), Qt::AlignHCenter | Qt::AlignBottom, caption);
  }
}

// The page background: grey, a line on the left, right and bottom edges, the skin's bottom corners.
void page_background(QPainter &p, const Studio &s, QRect r) {
  // QRect's right() and bottom() are the last pixels inside r, so these lines cover the outermost
  // columns and the bottom row.
  p.fillRect(r, kPage);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height()), kLine);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), kLine);
  p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kLine);
  // The 25 x 25 corner pieces start 24 rows above bottom(), so their last row lies on the bottom
  // line.
  p.drawImage(QPoint(r.left(), r.bottom() - 24), s.skin, QRect(0, 45, 25, 25));
  p.drawImage(QPoint(r.right() - 24, r.bottom() - 24), s.skin, QRect(47, 45, 25, 25));
}

QImage studio_window(bool home) {
  Studio s;
  // 545 is the 29-row header plus the 516-row page.
  const int W = 650, H = 545;
  QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  // Title bar: a 20-wide left cap, an 8 px slice stretched over W - 64 = 586 columns, and the
  // 44-wide right cap at 606, for 20 + 586 + 44 = 650.
  p.drawImage(QPoint(0, 0), s.skin, QRect(0, 16, 20, 29));
  p.drawImage(QRect(20, 0, W - 64, 29), s.skin, QRect(20, 16, 8, 29));
  p.drawImage(QPoint(W - 44, 0), s.skin, QRect(28, 16, 44, 29));
  // Two 16 x 16 buttons are drawn over the right cap. The second takes its source from row 0 on
  // the home page and row 23 otherwise.
  p.drawImage(QPoint(W - 43, 7), s.skin, QRect(29, 23, 16, 16));
  p.drawImage(QPoint(W - 25, 7), s.skin, QRect(home ? 47 : 47, home ? 0 : 23, 16, 16));  // home: close hovered
  p.setFont(font(12, true));
  p.setPen(Qt::black);
  // Drawing the title in black one pixel down and right, then in white, gives it a drop shadow.
  p.drawText(QRect(36, 1, W - 35, 29), Qt::AlignVCenter, "Orv Fotoplay");
  p.setPen(Qt::white);
  p.drawText(QRect(35, 0, W - 35, 29), Qt::AlignVCenter, "Orv Fotoplay");
  p.drawImage(QPoint(7, 6), s.icon);
  // From here on, y 0 is the first row below the header, so the page code uses page coordinates.
  p.translate(0, 29);  // the header band
  if (home) {
    p.drawImage(0, 0, res("153.jpg"));
    const QImage buttons = res("156.jpg");
    for (int i = 0; i < 5; ++i) {
      const HomeButton &b = kHomeButtons[i];
      // Row 190 of 156 holds the hover pictures.
      const int row = i == 1 ? 190 : 0;  // Tile Shuffle shown hovered
      // The source rectangle is as big as the place on the page: button 2003 copies 159 x 190 from
      // (318, 0).
      p.drawImage(b.on_page.topLeft(), buttons, QRect(b.in_sheet + QPoint(0, row), b.on_page.size()));
    }
  } else {
    // The full 516-row background goes first. The 55-row band with the badge and the buttons is
    // drawn over it, then a second 461-row (516 - 55) background frames the picture page.
    page_background(p, s, QRect(0, 0, W, 516));
    const QImage badge = res("160.png");
    // Only the first 50 x 50 frame of the eight in the badge strip is shown.
    p.drawImage(QPoint(5, 5), badge, QRect(0, 0, 50, 50));
    p.setFont(font(18));
    p.setPen(QColor(185, 185, 185));
    // The title starts 23 px past the badge: 5 + 50 + 23 = 78.
    p.drawText(QRect(5 + 50 + 23, 5, 300, 50), Qt::AlignVCenter, "Jigsaw Puzzle");
    // Cells 13 to 15 are Home, web site and Help; the middle one takes row 34.
    image_button(p, s, 13, 0, QPoint(515, 7), {});
    image_button(p, s, 14, 34, QPoint(565, 7), {});  // hovered
    image_button(p, s, 15, 0, QPoint(609, 7), {});
    p.translate(0, 55);  // picture page
    page_background(p, s, QRect(0, 0, W, 461));
    p.setFont(font(14));
    p.setPen(QColor(153, 0, 0));
    p.drawText(QRect(0, 0, W, 19), Qt::AlignHCenter | Qt::AlignTop,
               "Insert a puzzle image, set puzzle properties and select the puzzle background music.");
    // The sample is optional; without it the picture area stays blank.
    QImage sample(g_root + "/assets/sample/sample.jpg");
    if (!sample.isNull()) {
      // The picture is fitted into a 630 x 372 box at (10, 19) and centred. A 1200 x 800 sample
      // becomes 558 x 372 and lands at x 10 + 36 = 46, y 19.
      QImage fitted = sample.scaled(630, 372, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      QPoint at(10 + (630 - fitted.width()) / 2, 19 + (372 - fitted.height()) / 2);
      p.drawImage(at, fitted);
      p.setPen(QColor(255, 255, 255, 150));
      // Five vertical and three horizontal translucent lines split the picture into 6 x 4 pieces;
      // at width 558 the first vertical line is 93 px in.
      for (int k = 1; k < 6; ++k)
        p.drawLine(at.x() + k * fitted.width() / 6, at.y(), at.x() + k * fitted.width() / 6, at.y() + fitted.height());
      for (int k = 1; k < 4; ++k)
        p.drawLine(at.x(), at.y() + k * fitted.height() / 4, at.x() + fitted.width(), at.y() + k * fitted.height() / 4);
    }
    image_button(p, s, 0, 0, QPoint(164, 401), "Insert Image");
    image_button(p, s, 8, 34, QPoint(288, 401), "Puzzle Settings");  // hovered
    image_button(p, s, 2, 68, QPoint(405, 401), "Set Background Music");  // pressed
    // Cells 9 and 10 (Back and Next) sit 12 px lower than the captioned buttons, near the page's
    // left and right edges.
    image_button(p, s, 9, 0, QPoint(3, 413), {});
    image_button(p, s, 10, 0, QPoint(610, 413), {});
  }
  // The painter is ended first, so the corner cutting below works on the finished picture.
  p.end();
  // The window region: the four corner pieces' magenta pixels are cut away.
  const struct {
    QRect piece;
    QPoint at;
  } corners[4] = {{QRect(0, 16, 20, 29), QPoint(0, 0)},
                  {QRect(28, 16, 44, 29), QPoint(W - 44, 0)},
                  {QRect(0, 45, 25, 25), QPoint(0, H - 25)},
                  {QRect(47, 45, 25, 25), QPoint(W - 25, H - 25)}};
  // Masking with 0xFFFFFF ignores alpha, so only exact magenta skin pixels clear the window pixel.
  // The pieces and positions repeat those drawn above: the bottom-left piece sat at page y 491 +
  // 29 = 520 = H - 25.
  for (const auto &c : corners)
    for (int y = 0; y < c.piece.height(); ++y)
      for (int x = 0; x < c.piece.width(); ++x)
        if ((s.skin.pixel(c.piece.x() + x, c.piece.y() + y) & 0xFFFFFF) == 0xFF00FF)
          img.setPixel(c.at.x() + x, c.at.y() + y, 0);
  return img;
}

// The jigsaw settings dialog's strip as the dialog paints it, style 3 chosen.
QImage style_dialog() {
  // A 12 px margin surrounds the strip.
  const QImage strip = res("110.png");
  QImage img(strip.width() + 24, strip.height() + 24, QImage::Format_ARGB32_Premultiplied);
  img.fill(kDialog);
  QPainter p(&img);
  p.drawImage(12, 12, strip);
  // Frames are 48 px wide, so style 3, the fourth from 0, starts at 12 + 144 = 156.
  const int x0 = 12 + 48 * 3, sy = 12;
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(200, 200, 200), 4));
  // A grey 4 px outline, offset one pixel, is drawn first so the red outline on top seems to cast
  // a shadow.
  p.drawRect(QRect(QPoint(x0 - 1, sy + 1), QPoint(x0 + 47, sy + 49)));
  p.setPen(QPen(QColor(255, 0, 0), 4));
  p.drawRect(QRect(QPoint(x0, sy), QPoint(x0 + 48, sy + 48)));
  return img;
}

// The Tile Shuffle grid dialog's picture with a 5 x 4 grid chosen.
QImage grid_dialog() {
  // Twenty 30 px squares on a 35 px pitch from (6, 6); the last ends at x 6 + 140 + 30 = 176 and y
  // 6 + 105 + 30 = 141.
  QImage img = res("113.png");
  QPainter p(&img);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) p.fillRect(QRect(6 + 35 * c, 6 + 35 * r, 30, 30), QColor(84, 155, 221));
  return img;
}

// The About picture with the OK button placed and the link areas outlined.
QImage about_dialog() {
  // OK (cell 11, 61 x 30, normal row) is centred 5 px above the bottom: (320 - 61) / 2 = 129, y
  // 240 - 5 - 30 = 205.
  QImage img = res("134.png");
  Studio s;
  QPainter p(&img);
  const Cell &ok = kSheetCells[11];
  p.drawImage(QPoint((img.width() - ok.w) / 2, img.height() - 5 - ok.h), s.sheet, QRect(ok.x, 0, ok.w, ok.h));
  p.setPen(QPen(QColor(255, 0, 0, 160), 1, Qt::DotLine));
  // Shrinking by one pixel keeps the one-pixel outline inside each link area, since drawRect spans
  // width + 1 columns.
  for (const Link &l : kAboutLinks) p.drawRect(l.area.adjusted(0, 0, -1, -1));
  return img;
}

// Three project tiles as the project list paints them: background, thumbnail, title, kind icon, glyph.
QImage project_tiles() {
  const QImage tile = res("136.png"), glyph = res("137.png");
  // The kind icons are in game-kind order: 0 jigsaw, 1 tile shuffle, 2 pair match.
  const QImage icons[3] = {res("130.png"), res("132.png"), res("131.png")};  // by game kind
  const char *titles[3] = {"Summer valley", "Balloons over the lake", "Flowers"};
  QImage sample(g_root + "/assets/sample/sample.jpg");
  // Tiles are 125 wide on a 129 pitch with a 4 px margin: 3 * 129 + 4 = 391, and 127 = 119 + 8
  // tall.
  QImage img(3 * 129 + 4, 127, QImage::Format_ARGB32_Premultiplied);
  img.fill(kPage);
  QPainter p(&img);
  for (int i = 0; i < 3; ++i) {
    const QPoint at(4 + i * 129, 4);
    p.drawImage(at, tile);
    if (!sample.isNull()) {
      const QRect crops[3] = {sample.rect(), QRect(100, 60, 420, 300), QRect(300, 520, 600, 240)};
      // Each crop is fitted into 116 x 87 and centred in the 125 x 119 tile.
      const QImage thumb = sample.copy(crops[i]).scaled(116, 87, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      p.drawImage(at + QPoint((125 - thumb.width()) / 2, (119 - thumb.height()) / 2), thumb);
    }
    p.setFont(font(11));
    p.setPen(Qt::black);
    p.drawText(QRect(at.x() + 3, at.y(), 119, 116), Qt::AlignHCenter | Qt::AlignBottom, titles[i]);
    p.drawImage(at + QPoint(6, 6), icons[i]);
    // The glyph sits in the tile's top-right corner, at x 125 - 16 = 109.
    p.drawImage(at + QPoint(125 - 16, 0), glyph);
  }
  return img;
}

// ---------------------------------------------------------------------------------------------
// Layout: items flow left to right in rows; each has a caption above it.

class Flow {
 public:
  // Flow keeps a cursor (x_, y_) and the tallest item height of the current row. Each item
  // advances x_, and newline moves y_ down by that height.
  Flow(QPainter &p, int width) : p_(p), width_(width) {}
  // A heading always closes the current row, adds a 10 px gap and takes 34 rows.
  void heading(const QString &text) {
    newline();
    y_ += 10;
    p_.setFont(font(20, true));
    p_.setPen(kLabel);
    p_.drawText(QRect(margin_, y_, width_ - 2 * margin_, 28), Qt::AlignVCenter, text);
    y_ += 34;
    x_ = margin_;
  }
  // An item is as wide as the larger of its image and its caption plus 4. It wraps when it would
  // pass the right margin, unless it already starts a row, so an oversized item is still placed.
  void item(const QString &caption, const QImage &img, bool alpha_checks = false) {
    QFont f = font(12);
    const int cap_w = QFontMetrics(f).horizontalAdvance(caption) + 4;
    const int w = std::max(img.width(), cap_w), h = img.height() + 20;
    if (x_ + w > width_ - margin_ && x_ > margin_) newline();
    p_.setFont(f);
    p_.setPen(kNote);
    // The caption box reaches 200 px past the item, so a long caption can run over its neighbour's
    // space.
    p_.drawText(QRect(x_, y_, w + 200, 18), Qt::AlignLeft | Qt::AlignVCenter, caption);
    if (alpha_checks) checks(p_, QRect(x_, y_ + 20, img.width(), img.height()));
    p_.drawImage(x_, y_ + 20, img);
    x_ += w + 24;
    row_h_ = std::max(row_h_, h);
  }
  // An item drawn by a callback into a box of the given size.
  void custom(const QString &caption, QSize size, const std::function<void(QPainter &, QPoint)> &draw) {
    // The same wrapping and advancing as item, but the callback draws its own content into the
    // reserved size.
    if (x_ + size.width() > width_ - margin_ && x_ > margin_) newline();
    p_.setFont(font(12));
    p_.setPen(kNote);
    p_.drawText(QRect(x_, y_, size.width() + 200, 18), Qt::AlignLeft | Qt::AlignVCenter, caption);
    draw(p_, QPoint(x_, y_ + 20));
    x_ += size.width() + 24;
    row_h_ = std::max(row_h_, size.height() + 20);
  }
  void newline() {
    // An empty row adds no height, so repeated newlines don't stack gaps.
    if (row_h_ > 0) y_ += row_h_ + 18;
    x_ = margin_;
    row_h_ = 0;
  }
  // main crops the canvas to this.
  int bottom() const { return y_ + row_h_ + margin_; }

 private:
  QPainter &p_;
  // x_ starts at the margin, so the first item begins a row.
  int width_, margin_ = 24, x_ = 24, y_ = 16, row_h_ = 0;
};

// The button sheet at 2x with every cell outlined and numbered.
void labelled_sheet(QPainter &p, QPoint at) {
  // At 2x the sheet is 1646 x 204. Each cell is outlined in all three state rows, and its number
  // and use are written beneath.
  const QImage sheet = scaled2(res("101.png"));
  p.drawImage(at, sheet);
  p.setFont(font(11, true));
  for (int i = 0; i < 19; ++i) {
    const Cell &c = kSheetCells[i];
    for (int row : {0, 34, 68}) {
      p.setPen(QPen(QColor(255, 60, 60, 200), 1));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(at + QPoint(c.x * 2, row * 2), QSize(c.w * 2 - 1, c.h * 2 - 1)));
    }
    p.setPen(kLabel);
    p.drawText(QRect(at.x() + c.x * 2, at.y() + 204 + 2, c.w * 2, 16), Qt::AlignHCenter, QString::number(i));
    p.setFont(font(10));
    p.setPen(kNote);
    // The use label gets 6 px of extra width on each side for names a little wider than narrow
    // cells.
    p.drawText(QRect(at.x() + c.x * 2 - 6, at.y() + 204 + 18, c.w * 2 + 12, 16), Qt::AlignHCenter, c.use);
    p.setFont(font(11, true));
  }
  p.setPen(kNote);
  p.setFont(font(11));
  // Each state row is 34 source rows, so 68 at 2x; its source y is printed to the left.
  for (int row = 0; row < 3; ++row)
    p.drawText(QRect(at.x() - 20, at.y() + row * 68, 18, 68), Qt::AlignVCenter | Qt::AlignRight, QString::number(row * 34));
}

// A strip laid out frame by frame, left to right, with frame numbers.
QImage frames(const QImage &strip, int frame, int scale) {
  // The frame count comes from the strip height: 400 / 50 = 8 badge frames. Frames are laid side
  // by side with 6 px gaps, so the 2x badge row is (100 + 6) * 8 = 848 wide.
  const int n = strip.height() / frame, s = frame * scale;
  QImage img((s + 6) * n, s, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  for (int i = 0; i < n; ++i)
    p.drawImage(QRect(i * (s + 6), 0, s, s), strip, QRect(0, i * frame, frame, frame));
  return img;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: studio_sheet REPO_ROOT OUT.png\n");
    return 2;
  }
  // The offscreen platform lets the tool run without a display; it must be set before
  // QGuiApplication is created, and a value already present is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  g_root = QString::fromLocal8Bit(argv[1]);
  const int W = 1960;
  // A tall canvas is drawn first and cropped to the flow's height at the end.
  QImage out(W, 9000, QImage::Format_ARGB32_Premultiplied);
  out.fill(kSheet);
  QPainter p(&out);
  p.setRenderHint(QPainter::TextAntialiasing);
  Flow flow(p, W);

  flow.heading("Studio window, assembled (650 x 545, corners cut): picture page and home page");
  flow.item("picture page: header with badge 160 and buttons 13-15, page 2 with cells 0, 8 (hover), 2 (pressed), 9, 10",
            studio_window(false), true);
  flow.item("home page: 153 with the buttons of 156 (Tile Shuffle hovered), close button hovered", studio_window(true), true);

  flow.heading("101 button sheet, 823 x 102, at 2x with its cells (rows y 0 normal, 34 highlighted, 68 pressed)");
  // 1646 matches the sheet at 2x; 250 leaves room below the 204 rows for numbers and uses.
  flow.custom("", QSize(1646, 250), [](QPainter &q, QPoint at) { labelled_sheet(q, at + QPoint(0, 4)); });
  // The 1x sheet goes on its own row under the labelled one.
  flow.newline();
  flow.item("101 at 1x", res("101.png"));

  flow.heading("Frame skin, home page, dialogs' pictures (1x and 2x)");
  flow.item("128 frame skin 72 x 70", res("128.png"));
  flow.item("128 at 2x", scaled2(res("128.png")));
  flow.item("153 home background 650 x 516", res("153.jpg"));
  flow.item("156 home buttons 726 x 380 (normal y 0, hover y 190)", res("156.jpg"));
  flow.item("153 at 2x", scaled2(res("153.jpg")));
  flow.item("156 at 2x", scaled2(res("156.jpg")));
  flow.item("134 About 320 x 240", res("134.png"));
  flow.item("134 at 2x", scaled2(res("134.png")));
  flow.item("134 in the About box: OK placed, link areas dotted", about_dialog());
  flow.item("110 style strip 384 x 48", res("110.png"));
  flow.item("110 at 2x", scaled2(res("110.png")));
  flow.item("110 in the settings dialog, style 3 chosen", style_dialog());
  flow.item("113 grid 287 x 287", res("113.png"));
  flow.item("113 at 2x", scaled2(res("113.png")));
  flow.item("113 with 5 x 4 chosen", grid_dialog());
  flow.item("136 tile 125 x 119", res("136.png"));
  flow.item("136 at 2x", scaled2(res("136.png")));
  flow.item("136 with 137 and the kind icons 130, 132, 131 in the project list", project_tiles());

  flow.heading("Animated strips, frame by frame (1x, then 2x)");
  const struct {
    const char *alias, *name;
    int frame;
  } strips[] = {{"160.png", "160 badge Jigsaw Puzzle", 50}, {"161.png", "161 badge Tile Shuffle", 50},
                {"162.png", "162 badge Pair Match", 50},    {"139.png", "139 Edit or Make Changes", 60},
                {"140.png", "140 Create A New Puzzle", 60}};
  // All strips at 1x, then all at 2x: badges use 50 px frames, end strips 60 px.
  for (const auto &s : strips) flow.item(QString(s.name) + ", 1x", frames(res(s.alias), s.frame, 1));
  for (const auto &s : strips) flow.item(QString(s.name) + ", 2x", frames(res(s.alias), s.frame, 2));

  flow.heading("Icons and cursor (1x and 2x)");
  for (const char *a : {"102.png", "130.png", "131.png", "132.png", "137.png", "135.png"}) {
    const QImage img = res(a);
    // section drops the extension, so "102.png" is captioned "102".
    flow.item(QString(a).section('.', 0, 0), img, true);
    flow.item(QString(a).section('.', 0, 0) + " 2x", scaled2(img), true);
  }
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    flow.item(QString("icon-%1").arg(size), res(QString("icon-%1.png").arg(size)), true);
  // Closes the last row so its height counts in bottom().
  flow.newline();
  p.end();
  // The canvas is filled opaquely, so dropping alpha loses nothing.
  const QImage cropped = out.copy(0, 0, W, flow.bottom()).convertToFormat(QImage::Format_RGB32);
  // Qt picks the file format from the output name's suffix.
  if (!cropped.save(QString::fromLocal8Bit(argv[2]))) die(QString("cannot write ") + argv[2]);
  std::printf("studio_sheet: wrote %s (%d x %d)\n", argv[2], cropped.width(), cropped.height());
  return 0;
}
