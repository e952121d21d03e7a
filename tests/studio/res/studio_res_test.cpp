// The studio's compiled resources: every number at its exact size, the button sheet's cells, the frame
// skin's cut-away corners, the animated strips and the pictures whose layout the studio relies on.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QString>
#include <QXmlStreamReader>

namespace {

// Resources are addressed by their alias under the ":/studio/" prefix; an alias that is not
// compiled in gives a null QImage, which the tests check before reading pixels.
QImage load(const QString &alias) { return QImage(":/studio/" + alias); }

// The alpha byte is masked off, so a magenta pixel counts whatever its transparency.
bool is_magenta(QRgb c) { return (c & 0xFFFFFF) == 0xFF00FF; }

// Distinct colours inside a rectangle: a picture that has something drawn has many.
int colours(const QImage &img, QRect r) {
  // Alpha is part of each QRgb here, so the same colour at two opacities counts twice. QRect's
  // bottom() and right() are inclusive, so QRect(0, 0, 40, 34) scans exactly 40 x 34 pixels.
  QSet<QRgb> seen;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) seen.insert(img.pixel(x, y));
  return int(seen.size());
}

// Only a's size is used: b supplies just its top-left corner, and the caller must keep both areas
// inside the image.
bool same_pixels(const QImage &img, QRect a, QRect b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (img.pixel(a.x() + x, a.y() + y) != img.pixel(b.x() + x, b.y() + y)) return false;
  return true;
}

TEST(StudioResources, EveryResourceHasItsExactSize) {
  const struct {
    const char *alias;
    int w, h;
    bool opaque;  // stands for a 24-bit bitmap: no alpha channel
  } table[] = {
      {"101.png", 823, 102, true}, {"102.png", 16, 16, false},  {"110.png", 384, 48, true},
      {"113.png", 287, 287, true}, {"128.png", 72, 70, true},   {"130.png", 16, 16, false},
      {"131.png", 16, 16, false},  {"132.png", 16, 16, false},  {"134.png", 320, 240, true},
      {"135.png", 32, 32, false},  {"136.png", 125, 119, true}, {"137.png", 16, 16, true},
      {"139.png", 60, 480, true},  {"140.png", 60, 480, true},  {"153.jpg", 650, 516, true},
      {"156.jpg", 726, 380, true}, {"160.png", 50, 400, true},  {"161.png", 50, 400, true},
      {"162.png", 50, 400, true},  {"icon-16.png", 16, 16, false}, {"icon-22.png", 22, 22, false},
      {"icon-24.png", 24, 24, false}, {"icon-32.png", 32, 32, false}, {"icon-48.png", 48, 48, false},
      {"icon-64.png", 64, 64, false}, {"icon-128.png", 128, 128, false}, {"icon-256.png", 256, 256, false},
  };
  for (const auto &r : table) {
    SCOPED_TRACE(r.alias);
    const QImage img = load(r.alias);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(r.w, r.h));
    // Opaque pictures are checked for a missing alpha channel; the rest, icons with transparency,
    // must instead show more than eight distinct colours.
    if (r.opaque) {
      EXPECT_FALSE(img.hasAlphaChannel());
    } else {
      EXPECT_GT(colours(img, img.rect()), 8) << "an icon with something on it";
    }
  }
}

