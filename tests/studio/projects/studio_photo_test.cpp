// Pictures from phones and the web: PNG with alpha, WebP and HEIC made here with Debian's encoders, taken
// into a project as JPEG; broken and lying files refused; sizes read without decoding.
#include "studio/projects/photo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "studio/projects/codec.h"
#include "studio/projects/picture.h"
#include "studio/projects/project.h"
#include "tests/studio/photo_fixtures.h"

namespace fs = std::filesystem;

namespace {

using Photo = PhotoFolders;

const int QUADRANTS[4] = {PHOTO_RED, PHOTO_GREEN, PHOTO_BLUE, PHOTO_YELLOW};

// The pixel as 0xRRGGBB.
uint32_t colour_at(const img_view *p, int x, int y) {
  const uint8_t *px = p->pixels + (long)y * p->stride + x * 3;
  return (uint32_t)px[2] << 16 | px[1] << 8 | px[0];
}

TEST_F(Photo, EveryFormatIsTakenUprightAndStoredAsJpeg) {
  img_view *quadrants = photo_quadrants(128, 64, QUADRANTS);
  ASSERT_TRUE(photo_write_png(quadrants, in("plain.png")));
  ASSERT_TRUE(photo_write_png(quadrants, in("deep.png"), true));
  pic_free(quadrants);
  ASSERT_TRUE(photo_write_alpha_png(in("alpha.png"), 128, 64));
  // name, how it is made (empty: made above), program needed, whether its right half is transparent.
  const struct {
    const char *name, *command, *program;
    bool alpha;
  } rows[] = {
      {"plain.png", "", nullptr, false},
      {"alpha.png", "", nullptr, true},
      {"photo.webp", "cwebp -q 95 IN/plain.png -o OUT", "cwebp", false},
      {"lossless.webp", "cwebp -lossless IN/plain.png -o OUT", "cwebp", false},
      {"alpha.webp", "cwebp -lossless IN/alpha.png -o OUT", "cwebp", true},
      {"photo.heic", "heif-enc -q 90 IN/plain.png -o OUT", "heif-enc", false},
      {"alpha.heic", "heif-enc -q 90 IN/alpha.png -o OUT", "heif-enc", true},
      {"deep.heic", "heif-enc -q 90 IN/deep.png -o OUT", "heif-enc", false},   // 10 bits per channel
      {"deep.png", "", nullptr, false},
  };
  int made = 0;
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    if (row.program && !photo_have(row.program)) {
      std::printf("[ SKIPPED  ] %s: %s is not installed\n", row.name, row.program);
      continue;
    }
    if (*row.command) {
      std::string command = row.command;
      command.replace(command.find("IN"), 2, (root / "in").string());
      command.replace(command.find("OUT"), 3, in(row.name));
      ASSERT_TRUE(photo_encode(command)) << command;
    }
    made++;
    img_view *p = pic_load_file(in(row.name).c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->w, 128);
    EXPECT_EQ(p->h, 64);
    EXPECT_EQ(p->format, IMG_24BIT);
    EXPECT_EQ(photo_corners_of(p), row.alpha ? "0-2-" : "0123");
    if (row.alpha) {   // transparent over white, not black (HEIC codes its alpha plane lossily)
      for (int y : {10, 50}) EXPECT_GE(colour_at(p, 100, y) & 0xF0F0F0, 0xF0F0F0u) << std::hex << colour_at(p, 100, y);
    }
    pic_free(p);
    int w = 0, h = 0;
    EXPECT_TRUE(photo_file_size(in(row.name).c_str(), &w, &h));
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 64);
    // The project keeps a JPEG (quality 90) of what the user sees.
    ASSERT_EQ(project_set_picture(in(row.name).c_str()), 1);
    const std::string stored = photo_read_file((root / "work" / "image.jpg").string());
    EXPECT_EQ(stored.substr(0, 2), "\xFF\xD8");
    img_view *back = pic_load_jpeg_memory(stored.data(), (long)stored.size());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(photo_corners_of(back), row.alpha ? "0-2-" : "0123");
    pic_free(back);
  }
  EXPECT_GE(made, 2);
  // A PNG under a JPEG name is not copied as it is: the games read the stored picture as JPEG.
  fs::copy_file(in("plain.png"), in("screenshot.jpg"));
  ASSERT_EQ(project_set_picture(in("screenshot.jpg").c_str()), 1);
  EXPECT_EQ(photo_read_file((root / "work" / "image.jpg").string()).substr(0, 2), "\xFF\xD8");
}

