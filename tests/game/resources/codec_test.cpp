// The game's side of the codec library: exports resolved by name, guarded calls, the missing-library exit.
#include "game/resources/codec.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/library.h"
#include "platform/msgbox.h"

namespace {

// codec_done runs first, then the library name and search folder are reset, so each test,
// including the death test, starts from the defaults.
class Codec : public ::testing::Test {
 protected:
  void TearDown() override {
    codec_done();
    codec_set_library_name(nullptr);
    library_set_search_dir(nullptr);
  }
};

TEST_F(Codec, ResolvesAllFiveExportsAndCallsThrough) {
  // Only the search folder is set here; the library name stays at the default restored by
  // TearDown.
  library_set_search_dir(SUITE_DIST_DIR);
  codec_init();
  ASSERT_EQ(codec_export_count(), 5);

  // Each row is 12 bytes for 3 pixels (9 bytes), so the stride is 12. Byte stride+8 of the
  // reloaded picture is row 1's last byte, 90, and it is found through the loaded image's own
  // stride.
  uint8_t pixels[2][12] = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}, {10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 0, 0}};
  img_view source = {3, 2, IMG_24BIT, &pixels[0][0], 12, nullptr, 0};
  ASSERT_EQ(codec_save_bmp(&source, "picture.bmp"), 1);
  img_view *back = codec_load_image("picture.bmp");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 3);
  EXPECT_EQ(back->h, 2);
  EXPECT_EQ(back->format, IMG_24BIT);
  EXPECT_EQ(back->pixels[back->stride + 8], 90);
  codec_free_image(back);

  ASSERT_EQ(codec_save_jpg(&source, "picture.jpg", 80), 1);
  img_view *jpeg = codec_load_jpg("picture.jpg");
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->w, 3);
  EXPECT_EQ(jpeg->format, IMG_24BIT);
  codec_free_image(jpeg);
  // A BMP given to the JPEG loader yields null.
  EXPECT_EQ(codec_load_jpg("picture.bmp"), nullptr);
}

TEST_F(Codec, WithoutTheLibraryEveryCallFails) {
  // This test never calls codec_init, so no exports are resolved and every call below returns its
  // failure value without writing any file.
  EXPECT_EQ(codec_export_count(), 0);
  uint8_t pixels[3] = {1, 2, 3};
  img_view source = {1, 1, IMG_24BIT, pixels, 3, nullptr, 0};
  EXPECT_EQ(codec_save_bmp(&source, "never.bmp"), 0);
  EXPECT_EQ(codec_save_jpg(&source, "never.jpg", 80), 0);
  EXPECT_EQ(codec_load_jpg("never.jpg"), nullptr);
  EXPECT_EQ(codec_load_image("never.bmp"), nullptr);
  codec_free_image(&source);   // not the library's record: nothing happens
  EXPECT_EQ(std::fopen("never.bmp", "rb"), nullptr);
}

// Prints the box arguments to stderr, where EXPECT_EXIT matches them against its pattern.
int report_box(const char *caption, const char *text, int icon, int buttons) {
  std::fprintf(stderr, "box [%s] [%s] icon %d buttons %d\n", caption, text, icon, buttons);
  return MSGBOX_OK;
}

TEST(CodecDeathTest, MissingLibraryShowsTheBoxAndEndsWithStatus1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // If codec_init ever returned, the child would exit with status 0 and the expectation of status
  // 1 would fail. The brackets in the pattern are escaped because the pattern is a regular
  // expression.
  EXPECT_EXIT(
      {
        msgbox_set_hook(report_box);
        codec_set_library_name("no-such-folder/Pixolan.dll");
        codec_init();
        std::fprintf(stderr, "codec_init returned\n");
        std::exit(0);
      },
      ::testing::ExitedWithCode(1),
      "box \\[Dll missing\\] \\[Pixolan.dll not found\\] icon 0 buttons 0");
}

}  // namespace
