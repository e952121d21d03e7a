// The game's own resources: the numbers the kernel loads exist with the looks the frame relies on.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QString>

namespace {

const QString kRes = QStringLiteral(SUITE_SOURCE_DIR "/game/res/");

TEST(GameResources, QrcNamesEachFileByItsResourceNumber) {
  QFile qrc(kRes + "game.qrc");
  ASSERT_TRUE(qrc.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(qrc.readAll());
  EXPECT_TRUE(text.contains("prefix=\"/game\""));
  for (const char *line : {"alias=\"110\">icon.png", "alias=\"136\">hand.png", "alias=\"150\">frame_skin.png"})
    EXPECT_TRUE(text.contains(line)) << line;
}

TEST(GameResources, FrameSkinCutsOnlyItsCornersWithMagenta) {
  QImage skin(kRes + "frame_skin.png");
  ASSERT_FALSE(skin.isNull());
  EXPECT_GE(skin.width(), 72);
  EXPECT_GE(skin.height(), 70);
  EXPECT_FALSE(skin.hasAlphaChannel()) << "a 24-bit bitmap";
  const QRgb magenta = qRgb(255, 0, 255);
  auto px = [&](int x, int y) { return skin.pixel(x, y) & 0xFFFFFF; };
  // The outermost corner pixel of each corner shape is cut, its inner neighbours are not.
  EXPECT_EQ(px(0, 16), magenta & 0xFFFFFF);
  EXPECT_EQ(px(71, 16), magenta & 0xFFFFFF);
  EXPECT_EQ(px(0, 69), magenta & 0xFFFFFF);
  EXPECT_EQ(px(71, 69), magenta & 0xFFFFFF);
  // Caption pieces and button looks hold no key colour outside the corners.
  const int rects[][4] = {{20, 16, 8, 29}, {0, 30, 20, 15}, {28, 30, 44, 15}, {29, 23, 16, 16}, {29, 0, 16, 16},
                          {47, 23, 16, 16}, {47, 0, 16, 16}};
  for (auto &r : rects)
    for (int y = r[1]; y < r[1] + r[3]; ++y)
      for (int x = r[0]; x < r[0] + r[2]; ++x) ASSERT_NE(px(x, y), magenta & 0xFFFFFF) << x << "," << y;
  // The stretched middle must repeat cleanly: every column the same.
  for (int y = 16; y < 45; ++y)
    for (int x = 21; x < 28; ++x) EXPECT_EQ(px(x, y), px(20, y)) << x << "," << y;
}

TEST(GameResources, IconAndHandCursor) {
  QImage icon(kRes + "icon.png"), hand(kRes + "hand.png");
  ASSERT_FALSE(icon.isNull());
  ASSERT_FALSE(hand.isNull());
  EXPECT_EQ(icon.size(), QSize(16, 16));
  EXPECT_EQ(hand.size(), QSize(32, 32));
  // The hot spot (6, 2) is on the fingertip: opaque there, clear around the tip.
  EXPECT_GT(qAlpha(hand.pixel(6, 2)), 200);
  EXPECT_EQ(qAlpha(hand.pixel(6, 0)), 0);
  EXPECT_EQ(qAlpha(hand.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(hand.pixel(31, 31)), 0);
}

}  // namespace