TEST_F(Photo, BrokenAndLyingFilesAreRefused) {
  const std::string png = in("plain.png");
  img_view *quadrants = photo_quadrants(128, 64, QUADRANTS);
  ASSERT_TRUE(photo_write_png(quadrants, png));
  pic_free(quadrants);
  ASSERT_EQ(project_set_picture(png.c_str()), 1);
  const std::string kept = photo_read_file((root / "work" / "image.jpg").string());

  std::vector<std::pair<std::string, std::string>> bad = {
      {"text.heic", "not a picture at all"},
      {"brand.heic", std::string("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24)},
      {"riff.webp", "RIFF\x04\0\0\0WEBP"},
      // A WebP header that claims 16384 x 16384 pixels in 30 bytes.
      {"huge.webp", std::string("RIFF\x16\0\0\0WEBPVP8X\x0A\0\0\0\0\0\0\0\xFF\x3F\0\xFF\x3F\0", 30)},
  };
  if (photo_have("cwebp") && photo_encode("cwebp -q 90 " + png + " -o " + in("whole.webp"))) {
    const std::string whole = photo_read_file(in("whole.webp"));
    bad.push_back({"cut.webp", whole.substr(0, whole.size() / 2)});
  }
  if (photo_have("heif-enc") && photo_encode("heif-enc -q 90 " + png + " -o " + in("whole.heic"))) {
    const std::string whole = photo_read_file(in("whole.heic"));
    bad.push_back({"cut.heic", whole.substr(0, whole.size() / 2)});
    std::string scrambled = whole;   // the coded picture overwritten, the boxes left whole
    for (size_t i = scrambled.size() / 2; i < scrambled.size(); i += 7) scrambled[i] = (char)(scrambled[i] ^ 0x5A);
    bad.push_back({"scrambled.heic", scrambled});
  }
  for (const auto &[name, bytes] : bad) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(photo_write_file(in(name), bytes));
    const auto start = std::chrono::steady_clock::now();
    img_view *p = pic_load_file(in(name).c_str());
    if (name != "scrambled.heic") {   // a decoder may conceal damage in the picture data
      EXPECT_EQ(p, nullptr);
    }
    pic_free(p);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    if (name == "scrambled.heic") continue;
    // The project keeps its picture, and the page's "cannot be read" message follows from the 0.
    EXPECT_EQ(project_set_picture(in(name).c_str()), 0);
    EXPECT_EQ(photo_read_file((root / "work" / "image.jpg").string()), kept);
  }
}

TEST_F(Photo, LimitsAndOrientationsOfTheDecoders) {
  EXPECT_TRUE(photo_size_allowed(4000, 3000, 3000000));
  EXPECT_FALSE(photo_size_allowed(4000, 3000, 1000));          // more pixels per byte than any real file
  EXPECT_FALSE(photo_size_allowed(40000, 10, 1L << 29));       // a side beyond the limit
  EXPECT_FALSE(photo_size_allowed(20000, 20000, 1L << 29));    // more pixels than the limit
  EXPECT_FALSE(photo_size_allowed(0, 10, 100));
  EXPECT_EQ(photo_decode_webp(nullptr, 0), nullptr);
  EXPECT_EQ(photo_decode_heif(nullptr, 0), nullptr);
  EXPECT_EQ(photo_orientation("\xFF\xD8\xFF\xE1\x00\x02", 6), 1);   // an empty EXIF segment
  EXPECT_EQ(photo_orientation("GIF89a", 6), 1);

  // A tag out of range counts as none; grey pictures turn like colour ones.
  img_view *grey = pic_new(3, 2, IMG_8BIT);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++) grey->pixels[y * grey->stride + x] = (uint8_t)(10 * y + x);
  EXPECT_EQ(photo_upright(grey, 9), grey);
  img_view *turned = photo_upright(grey, 6);   // a quarter clockwise: the bottom-left pixel goes top left
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->w, 2);
  EXPECT_EQ(turned->h, 3);
  EXPECT_EQ(turned->pixels[0], 10);
  EXPECT_EQ(turned->pixels[1], 0);
  EXPECT_EQ(turned->pixels[2 * turned->stride + 1], 2);
  pic_free(turned);
}

TEST_F(Photo, SizesWithoutDecoding) {
  img_view *p = photo_quadrants(96, 48, QUADRANTS);
  ASSERT_EQ(pic_save_bmp(p, in("a.bmp").c_str()), 1);
  ASSERT_TRUE(photo_write_oriented_jpeg(p, in("turned.jpg"), 8, true));
  pic_free(p);
  int w = 0, h = 0;
  EXPECT_TRUE(photo_file_size(in("a.bmp").c_str(), &w, &h));
  EXPECT_EQ(w, 96);
  EXPECT_EQ(h, 48);
  EXPECT_TRUE(photo_file_size(in("turned.jpg").c_str(), &w, &h));
  EXPECT_EQ(w, 48);
  EXPECT_EQ(h, 96);
  ASSERT_TRUE(photo_write_file(in("junk.png"), std::string(64, 'x')));
  EXPECT_FALSE(photo_file_size(in("junk.png").c_str(), &w, &h));
  EXPECT_FALSE(photo_file_size(in("missing.jpg").c_str(), &w, &h));
}

}  // namespace