TEST(StudioResources, ButtonSheetCellsLieInsideAndShowEachState) {
  const QImage sheet = load("101.png");
  ASSERT_EQ(sheet.size(), QSize(823, 102));
  const struct {
    int x, w, h;
  } cells[19] = {{0, 40, 34},   {40, 40, 34},  {80, 40, 34},  {120, 40, 34}, {160, 40, 34}, {200, 40, 34},
                 {240, 46, 34}, {320, 40, 34}, {360, 40, 34}, {400, 32, 32}, {440, 32, 32}, {480, 61, 30},
                 {560, 61, 30}, {640, 40, 34}, {680, 40, 34}, {720, 40, 34}, {760, 21, 21}, {781, 21, 21},
                 {802, 21, 21}};
  for (int i = 0; i < 19; ++i) {
    SCOPED_TRACE(i);
    if (i == 5 || i == 7) continue;  // cells the studio never uses
    const bool dialog = i == 11 || i == 12;  // OK, Cancel: normal and hover at y 0, pressed at y 34
    // Rows are 34 pixels apart: cell 0 is normal at (0, 0, 40, 34), hover at y 34 and pressed at y
    // 68, whose last row 101 still fits the 102-pixel sheet. For OK and Cancel, hover and pressed
    // share y 34.
    const QRect normal(cells[i].x, 0, cells[i].w, cells[i].h), hot = normal.translated(0, 34),
        pressed = normal.translated(0, dialog ? 34 : 68);
    for (QRect r : {normal, hot, pressed}) {
      EXPECT_TRUE(sheet.rect().contains(r)) << r.x() << "," << r.y();
      EXPECT_GT(colours(sheet, r), 20) << "a picture, not an empty cell, at y " << r.y();
    }
    // For the dialog buttons, hover is drawn from the normal row itself, so comparing the two
    // would always find them equal.
    if (!dialog) {
      EXPECT_FALSE(same_pixels(sheet, normal, hot)) << "hover looks like normal";
    }
    EXPECT_FALSE(same_pixels(sheet, normal, pressed)) << "pressed looks like normal";
  }
}

TEST(StudioResources, FrameSkinIsMagentaOnlyInItsFourCornerPieces) {
  const QImage skin = load("128.png");
  ASSERT_EQ(skin.size(), QSize(72, 70));
  // Upper pieces span y 16 to 44 and lower pieces y 45 to 69, and no two rectangles overlap, so
  // each magenta pixel is counted in at most one entry of found.
  const QRect corners[4] = {QRect(0, 16, 20, 29), QRect(28, 16, 44, 29), QRect(0, 45, 25, 25), QRect(47, 45, 25, 25)};
  int found[4] = {};
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 72; ++x) {
      if (!is_magenta(skin.pixel(x, y))) continue;
      bool inside = false;
      for (int k = 0; k < 4; ++k)
        if (corners[k].contains(x, y)) inside = true, found[k]++;
      EXPECT_TRUE(inside) << "magenta at " << x << "," << y;
    }
  // Each piece is cut at its outer corner only: the outermost pixel yes, the minimise and close
  // pictures (which lie inside the right caption piece) never.
  EXPECT_TRUE(is_magenta(skin.pixel(0, 16)));
  EXPECT_TRUE(is_magenta(skin.pixel(71, 16)));
  EXPECT_TRUE(is_magenta(skin.pixel(0, 69)));
  EXPECT_TRUE(is_magenta(skin.pixel(71, 69)));
  // A rounded corner cut from a piece stays small; a count of 40 or more means the magenta reaches
  // well into the piece.
  for (int k = 0; k < 4; ++k) EXPECT_LT(found[k], 40) << "piece " << k << " is cut far beyond a rounded corner";
  // Four 16 x 16 areas: the two lower ones lie in the right caption piece, and the two upper ones
  // lie above y 16, where any magenta already fails the check above.
  for (QRect button : {QRect(29, 23, 16, 16), QRect(47, 23, 16, 16), QRect(29, 0, 16, 16), QRect(47, 0, 16, 16)})
    for (int y = button.top(); y <= button.bottom(); ++y)
      for (int x = button.left(); x <= button.right(); ++x) ASSERT_FALSE(is_magenta(skin.pixel(x, y)));
  // The stretched caption middle repeats cleanly: every column alike.
  for (int y = 16; y < 45; ++y)
    for (int x = 21; x < 28; ++x) EXPECT_EQ(skin.pixel(x, y), skin.pixel(20, y)) << x << "," << y;
  // The bottom corners are painted into the pages' corners: page grey inside.
  EXPECT_EQ(skin.pixel(12, 57) & 0xFFFFFF, 0xF3F3F3u);
  EXPECT_EQ(skin.pixel(59, 57) & 0xFFFFFF, 0xF3F3F3u);
}

