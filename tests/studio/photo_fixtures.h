// Pictures as phones and the web give them, made by the tests: four-colour quadrant pictures, JPEG files
// carrying an EXIF orientation (written with libexif), and PNG, WebP and HEIC files made with Debian's
// encoders (cwebp, heif-enc) from a PNG that Qt writes. No downloaded samples.
#pragma once

#include <libexif/exif-data.h>
#include <unistd.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "studio/projects/codec.h"
#include "studio/projects/picture.h"
#include "studio/projects/project.h"

// The upright picture's corners: top left, top right, bottom left, bottom right (0xRRGGBB).
inline constexpr uint32_t PHOTO_CORNERS[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
enum { PHOTO_RED, PHOTO_GREEN, PHOTO_BLUE, PHOTO_YELLOW };

// A w x h picture in four solid quadrants, coloured top left, top right, bottom left, bottom right.
inline img_view *photo_quadrants(int w, int h, const int corner[4]) {
  img_view *p = pic_new(w, h, IMG_24BIT);
  for (int q = 0; p && q < 4; q++) {
    img_view v = pic_view(p, q % 2 ? w / 2 : 0, q / 2 ? h / 2 : 0);
    v.w = w / 2;
    v.h = h / 2;
    pic_fill(&v, PHOTO_CORNERS[corner[q]]);
  }
  return p;
}

// Which of the four colours a pixel is nearest to, -1 when it is near none of them.
inline int photo_corner_colour(const img_view *p, int x, int y) {
  const uint8_t *px = p->pixels + (long)y * p->stride + (long)x * 3;
  for (int c = 0; c < 4; c++) {
    const uint32_t v = PHOTO_CORNERS[c];
    if (std::abs(px[2] - (int)(v >> 16 & 0xFF)) < 60 && std::abs(px[1] - (int)(v >> 8 & 0xFF)) < 60 &&
        std::abs(px[0] - (int)(v & 0xFF)) < 60)
      return c;
  }
  return -1;
}

// The colours at the picture's corners (2 pixels in) as PHOTO_CORNERS indexes, "-" for none of them.
inline std::string photo_corners_of(const img_view *p) {
  std::string out;
  const int xs[2] = {2, p->w - 3}, ys[2] = {2, p->h - 3};
  for (int q = 0; q < 4; q++) {
    const int c = photo_corner_colour(p, xs[q % 2], ys[q / 2]);
    out += c < 0 ? '-' : (char)('0' + c);
  }
  return out;
}
inline std::string photo_upright_corners() { return "0123"; }

inline std::string photo_read_file(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline bool photo_write_file(const std::string &path, const std::string &bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
  return f.good();
}

// A JPEG file of the picture (quality 95) whose EXIF block says orientation (0: no EXIF block), in
// Motorola or Intel byte order, as a phone writes it: APP1 right after the start of image.
inline bool photo_write_oriented_jpeg(const img_view *p, const std::string &path, int orientation, bool motorola) {
  if (!pic_save_jpg(p, path.c_str(), 95)) return false;
  if (!orientation) return true;
  std::string jpeg = photo_read_file(path);
  ExifData *exif = exif_data_new();
  const ExifByteOrder order = motorola ? EXIF_BYTE_ORDER_MOTOROLA : EXIF_BYTE_ORDER_INTEL;
  exif_data_set_byte_order(exif, order);
  ExifEntry *entry = exif_entry_new();
  exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
  exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
  exif_set_short(entry->data, order, (ExifShort)orientation);
  exif_entry_unref(entry);
  unsigned char *block = nullptr;
  unsigned int size = 0;
  exif_data_save_data(exif, &block, &size);
  exif_data_unref(exif);
  if (!block || size + 2 > 0xFFFF) return false;
  std::string app1 = "\xFF\xE1";
  app1 += (char)((size + 2) >> 8);
  app1 += (char)((size + 2) & 0xFF);
  app1.append(reinterpret_cast<const char *>(block), size);
  std::free(block);
  return photo_write_file(path, jpeg.insert(2, app1));
}

// A PNG with an alpha channel: the quadrants of a w x h picture, its left half opaque, its right half
// fully transparent (so it must come out white), written by Qt.
inline bool photo_write_alpha_png(const std::string &path, int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const uint32_t c = PHOTO_CORNERS[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
      image.setPixel(x, y, x < w / 2 ? (0xFF000000u | c) : 0x00000000u);
    }
  return image.save(QString::fromStdString(path), "PNG");
}

// A plain PNG of the quadrants (the encoders' input), written by Qt; deep: 16 bits per channel (heif-enc
// then writes a 10-bit HEIC, as phones do).
inline bool photo_write_png(const img_view *p, const std::string &path, bool deep = false) {
  QImage image(p->w, p->h, deep ? QImage::Format_RGBX64 : QImage::Format_RGB32);
  for (int y = 0; y < p->h; y++)
    for (int x = 0; x < p->w; x++) {
      const uint8_t *px = p->pixels + (long)y * p->stride + x * 3;
      image.setPixel(x, y, 0xFF000000u | px[2] << 16 | px[1] << 8 | px[0]);
    }
  return image.save(QString::fromStdString(path), "PNG");
}

// Whether a program is on PATH (an encoder missing at test time skips its rows, and says so).
inline bool photo_have(const char *program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs an encoder on the input PNG into output; true when it made the file.
inline bool photo_encode(const std::string &command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Tests with the codec library open, an input folder "in" and a new Jigsaw Puzzle in fresh project folders.
class PhotoFolders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pic_codec_set_library_name(SUITE_DIST_DIR "/Pixolan.dll");
    ASSERT_EQ(pic_codec_open(), 1) << pic_codec_error();
  }
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("photo" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "in");
    ASSERT_EQ(project_folders_init_at((root / "projects").c_str(), (root / "work").c_str()), 1);
    project_new(KIND_JIGSAW);
  }
  void TearDown() override {
    project_folders_done();
    std::filesystem::remove_all(root);
  }
  std::string in(const std::string &name) { return (root / "in" / name).string(); }
  std::filesystem::path root;
};
