// Image objects: header layout, views, 8-bit scaling, format conversion, loader choice and the IMG check.
#include "game/resources/img.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/datapack.h"
#include "game/resources/filecache.h"
#include "tests/game/resources/pack_writer.h"

using namespace testpack;

namespace {

// Each test runs on a 24-bit screen and with an empty cache and pack; the global screen is
// restored afterwards so other suites see it unchanged.
class Images : public ::testing::Test {
 protected:
  void SetUp() override {
    io_fatal_set_hook(throwing_hook);
    saved_screen = screen;
    // The screen depth decides what IMG_SCREEN stands for, so in the header cases IMG_SCREEN is
    // stored as IMG_24BIT.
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

TEST_F(Images, NewImageHeaderFollowsTheFileLayout) {
  struct Case {
    int format;             // as requested
    int stored_format;
    int pitch, abits, apitch;
    long total;
  } cases[] = {
      {0x13, 0x13, 9, 36 + 18, 3, 60},
      {IMG_SCREEN, IMG_24BIT, 9, 0, 0, 36 + 18},
      {IMG_REQUEST_8BIT, IMG_8BIT, 3, 0, 0, 36 + 6},
      {IMG_16BIT, IMG_16BIT, 6, 0, 0, 36 + 12},
  };
  // Every image is one block: a 36-byte header, then the colour rows, then the alpha rows if there
  // are any; for 0x13 at 3 x 2 that is pitch 9, colour at 36..53, alpha at 54 with pitch 3, 60
  // bytes in all.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.format);
    img *image = img_new(3, 2, c.format);
    EXPECT_EQ(image->magic, (uint32_t)IMG_MAGIC);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->format, c.stored_format);
    EXPECT_EQ(image->bits, 36);
    EXPECT_EQ(image->pitch, c.pitch);
    EXPECT_EQ(image->abits, c.abits);
    EXPECT_EQ(image->apitch, c.apitch);
    // The block size equals the header plus the planes exactly, so rows carry no padding.
    EXPECT_EQ(io_mem_size(image), c.total);
    int pitch = 0, w = 0, h = 0;
    EXPECT_EQ(img_bits(image, &pitch, &w, &h), (uint8_t *)image + 36);
    EXPECT_EQ(pitch, c.pitch);
    img_size(image, &w, &h);
    // w * 10 + h equal to 32 checks width 3 and height 2 at once.
    EXPECT_EQ(w * 10 + h, 32);
    img_free(image);
  }
}

TEST_F(Images, ViewsStartAtTheirPixel) {
  img *image = img_new(3, 2, 0x13);
  img_view view;
  img_view_of(image, 2, 1, &view);  // the bottom right corner
  EXPECT_EQ(view.w, 1);
  EXPECT_EQ(view.h, 1);
  EXPECT_EQ(view.format, 0x13);
  // Pixel (2, 1): 36 header bytes, plus one row of 9, plus two pixels of 3 bytes.
  EXPECT_EQ(view.pixels, (uint8_t *)image + 36 + 9 + 6);
  EXPECT_EQ(view.stride, 9);
  // The alpha plane starts at 54; one alpha row of 3 plus column 2.
  EXPECT_EQ(view.alpha, (uint8_t *)image + 54 + 3 + 2);
  EXPECT_EQ(view.astride, 3);
  img_free(image);

  image = img_new(4, 4, IMG_8BIT);
  img_view_of(image, 1, 2, &view);
  // A view runs from its pixel to the image's far edges: from (1, 2) in a 4 x 4 image that leaves
  // 3 columns and 2 rows.
  EXPECT_EQ(view.w * 10 + view.h, 32);
  EXPECT_EQ(view.pixels, (uint8_t *)image + 36 + 2 * 4 + 1);
  EXPECT_EQ(view.alpha, nullptr);
  img_free(image);
}

TEST_F(Images, ScreenViewWalksTheBottomUpBuffer) {
  uint8_t rows[4 * 12] = {};  // 3 x 4 pixels at 24 bits: rows of 12 bytes (9 padded to 4)
  screen.width = 3;
  screen.height = 4;
  screen.pitch = -12;
  // With a negative pitch, row y sits at buf - 12 * y, so the top row is the last one in memory.
  screen.buf = rows + 3 * 12;  // the top row is the last one in memory
  img_view view;
  img_screen_view(1, 2, &view);
  EXPECT_EQ(view.w, 2);
  EXPECT_EQ(view.h, 2);
  EXPECT_EQ(view.format, 3);
  // Pixel (1, 2) is at buf + 2 * (-12) + 3, which is rows + 36 - 24 + 3 = rows + 15.
  EXPECT_EQ(view.pixels, rows + 12 + 3);
  EXPECT_EQ(view.stride, -12);
  EXPECT_EQ(view.alpha, nullptr);
  screen.buf = nullptr;  // between frames there is no buffer, and a view has no pixels
  img_screen_view(0, 0, &view);
  EXPECT_EQ(view.pixels, nullptr);
}

TEST_F(Images, Scale8TruncatesAndLeavesOtherFormatsAlone) {
  img *grey = img_new(2, 1, IMG_8BIT);
  uint8_t *bits = img_bits(grey, nullptr, nullptr, nullptr);
  bits[0] = 255;
  bits[1] = 101;
  img_scale8(grey, 128);
  EXPECT_EQ(bits[0], 128);
  // Scaling truncates: 101 * 128 / 255 is 50.7, stored as 50.
  EXPECT_EQ(bits[1], 50);  // 101 * 128 / 255 = 50.7
  img_free(grey);

  img *alpha = img_new(1, 1, IMG_8BIT | IMG_ALPHA);
  bits = img_bits(alpha, nullptr, nullptr, nullptr);
  bits[0] = 200;
  // An 8-bit image with an alpha plane is not scaled, even by factor 0.
  img_scale8(alpha, 0);
  EXPECT_EQ(bits[0], 200);
  img_free(alpha);
}

// One pixel converted from `source` bytes into a target pre-filled with 0xAB.
bytes convert_one(int source_format, bytes source, int target_format, int target_w = 1) {
  // The stride equals the source's size, since the source is a single row.
  img_view from = {1, 1, source_format, source.data(), (int32_t)source.size(), nullptr, 0};
  bytes target(4, 0xAB);
  // The target is 4 bytes prefilled with 0xAB, so untouched bytes show exactly how many bytes a
  // conversion wrote.
  img_view to = {target_w, 1, target_format, target.data(), 4, nullptr, 0};
  img_convert(&from, &to);
  return target;
}

TEST_F(Images, ConversionTable) {
  struct Case {
    const char *what;
    int from;
    bytes source;
    int to;
    bytes expected;  // all four target bytes, 0xAB where untouched
  } cases[] = {
      {"24 to 8: red 255 is grey 76", 3, {0, 0, 255}, 1, {76, 0xAB, 0xAB, 0xAB}},
      {"24 to 8: white", 3, {255, 255, 255}, 1, {255, 0xAB, 0xAB, 0xAB}},
      {"24 to 8: blue 255 rounds 29.07", 3, {255, 0, 0}, 1, {29, 0xAB, 0xAB, 0xAB}},
      {"8 to 24: grey", 1, {77}, 3, {77, 77, 77, 0xAB}},
      {"8 to 16: black", 1, {77}, 2, {0, 0, 0xAB, 0xAB}},
      {"16 to 24: red 31, green 1, blue 16", 2, {0x30, 0x7C}, 3, {131, 8, 255, 0xAB}},
      {"16 to 8: zero", 2, {0xFF, 0x7F}, 1, {0, 0xAB, 0xAB, 0xAB}},
      {"24 to 16: black", 3, {1, 2, 3}, 2, {0, 0, 0xAB, 0xAB}},
      {"same depth: copied", 3, {1, 2, 3}, 3, {1, 2, 3, 0xAB}},
      {"alpha source: colour copied", 0x13, {1, 2, 3}, 3, {1, 2, 3, 0xAB}},
      {"alpha target: no converter", 3, {1, 2, 3}, 0x13, {0xAB, 0xAB, 0xAB, 0xAB}},
      {"4-byte target: untouched", 3, {1, 2, 3}, 4, {0xAB, 0xAB, 0xAB, 0xAB}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(convert_one(c.from, c.source, c.to), c.expected);
  }
  // A two-pixel-wide target does not match the one-pixel source, so the conversion writes nothing.
  EXPECT_EQ(convert_one(3, {1, 2, 3}, 3, 2), bytes(4, 0xAB)) << "sizes that differ leave the target untouched";
}

TEST_F(Images, ConversionWalksEachSideByItsOwnStride) {
  uint8_t grey[2 * 5] = {10, 20, 0, 0, 0, 30, 40, 0, 0, 0};  // 2 x 2, stride 5
  uint8_t colour[2 * 8] = {};                                // 2 x 2, stride -8 from the second row
  img_view from = {2, 2, IMG_8BIT, grey, 5, nullptr, 0};
  // The target starts at the second row in memory and steps back by 8 bytes, so the grey's first
  // row lands at colour + 8 and its second row at colour + 0.
  img_view to = {2, 2, IMG_24BIT, colour + 8, -8, nullptr, 0};
  img_convert(&from, &to);
  // The two padding bytes at the end of each target row stay 0, which shows each row is written
  // only up to its width.
  EXPECT_EQ(bytes(colour, colour + 16),
            bytes({30, 30, 30, 40, 40, 40, 0, 0, 10, 10, 10, 20, 20, 20, 0, 0}));
}

TEST_F(Images, LoaderIsChosenByTheLowerCasedExtension) {
  bytes tiny = make_img(1, 1, IMG_24BIT);
  // Every name holds the same tiny image, so the only thing that differs between cases is the
  // loader picked from the name.
  const char *names[] = {"photo.JPG", "photo.jpg", "photo.jpeg", "noext", "pics.jpg/frame", "b.Jpg", "a.img"};
  std::vector<file> files;
  for (const char *name : names) files.push_back({name, tiny});
  write_file("data.pck", make_pack(files));
  dp_open("data.pck");
  struct Case {
    const char *name;
    cache_loader loader;
  } cases[] = {
      {"photo.JPG", img_jpg_loader},  {"photo.jpg", img_jpg_loader},      {"b.Jpg", img_jpg_loader},
      {"photo.jpeg", img_file_loader}, {"noext", img_file_loader},         {"a.img", img_file_loader},
      {"pics.jpg/frame", img_file_loader},  // after the last "." comes "jpg/", not "jpg"
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // cache_loader_of returns the loader the entry was registered with, which shows which loader
    // img_load chose without decoding anything.
    EXPECT_EQ(cache_loader_of(img_load(c.name)), c.loader);
  }
}

TEST_F(Images, PackedImgIsUsedAsItIsStored) {
  bytes stored = make_img(3, 2, 0x13);
  write_file("data.pck", make_pack({{"img/button.img", stored}}));
  dp_open("data.pck");
  int id = img_load("img/button.img");
  int w = 0, h = 0;
  img_get_size(id, &w, &h);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  img *image = img_lock(id);
  // A packed image with an alpha plane is kept byte for byte as stored, even though the screen is
  // 24-bit.
  EXPECT_EQ(bytes((uint8_t *)image, (uint8_t *)image + stored.size()), stored);
  img_view view;
  img_view_of(image, 0, 0, &view);
  // The alpha plane is found at offset 54 of the stored block, as the header says.
  EXPECT_EQ(view.alpha[0], stored[54]);
  img_unlock(id);
}

TEST_F(Images, CheckAcceptsWellFormedHeadersOnly) {
  struct Case {
    const char *what;
    int field;          // 32-bit field index to change, or -1
    uint32_t value;
    long cut;           // bytes taken off the end
    int ok;
  } cases[] = {
      {"as written", -1, 0, 0, 1},
      {"wrong magic is not checked", 0, 0x12345678, 0, 1},
      {"one byte short", -1, 0, 1, 0},
      {"header only", -1, 0, 60 - 36, 0},
      {"width grown", 1, 4, 0, 0},
      {"height grown", 2, 3, 0, 0},
      {"negative width", 1, 0xFFFFFFFF, 0, 0},
      {"huge height", 2, 0x7FFFFFFF, 0, 0},
      {"no colour bytes", 3, 0x10, 0, 0},
      {"alpha format without alpha plane", 6, 0, 0, 0},
      {"alpha plane without alpha format", 3, 3, 0, 0},
      {"colour plane inside the header", 4, 8, 0, 0},
      {"colour plane past the end", 4, 0x7FFFFFF0, 0, 0},
      {"rows shorter than the width", 5, 8, 0, 0},
      {"negative row size", 5, 0xFFFFFFF7, 0, 0},
      {"alpha past the end", 6, 55, 0, 0},
      {"alpha rows too short", 7, 2, 0, 0},
  };
  // 60 bytes: a 36-byte header, 18 colour bytes and 6 alpha bytes.
  bytes good = make_img(3, 2, 0x13);
  ASSERT_EQ(good.size(), 60u);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    bytes block = good;
    // Field index times 4 gives the byte offset in the header: magic, width, height, format,
    // colour offset, pitch, alpha offset and alpha pitch, in that order.
    if (c.field >= 0) set_u32(block, 4 * c.field, c.value);
    block.resize(block.size() - c.cut);
    EXPECT_EQ(img_check(block.data(), (long)block.size()), c.ok);
  }
  // 35 bytes cannot even hold the 36-byte header.
  EXPECT_EQ(img_check(good.data(), 35), 0);
  bytes empty = make_img(0, 0, IMG_8BIT);
  // A 0 x 0 image has no pixel bytes at all and is still accepted.
  EXPECT_EQ(img_check(empty.data(), (long)empty.size()), 1);
}

TEST_F(Images, MalformedPackedImgIsFatalNamingTheFile) {
  bytes bad = make_img(3, 2, IMG_24BIT);
  // Offset 8 is the height field, so the header now claims far more rows than the block holds.
  set_u32(bad, 8, 50);  // claims 50 rows
  write_file("data.pck", make_pack({{"img/bad.img", bad}, {"img/short.img", text("IMG")}}));
  dp_open("data.pck");
  int id = img_load("img/bad.img");
  long before = nfreemem;
  EXPECT_EQ(fatal_text([&] { img_lock(id); }), "img_loader: invalid image (img/bad.img)");
  // nfreemem grows by one: the loaded block that failed the check is freed before the fatal error
  // is raised.
  EXPECT_EQ(nfreemem, before + 1);  // the rejected block is not kept
  EXPECT_FALSE(cache_is_loaded(id));
  int cut = img_load("img/short.img");
  // A 3-byte file is shorter than any header and fails the same check.
  EXPECT_EQ(fatal_text([&] { img_lock(cut); }), "img_loader: invalid image (img/short.img)");
}

}  // namespace