TEST(StudioResources, AnimatedStripsLoopThroughDistinctFrames) {
  const struct {
    const char *alias;
    int frame;
  } strips[] = {{"160.png", 50}, {"161.png", 50}, {"162.png", 50}, {"139.png", 60}, {"140.png", 60}};
  for (const auto &s : strips) {
    SCOPED_TRACE(s.alias);
    const QImage img = load(s.alias);
    ASSERT_EQ(img.width(), s.frame);
    ASSERT_EQ(img.height() % s.frame, 0);
    // A frame is square, its side the strip's width, so 160.png at 50 x 400 holds 8 frames.
    const int frames = img.height() / s.frame;
    EXPECT_GE(frames, 6);
    for (int f = 0; f < frames; ++f) {
      // The modulo wraps the last frame onto the first, so the loop is checked too: with 8 frames,
      // frame 7 is compared with frame 0.
      const QRect here(0, f * s.frame, s.frame, s.frame), next(0, ((f + 1) % frames) * s.frame, s.frame, s.frame);
      EXPECT_FALSE(same_pixels(img, here, next)) << "frame " << f << " repeats the next one: no motion";
    }
  }
}

TEST(StudioResources, GridPictureHasSixtyFourCellsAtTheirPitch) {
  const QImage grid = load("113.png");
  ASSERT_EQ(grid.size(), QSize(287, 287));
  // The dialog fills chosen cells at (6 + 35c, 6 + 35r), 30 x 30: each cell is light, the gaps dark.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      // The samples stay inside the picture even for the last cell: c = 7 gives x = 251, so the
      // centre is at 266 and the right gap at 283, below 287.
      const int x = 6 + 35 * c, y = 6 + 35 * r;
      EXPECT_GT(qGray(grid.pixel(x + 15, y + 15)), 170) << c << "," << r;
      EXPECT_LT(qGray(grid.pixel(x + 32, y + 15)), 90) << "gap right of " << c << "," << r;
      EXPECT_LT(qGray(grid.pixel(x + 15, y + 32)), 90) << "gap below " << c << "," << r;
    }
}

TEST(StudioResources, AboutPictureShowsTextInEachLinkArea) {
  const QImage about = load("134.png");
  ASSERT_EQ(about.size(), QSize(320, 240));
  for (QRect link : {QRect(QPoint(95, 155), QPoint(226, 170)), QRect(QPoint(70, 171), QPoint(252, 186)),
                     QRect(QPoint(89, 188), QPoint(231, 202))}) {
    int amber = 0;  // links are drawn in amber
    for (int y = link.top(); y <= link.bottom(); ++y)
      for (int x = link.left(); x <= link.right(); ++x) {
        const QRgb c = about.pixel(x, y);
        // The comparison adds 0 or 1, counting pixels whose red is high, green is medium or higher
        // and blue is low.
        amber += qRed(c) > 200 && qGreen(c) > 140 && qBlue(c) < 140;
      }
    EXPECT_GT(amber, 40) << "link at " << link.x() << "," << link.y();
  }
}

TEST(StudioResources, DesktopIconSvgIsWellFormed) {
  // The desktop icon is read from the source tree, not from the compiled resources, so this test
  // needs the source folder at run time.
  QFile svg(SUITE_SOURCE_DIR "/studio/res/icons/crafton.svg");
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&svg);
  // The first start element is the document's root, so this asserts that the root element is svg.
  ASSERT_TRUE(xml.readNextStartElement());
  EXPECT_EQ(xml.name(), QStringLiteral("svg"));
  EXPECT_EQ(xml.attributes().value("viewBox"), QStringLiteral("0 0 256 256"));
  int paths = 0;
  // Every remaining token is read to the end, so a malformed part anywhere in the file shows up in
  // hasError() after the loop.
  while (!xml.atEnd()) {
    xml.readNext();
    paths += xml.isStartElement() && xml.name() == QStringLiteral("path");
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_GE(paths, 3) << "hills and the piece";
}

}  // namespace
