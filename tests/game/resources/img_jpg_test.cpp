// JPEG images: the packed loader with its "okl" temporary file, its two fatal errors, and plain JPEG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/codec.h"
#include "game/resources/datapack.h"
#include "game/resources/filecache.h"
#include "game/resources/img.h"
#include "tests/game/resources/pack_writer.h"

using namespace testpack;
namespace fs = std::filesystem;

namespace {

// A 16 x 8 picture: left half red, right half blue (flat areas survive JPEG nearly unchanged).
bytes make_jpeg(int format) {
  // The low four bits of the format give the bytes per pixel: 1 for the grey picture and 3 for the
  // colour one.
  int bpp = format & 0x0F;
  bytes pixels(16 * 8 * bpp);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 16; x++) {
      uint8_t *p = &pixels[(y * 16 + x) * bpp];
      if (bpp == 1) {
        p[0] = x < 8 ? 40 : 200;
      } else {
        // Byte 0 is blue and byte 2 is red, so the left half is pure red and the right half pure
        // blue.
        p[0] = x < 8 ? 0 : 255;  // blue
        p[1] = 0;
        p[2] = x < 8 ? 255 : 0;  // red
      }
    }
  // Fields in order: width, height, format, pixels, a stride of one full row, and no alpha plane
  // with alpha stride 0.
  img_view view = {16, 8, format, pixels.data(), 16 * bpp, nullptr, 0};
  // Quality 95 keeps the flat halves close to their colours; the file goes to disk first so its
  // bytes can be read back and packed.
  EXPECT_EQ(codec_save_jpg(&view, "made.jpg", 95), 1);
  return read_file("made.jpg");
}

int temp_files_with_prefix(const char *prefix) {
  // The temporary directory comes from TMPDIR, falling back to /tmp when it is unset or empty.
  const char *dir = getenv("TMPDIR");
  int n = 0;
  // rfind with position 0 only matches at the start of the name, so this counts names that begin
  // with the prefix.
  for (const auto &entry : fs::directory_iterator(dir && *dir ? dir : "/tmp"))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) n++;
  return n;
}

// JPEG is lossy, so decoded channels are allowed to drift by up to 6 levels from the value that
// was written.
bool near(int value, int expected) { return abs(value - expected) <= 6; }

class JpegImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The codec is set up once for the whole suite and shut down after its last test, not once per
    // test.
    codec_set_library_name(SUITE_DIST_DIR "/Pixolan.dll");
    codec_init();
  }
  static void TearDownTestSuite() { codec_done(); }
  void SetUp() override {
    io_fatal_set_hook(throwing_hook);
    // screen is global state that img_load reads; it is saved here and restored in TearDown, and
    // forcing 24 bits makes loaded pictures come back as IMG_24BIT.
    saved_screen = screen;
    screen.bpp = 24;
    screen.bytespp = 3;
  }
  void TearDown() override {
    cache_done();
    dp_done();
    screen = saved_screen;
    io_fatal_set_hook(nullptr);
  }
  io_screen saved_screen;
};

TEST_F(JpegImages, PackedJpegBecomesAScreenFormatImageAndLeavesNoTemporaryFile) {
  bytes colour = make_jpeg(IMG_24BIT), grey = make_jpeg(IMG_8BIT);
  write_file("data.pck", make_pack({{"img/background.JPG", colour}, {"img/grey.jpg", grey}}));
  dp_open("data.pck");
  // Counting before the load means that files left over from earlier runs do not matter; only a
  // file left behind by the loader would change the count.
  int before = temp_files_with_prefix("okl");

  int id = img_load("img/background.JPG");
  int w = 0, h = 0;
  img_get_size(id, &w, &h);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 8);
  img *image = img_lock(id);
  EXPECT_EQ(image->format, IMG_24BIT);
  img_view view;
  img_view_of(image, 2, 4, &view);
  // Pixel (2, 4) lies in the left half: blue near 0, green near 0, red near 255.
  EXPECT_TRUE(near(view.pixels[0], 0) && near(view.pixels[1], 0) && near(view.pixels[2], 255));
  img_view_of(image, 13, 4, &view);
  EXPECT_TRUE(near(view.pixels[0], 255) && near(view.pixels[1], 0) && near(view.pixels[2], 0));
  img_unlock(id);

  // A grey JPEG comes back with one byte per pixel and is spread into all three channels.
  int grey_id = img_load("img/grey.jpg");
  image = img_lock(grey_id);
  EXPECT_EQ(image->format, IMG_24BIT);
  img_view_of(image, 13, 1, &view);
  EXPECT_TRUE(near(view.pixels[0], 200));
  // A grey source gives equal channels; 200 is the right half's grey level.
  EXPECT_EQ(view.pixels[0], view.pixels[1]);
  EXPECT_EQ(view.pixels[1], view.pixels[2]);
  img_unlock(grey_id);

  EXPECT_EQ(temp_files_with_prefix("okl"), before);
}

TEST_F(JpegImages, EvictedJpegIsDecodedAgain) {
  write_file("data.pck", make_pack({{"a.jpg", make_jpeg(IMG_24BIT)}}));
  dp_open("data.pck");
  int id = img_load("a.jpg");
  img_lock(id);
  img_unlock(id);
  ASSERT_EQ(cache_evict_one(), 1);
  img *image = img_lock(id);
  EXPECT_EQ(image->width, 16);
  img_unlock(id);
}

TEST_F(JpegImages, LoaderFailuresAreFatalAndCleanUp) {
  bytes jpeg = make_jpeg(IMG_24BIT);
  bytes pack = make_pack({{"img/broken.jpg", text("not a picture at all")}, {"img/cut.jpg", jpeg}});
  // The second entry (12 + 15 bytes after the first) claims more data than the pack holds.
  set_u32(pack, get_u32(pack, 4) + 27 + 8, 1000000);
  write_file("data.pck", pack);
  dp_open("data.pck");
  int before = temp_files_with_prefix("okl");

  int broken = img_load("img/broken.jpg");
  EXPECT_EQ(fatal_text([&] { img_lock(broken); }), "jpg_loader: gformat_load_jpgimg/broken.jpg");
  int cut = img_load("img/cut.jpg");
  // The two entries fail at different steps: the text is rejected by the decoder, and the entry
  // that claims too much data fails while it is copied out of the pack.
  EXPECT_EQ(fatal_text([&] { img_lock(cut); }), "jpg_loader: dp_copy img/cut.jpg");

  EXPECT_EQ(temp_files_with_prefix("okl"), before);
  dp_fopen(dp_get_index("img/broken.jpg", 1));  // no file was left current
  dp_fclose();
}

TEST_F(JpegImages, PlainJpegFile) {
  write_file("photo.jpg", make_jpeg(IMG_24BIT));
  img *image = img_load_jpg_file("photo.jpg");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 16);
  EXPECT_EQ(image->format, IMG_24BIT);
  img_free(image);
  // Unlike the packed loader, the plain file loader returns nullptr for a missing or undecodable
  // file instead of raising a fatal error.
  EXPECT_EQ(img_load_jpg_file("missing.jpg"), nullptr);
  write_file("junk.jpg", text("junk"));
  EXPECT_EQ(img_load_jpg_file("junk.jpg"), nullptr);
}

}  // namespace
