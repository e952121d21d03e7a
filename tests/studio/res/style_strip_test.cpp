// The committed piece style strip must be what the shared curve table draws today: a changed curve
// changes the drawing, and this test then asks for the strip to be drawn again with artgen.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "shared/curves_table.h"
#include "tools/artgen/style_strip.h"

namespace {

TEST(StyleStrip, CommittedStripMatchesTheCurveTable) {
  const QImage committed = QImage(":/studio/110.png").convertToFormat(QImage::Format_RGB32);
  const QImage drawn = style_strip::render().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(committed.size(), QSize(384, 48));
  ASSERT_EQ(drawn.size(), committed.size());
  // Antialiasing may round a step differently between builds; an edge that moves does far more.
  int differing = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 384; ++x) {
      const QRgb a = committed.pixel(x, y), b = drawn.pixel(x, y);
      const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      differing += d > 24;
    }
  EXPECT_LE(differing, 8) << "assets/studio/110.png is stale: run build/tools/artgen/artgen . and commit it";
}

TEST(StyleStrip, EachStyleIsItsCurveAndStyleZeroIsStraight) {
  const QRectF square(10, 10, 28, 28);
  // Style 0 is the straight border: the piece is its square.
  EXPECT_EQ(style_strip::piece_outline(0, square).boundingRect(), square);
  for (int curve = 1; curve < CURVE_COUNT; ++curve) {
    SCOPED_TRACE(curve);
    const QRectF box = style_strip::piece_outline(curve, square).boundingRect();
    EXPECT_LT(box.top(), square.top() - 1) << "a knob out of the top edge";
    EXPECT_GE(box.left(), 3) << "stays inside the cell's frame";
    EXPECT_LE(box.right(), 45);
    EXPECT_GE(box.top(), 3);
    EXPECT_LE(box.bottom(), 45);
  }
  // Every style is its own picture.
  const QImage strip = style_strip::render();
  for (int a = 0; a < CURVE_COUNT; ++a)
    for (int b = a + 1; b < CURVE_COUNT; ++b)
      EXPECT_NE(strip.copy(48 * a, 0, 48, 48), strip.copy(48 * b, 0, 48, 48)) << a << " and " << b;
}

}  // namespace
