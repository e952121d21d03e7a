// The home page's two JPEG resources go through the image codec the way the studio loads them: bytes to
// a temporary file, decoded as JPEG, saved as BMP and loaded back, at their exact sizes.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <cstdlib>
#include <string>

#include "game/resources/codec.h"
#include "platform/library.h"

namespace {

class HomeJpeg : public ::testing::Test {
 protected:
  void SetUp() override {
    library_set_search_dir(SUITE_DIST_DIR);
    codec_init();
    ASSERT_EQ(codec_export_count(), 5) << "Pixolan.dll not built into " SUITE_DIST_DIR;
  }
  void TearDown() override {
    codec_done();
    library_set_search_dir(nullptr);
  }
};

TEST_F(HomeJpeg, BothPicturesDecodeThroughTheCodecAtTheirSizes) {
  const struct {
    const char *alias;
    int w, h;
  } pictures[] = {{"153.jpg", 650, 516}, {"156.jpg", 726, 380}};
  for (const auto &pic : pictures) {
    SCOPED_TRACE(pic.alias);
    QFile res(QString(":/studio/") + pic.alias);
    ASSERT_TRUE(res.open(QIODevice::ReadOnly));
    const QByteArray bytes = res.readAll();
    const std::string tmp = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/oks-home.tmp";
    {
      QFile out(QString::fromStdString(tmp));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      ASSERT_EQ(out.write(bytes), bytes.size());
    }
    img_view *jpeg = codec_load_jpg(tmp.c_str());
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->w, pic.w);
    EXPECT_EQ(jpeg->h, pic.h);
    ASSERT_EQ(codec_save_bmp(jpeg, tmp.c_str()), 1);
    codec_free_image(jpeg);
    img_view *bmp = codec_load_image(tmp.c_str());
    ASSERT_NE(bmp, nullptr);
    ASSERT_EQ(bmp->w, pic.w);
    ASSERT_EQ(bmp->h, pic.h);
    ASSERT_EQ(img_colour_bpp(bmp->format), 3);
    // Same picture as Qt's own decoder sees: rows in order, blue-green-red bytes.
    const QImage qt = QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32);
    long total = 0, samples = 0;
    for (int y = 0; y < pic.h; y += 7)
      for (int x = 0; x < pic.w; x += 11) {
        const uint8_t *px = bmp->pixels + long(y) * bmp->stride + x * 3;
        const QRgb q = qt.pixel(x, y);
        total += std::abs(px[0] - qBlue(q)) + std::abs(px[1] - qGreen(q)) + std::abs(px[2] - qRed(q));
        samples += 3;
      }
    EXPECT_LT(double(total) / samples, 4.0);
    codec_free_image(bmp);
    std::remove(tmp.c_str());
  }
}

}  // namespace
