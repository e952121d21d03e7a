// The codec library "Pixolan.dll" through its five exports: JPEG, BMP and PNG, good files and bad ones.
#include <dlfcn.h>
#include <sys/stat.h>   // umask: the mode a saved file should get
#include <gtest/gtest.h>
#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codec/pixolan.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// The library handle and its five exports. Every pointer stays null when dlopen fails, and any
// single one is null when its dlsym fails.
struct Pixolan {
  void *library = nullptr;
  pix_load_jpg_fn load_jpg = nullptr;
  pix_load_image_fn load_image = nullptr;
  pix_save_bmp_fn save_bmp = nullptr;
  pix_save_jpg_fn save_jpg = nullptr;
  pix_free_image_fn free_image = nullptr;
};

const Pixolan &pix() {
  // The static local is initialised once, on the first call, so the library is opened at most once
  // for the whole run.
  static Pixolan lib = [] {
    Pixolan l;
    l.library = dlopen(SUITE_DIST_DIR "/" PIX_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
    if (!l.library) return l;
    l.load_jpg = reinterpret_cast<pix_load_jpg_fn>(dlsym(l.library, PIX_EXPORT_LOAD_JPG));
    l.load_image = reinterpret_cast<pix_load_image_fn>(dlsym(l.library, PIX_EXPORT_LOAD_IMAGE));
    l.save_bmp = reinterpret_cast<pix_save_bmp_fn>(dlsym(l.library, PIX_EXPORT_SAVE_BMP));
    l.save_jpg = reinterpret_cast<pix_save_jpg_fn>(dlsym(l.library, PIX_EXPORT_SAVE_JPG));
    l.free_image = reinterpret_cast<pix_free_image_fn>(dlsym(l.library, PIX_EXPORT_FREE_IMAGE));
    return l;
  }();
  return lib;
}

class PixolanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test stops here if the library or any of its exports is missing. dlerror reports the
    // loader's last message.
    ASSERT_NE(pix().library, nullptr) << "build the pixolan target: " << dlerror();
    ASSERT_TRUE(pix().load_jpg && pix().load_image && pix().save_bmp && pix().save_jpg && pix().free_image);
  }
};

// Relative names land in the working directory, and an existing file is overwritten.
void write_file(const std::string &path, const Bytes &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file gives an empty vector, because the failed stream yields an empty iterator
  // range.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A picture with detail in every channel (gradients and a hash), packed B,G,R or grey.
Bytes synthetic(int w, int h, int channels) {
  Bytes out(size_t(w) * h * channels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        // The hash adds 0-22 of noise per sample. The vertical gradient is scaled by c + 1 so that
        // the channels differ from each other, and `& 0xFF` wraps the sum into a byte.
        uint32_t hash = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(c) * 83492791u;
        out[(size_t(y) * w + x) * channels + c] = uint8_t((x * 255 / w + y * (c + 1) * 40 / h + (hash % 23)) & 0xFF);
      }
  return out;
}

Bytes tj_encode(const Bytes &pixels, int w, int h, int pixel_format, int subsampling, int quality) {
  tjhandle handle = tjInitCompress();
  unsigned char *jpeg = nullptr;
  unsigned long size = 0;
  // Pitch 0 means the rows are packed at w times the pixel size, and flags 0 gives TurboJPEG's
  // default encoder.
  EXPECT_EQ(tjCompress2(handle, pixels.data(), w, 0, h, pixel_format, &jpeg, &size, subsampling, quality, 0), 0);
  Bytes out(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(handle);
  return out;
}

// What TurboJPEG itself makes of a JPEG: width, height and packed pixels.
Bytes tj_decode(const Bytes &jpeg, int pixel_format, int *w, int *h) {
  tjhandle handle = tjInitDecompress();
  int subsampling, colourspace;
  EXPECT_EQ(tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), w, h, &subsampling, &colourspace), 0);
  // The buffer is sized from the header's dimensions. This decode is the reference the loaders
  // must match byte for byte.
  Bytes out(size_t(*w) * *h * tjPixelSize[pixel_format]);
  EXPECT_EQ(tjDecompress2(handle, jpeg.data(), jpeg.size(), out.data(), *w, 0, *h, pixel_format, 0), 0);
  tjDestroy(handle);
  return out;
}

// The record's colour plane packed row after row.
Bytes packed(const img_view *v) {
  // Bytes per pixel come from the format's low nibble. Copying w * bpp bytes per row drops any
  // stride padding. ptrdiff_t keeps a negative stride correct.
  int bpp = v->format & 0x0F;
  Bytes out;
  for (int y = 0; y < v->h; ++y) {
    const uint8_t *row = v->pixels + ptrdiff_t(y) * v->stride;
    out.insert(out.end(), row, row + size_t(v->w) * bpp);
  }
  return out;
}

Bytes alpha_plane(const img_view *v) {
  Bytes out;
  for (int y = 0; y < v->h; ++y) {
    const uint8_t *row = v->alpha + ptrdiff_t(y) * v->astride;
    out.insert(out.end(), row, row + v->w);
  }
  return out;
}

// A caller-owned record over `storage`, rows `stride` bytes apart (negative: bottom row first in memory).
img_view caller_record(Bytes &storage, const Bytes &pixels, int w, int h, int format, int stride) {
  int bpp = format & 0x0F;
  int step = stride < 0 ? -stride : stride;
  // Padding bytes are filled with 0xEE, a non-zero value the code under test must not copy into
  // its output.
  storage.assign(size_t(step) * h, 0xEE);
  // With a negative stride the record's origin is the last row in memory. For h = 31 and stride
  // -135, row 0 sits at offset 4050 and row 1 at 3915.
  uint8_t *origin = stride < 0 ? storage.data() + size_t(step) * (h - 1) : storage.data();
  for (int y = 0; y < h; ++y) std::memcpy(origin + ptrdiff_t(y) * stride, &pixels[size_t(y) * w * bpp], size_t(w) * bpp);
  return img_view{w, h, format, origin, stride, nullptr, 0};
}

TEST_F(PixolanTest, JpegDecodesLikeTurboJpegItself) {
  struct Case {
    const char *name;
    int w, h, channels, pixel_format, subsampling, format;
  } cases[] = {
      {"colour 4:2:0", 97, 61, 3, TJPF_BGR, TJSAMP_420, IMG_24BIT},
      {"colour 4:4:4", 33, 17, 3, TJPF_BGR, TJSAMP_444, IMG_24BIT},
      {"grey", 50, 23, 1, TJPF_GRAY, TJSAMP_GRAY, IMG_8BIT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes jpeg = tj_encode(synthetic(c.w, c.h, c.channels), c.w, c.h, c.pixel_format, c.subsampling, 85);
    write_file("in.jpg", jpeg);
    int w, h;
    Bytes expected = tj_decode(jpeg, c.pixel_format, &w, &h);
    // Both load_jpg and load_image must give the same record for a JPEG.
    for (auto load : {pix().load_jpg, pix().load_image}) {
      img_view *v = load("in.jpg");
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(v->w, c.w);
      EXPECT_EQ(v->h, c.h);
      EXPECT_EQ(v->format, c.format);
      // The returned rows are packed with no padding, and grey comes back as one byte per pixel
      // (IMG_8BIT).
      EXPECT_EQ(v->stride, c.w * c.channels);
      EXPECT_EQ(v->alpha, nullptr);
      EXPECT_EQ(packed(v), expected);
      pix().free_image(v);
    }
  }
}

TEST_F(PixolanTest, BlankProgressiveJpegIsNotTakenForALiar) {
  // The smallest honest files per pixel: one flat colour, progressive, grey and colour.
  const int w = 2000, h = 1500;
  for (int channels : {1, 3}) {
    // A single flat value, so the progressive file comes out very small for its 3 million pixels.
    // It must still load, and the failure message prints that byte count.
    Bytes flat(size_t(w) * h * channels, 200);
    tjhandle handle = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(tjCompress2(handle, flat.data(), w, 0, h, channels == 1 ? TJPF_GRAY : TJPF_BGR, &jpeg, &size,
                          channels == 1 ? TJSAMP_GRAY : TJSAMP_420, 75, TJFLAG_PROGRESSIVE),
              0);
    write_file("flat.jpg", Bytes(jpeg, jpeg + size));
    tjFree(jpeg);
    tjDestroy(handle);
    img_view *v = pix().load_jpg("flat.jpg");
    ASSERT_NE(v, nullptr) << size << " bytes";
    EXPECT_EQ(v->w, w);
    pix().free_image(v);
  }
}

TEST_F(PixolanTest, CmykJpegComesBackAsColour) {
  // Ink is stored inverted (255 = none), as TurboJPEG and print software write it: full magenta here,
  // fading to black ink in the right half.
  const int w = 32, h = 16;
  Bytes cmyk(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t *p = &cmyk[(size_t(y) * w + x) * 4];
      // p[0..3] are C, M, Y, K with 255 meaning no ink. C and Y are off and M is full, which gives
      // magenta. K is off in the left half and full black ink in the right half.
      p[0] = 255, p[1] = 0, p[2] = 255, p[3] = x < w / 2 ? 255 : 0;
    }
  write_file("cmyk.jpg", tj_encode(cmyk, w, h, TJPF_CMYK, TJSAMP_444, 95));
  img_view *v = pix().load_image("cmyk.jpg");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->format, IMG_24BIT);
  // Both samples come from row 4: column 2 in the magenta half and column 29 in the black half.
  // The pixels are read as B, G, R.
  const uint8_t *magenta = v->pixels + 4 * v->stride + 3 * 2, *black = v->pixels + 4 * v->stride + 3 * (w - 3);
  EXPECT_NEAR(magenta[0], 255, 4);
  EXPECT_NEAR(magenta[1], 0, 4);
  EXPECT_NEAR(magenta[2], 255, 4);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(black[c], 0, 4);
  pix().free_image(v);
}

TEST_F(PixolanTest, SaveJpgWritesWhatTheRecordDescribes) {
  const int w = 45, h = 31;
  Bytes colour = synthetic(w, h, 3), grey = synthetic(w, h, 1);
  Bytes words(size_t(w) * h * 2);
  for (size_t i = 0; i < words.size() / 2; ++i) {
    words[2 * i] = uint8_t(i * 7);
    // Clearing the top bit of each little-endian word keeps it a valid 5-5-5 value.
    words[2 * i + 1] = uint8_t(i * 3) & 0x7F;
  }
  struct Case {
    const char *name;
    const Bytes *pixels;
    int format, stride, jpeg_colourspace;
  } cases[] = {
      {"24-bit, padded rows", &colour, IMG_24BIT, w * 3 + 5, TJCS_YCbCr},
      {"24-bit, bottom-up rows", &colour, IMG_24BIT, -(w * 3), TJCS_YCbCr},
      {"24-bit with alpha plane ignored", &colour, IMG_24BIT | IMG_ALPHA, w * 3, TJCS_YCbCr},
      {"8-bit grey", &grey, IMG_8BIT, w + 3, TJCS_GRAY},
      {"16-bit 5-5-5", &words, IMG_16BIT, w * 2, TJCS_YCbCr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes storage;
    img_view v = caller_record(storage, *c.pixels, w, h, c.format, c.stride);
    std::remove("out.jpg");
    // Only the low byte of the result is read as the success flag.
    ASSERT_NE(pix().save_jpg(&v, "out.jpg", 80) & 0xFF, 0);
    Bytes jpeg = read_file("out.jpg");
    tjhandle handle = tjInitDecompress();
    int jw = 0, jh = 0, subsampling, colourspace;
    ASSERT_EQ(tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &jw, &jh, &subsampling, &colourspace), 0);
    tjDestroy(handle);
    EXPECT_EQ(jw, w);
    EXPECT_EQ(jh, h);
    // Colour records must be written as YCbCr JPEGs and grey records as grey ones.
    EXPECT_EQ(colourspace, c.jpeg_colourspace);
    // The right rows in the right order: the very file TurboJPEG makes of the packed pixels.
    if (c.format == IMG_8BIT) {
      // Byte equality with TurboJPEG's own encoder at the same quality means the rows are read in
      // the right order with the stride honoured. For colour it also means 4:2:0 subsampling,
      // whatever the alpha flag. The 16-bit case is checked only by its header.
      EXPECT_EQ(jpeg, tj_encode(grey, w, h, TJPF_GRAY, TJSAMP_GRAY, 80));
    } else if ((c.format & 0x0F) == IMG_24BIT) {
      EXPECT_EQ(jpeg, tj_encode(colour, w, h, TJPF_BGR, TJSAMP_420, 80));
    }
  }
}

TEST_F(PixolanTest, SavesRefuseRecordsTheyCannotRead) {
  Bytes storage(64 * 64 * 3);
  // In order: zero width, negative height, null pixels, format nibble 4, a stride of 11 for
  // 12-byte rows, and a width of 40000.
  img_view bad[] = {
      {0, 4, IMG_24BIT, storage.data(), 12, nullptr, 0},
      {4, -1, IMG_24BIT, storage.data(), 12, nullptr, 0},
      {4, 4, IMG_24BIT, nullptr, 12, nullptr, 0},
      {4, 4, 4, storage.data(), 16, nullptr, 0},
      {4, 4, IMG_24BIT, storage.data(), 11, nullptr, 0},   // rows would overlap
      {40000, 1, IMG_24BIT, storage.data(), 120000, nullptr, 0},
  };
  for (const img_view &v : bad) {
    EXPECT_EQ(pix().save_bmp(&v, "bad.bmp") & 0xFF, 0);
    EXPECT_EQ(pix().save_jpg(&v, "bad.jpg", 80) & 0xFF, 0);
  }
  EXPECT_EQ(pix().save_bmp(nullptr, "bad.bmp") & 0xFF, 0);
  img_view good = {4, 4, IMG_24BIT, storage.data(), 12, nullptr, 0};
  // The target's folder does not exist.
  EXPECT_EQ(pix().save_bmp(&good, "no-such-folder/x.bmp") & 0xFF, 0);
  EXPECT_EQ(pix().save_jpg(&good, "", 80) & 0xFF, 0);
  FILE *f = std::fopen("bad.bmp", "rb");
  // This looks for bad.bmp, the name the refused BMP saves were given.
  EXPECT_EQ(f, nullptr) << "a refused save leaves no file";
  if (f) std::fclose(f);
  // A null record must be accepted by free_image without harm.
  pix().free_image(nullptr);
}

// Saves go through a temporary file of their own: whatever stands beside the target under some name
// (a folder, a link to another file) is neither in the way nor written through.
TEST_F(PixolanTest, SavesUseATemporaryNameOfTheirOwn) {
  namespace fs = std::filesystem;
  Bytes pixels = synthetic(8, 8, 3), storage;
  img_view v = caller_record(storage, pixels, 8, 8, IMG_24BIT, 8 * 3);
  fs::path folder = fs::current_path() / "saves";
  fs::remove_all(folder);
  // A folder planted at the BMP's ".pixolan-part" name and a symlink at the JPEG's. Both saves
  // must still succeed, and the file the link points to must keep its four bytes.
  fs::create_directories(folder / "out.bmp.pixolan-part");
  write_file((folder / "victim").string(), Bytes{'k', 'e', 'e', 'p'});
  fs::create_symlink(folder / "victim", folder / "out.jpg.pixolan-part");

  EXPECT_NE(pix().save_bmp(&v, (folder / "out.bmp").c_str()) & 0xFF, 0);
  EXPECT_NE(pix().save_jpg(&v, (folder / "out.jpg").c_str(), 80) & 0xFF, 0);
  EXPECT_EQ(read_file((folder / "victim").string()), (Bytes{'k', 'e', 'e', 'p'}));
  // symlink_status does not follow links, so out.jpg must be a new regular file, not the planted
  // link.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "out.jpg")));
  img_view *back = pix().load_image((folder / "out.bmp").c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 8);
  pix().free_image(back);
  // Nothing else is left in the folder, and a new file gets the usual mode, not a private one.
  size_t entries = size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  // The two planted names, the victim and the two saves.
  EXPECT_EQ(entries, 5u);   // the two planted names, the victim and the two saves
  // umask has no read-only query, so it is set once to learn the current mask and then restored.
  mode_t mask = umask(022);
  umask(mask);
  // A mask of 022 gives 0644.
  EXPECT_EQ(unsigned(fs::status(folder / "out.bmp").permissions() & fs::perms::all), 0666u & ~unsigned(mask));
}

TEST_F(PixolanTest, Bmp24RoundTripIsExact) {
  // Since 3w mod 4 is 3, 2, 1, 0 for widths 1-4, every amount of row padding is covered.
  for (int w : {1, 2, 3, 4, 77}) {
    SCOPED_TRACE(w);
    const int h = 5;
    Bytes pixels = synthetic(w, h, 3), storage;
    // The extra 7 stride bytes check that the saver reads the record's stride and does not assume
    // packed rows.
    img_view v = caller_record(storage, pixels, w, h, IMG_24BIT, w * 3 + 7);
    ASSERT_NE(pix().save_bmp(&v, "round.bmp") & 0xFF, 0);
    Bytes file = read_file("round.bmp");
    // Rows are padded up to 4 bytes: width 1 gives 4, width 77 gives 231 rounded up to 232.
    size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
    // 14-byte file header plus 40-byte info header, with no palette before the rows.
    ASSERT_EQ(file.size(), 54 + row * h);
    // Byte 28 holds the bits per pixel.
    EXPECT_EQ(file[28], 24);
    img_view *back = pix().load_image("round.bmp");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->format, IMG_24BIT);
    EXPECT_EQ(packed(back), pixels);
    pix().free_image(back);
  }
}

// ---- Hand-made BMP files -------------------------------------------------------------------------

const uint8_t kColours[8][3] = {  // blue, green, red: only 0 and full, exact in every bit depth
    {0, 0, 0}, {255, 255, 255}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 255, 255}, {255, 255, 0}, {255, 0, 255}};

// Both helpers append little-endian, low byte first.
void put16(Bytes &b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(Bytes &b, uint32_t v) {
  put16(b, v);
  put16(b, v >> 16);
}

struct BmpSpec {
  const char *name;
  int bits;
  uint32_t compression;
  uint32_t masks[3];   // red, green, blue; used when bits is 16 or 32
  bool top_down;
  bool core_header;
};

// 1-bit files index two palette entries and all others index eight. x = 4, y = 1 gives index 7.
int colour_index(int x, int y, int bits) { return (x + 3 * y) % (bits == 1 ? 2 : 8); }

// The mask order (red, green, blue) maps to bgr[2], bgr[1], bgr[0]. A non-zero channel sets every
// bit of its mask, which is exact only because the colours are 0 or 255. Red {0,0,255} with 5-5-5
// masks gives 0x7C00.
uint32_t pack_masked(const uint8_t *bgr, const uint32_t masks[3]) {
  uint32_t v = 0;
  for (int c = 0; c < 3; ++c)
    if (bgr[2 - c]) v |= masks[c];
  return v;
}

// A w x h BMP of the colour pattern in the given layout.
Bytes make_bmp(const BmpSpec &s, int w, int h) {
  Bytes pixels;
  // Rows are padded to 4 bytes. For w = 11, 4 bits give 8 bytes and 24 bits give 36 (33 plus 3 of
  // padding).
  size_t row = (size_t(w) * s.bits + 31) / 32 * 4;
  for (int r = 0; r < h; ++r) {
    // Rows are written bottom row first unless top_down is set, which the header marks with a
    // negative height.
    int y = s.top_down ? r : h - 1 - r;
    Bytes line(row, 0);
    for (int x = 0; x < w; ++x) {
      int i = colour_index(x, y, s.bits);
      const uint8_t *bgr = kColours[i];
      switch (s.bits) {
        // 1-bit pixels fill bytes from the most significant bit, 4-bit pixels from the high
        // nibble.
        case 1: line[x / 8] |= uint8_t(i << (7 - x % 8)); break;
        case 4: line[x / 2] |= uint8_t(i << (x % 2 ? 0 : 4)); break;
        case 8: line[x] = uint8_t(i); break;
        case 24: std::memcpy(&line[3 * x], bgr, 3); break;
        case 16: {
          uint32_t v = pack_masked(bgr, s.masks);
          line[2 * x] = uint8_t(v);
          line[2 * x + 1] = uint8_t(v >> 8);
          break;
        }
        case 32: {
          // With compression 0 the top byte is set to 0x12, a padding byte the decoder must
          // ignore. The bool multiplies to 0 for bit-field files.
          uint32_t v = pack_masked(bgr, s.masks) | 0x12000000u * (s.compression == 0);
          for (int k = 0; k < 4; ++k) line[4 * x + k] = uint8_t(v >> (8 * k));
          break;
        }
      }
    }
    pixels.insert(pixels.end(), line.begin(), line.end());
  }
  Bytes table;
  // Palette entries are 3 bytes after a core header and 4 bytes (with a zero pad) after the
  // 40-byte header.
  int entries = s.bits <= 8 ? (s.bits == 1 ? 2 : 8) : 0;
  for (int i = 0; i < entries; ++i) {
    table.insert(table.end(), kColours[i], kColours[i] + 3);
    if (!s.core_header) table.push_back(0);
  }
  // Compression 3 stores the three mask words right after the header.
  if (s.compression == 3)
    for (uint32_t m : s.masks) put32(table, m);
  Bytes info;
  if (s.core_header) {
    // The core header is 12 bytes, with width and height as 16-bit fields.
    put32(info, 12);
    put16(info, uint32_t(w));
    put16(info, uint32_t(h));
    put16(info, 1);
    put16(info, uint32_t(s.bits));
  } else {
    // The 40-byte header: width, signed height, planes, bits, compression, image size, 2835 pixels
    // per metre each way, colours used, and 0 important colours.
    put32(info, 40);
    put32(info, uint32_t(w));
    put32(info, uint32_t(s.top_down ? -h : h));
    put16(info, 1);
    put16(info, uint32_t(s.bits));
    put32(info, s.compression);
    put32(info, uint32_t(pixels.size()));
    put32(info, 2835);
    put32(info, 2835);
    put32(info, uint32_t(entries));
    put32(info, 0);
  }
  // For the 8-bit 11 x 3 file: a 32-byte palette, offset 14 + 40 + 32 = 86, and a total of 122
  // bytes.
  Bytes file = {'B', 'M'};
  uint32_t offset = uint32_t(14 + info.size() + table.size());
  put32(file, uint32_t(offset + pixels.size()));
  put32(file, 0);
  put32(file, offset);
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), table.begin(), table.end());
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

const BmpSpec kBmpSpecs[] = {
    {"1-bit palette", 1, 0, {}, false, false},
    {"4-bit palette", 4, 0, {}, false, false},
    {"8-bit palette", 8, 0, {}, false, false},
    {"8-bit palette, core header", 8, 0, {}, false, true},
    {"8-bit palette, top-down", 8, 0, {}, true, false},
    {"16-bit 5-5-5", 16, 0, {0x7C00, 0x03E0, 0x001F}, false, false},
    {"16-bit bit fields 5-6-5", 16, 3, {0xF800, 0x07E0, 0x001F}, false, false},
    {"24-bit top-down", 24, 0, {}, true, false},
    {"32-bit, padding byte ignored", 32, 0, {0xFF0000, 0x00FF00, 0x0000FF}, false, false},
    {"32-bit bit fields, unusual order", 32, 3, {0x000003FF, 0x000FFC00, 0x3FF00000}, true, false},
};

TEST_F(PixolanTest, HandMadeBmpsDecodeToTheirColours) {
  // Every layout must decode to 24-bit B, G, R carrying the same pattern as the colour_index
  // table.
  const int w = 11, h = 3;   // odd width: every layout needs row padding
  for (const BmpSpec &s : kBmpSpecs) {
    SCOPED_TRACE(s.name);
    write_file("in.bmp", make_bmp(s, w, h));
    img_view *v = pix().load_image("in.bmp");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->w, w);
    ASSERT_EQ(v->h, h);
    EXPECT_EQ(v->format, IMG_24BIT);
    Bytes expected;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t *bgr = kColours[colour_index(x, y, s.bits)];
        expected.insert(expected.end(), bgr, bgr + 3);
      }
    EXPECT_EQ(packed(v), expected);
    pix().free_image(v);
    // load_jpg must refuse a BMP even though load_image reads it.
    EXPECT_EQ(pix().load_jpg("in.bmp"), nullptr) << "load_jpg reads JPEG only";
  }
}

// ---- PNG ------------------------------------------------------------------------------------------

Bytes make_png(const Bytes &pixels, int w, int h, uint32_t format) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = uint32_t(w);
  image.height = uint32_t(h);
  image.format = format;
  png_alloc_size_t size = 0;
  // The first call, with a null buffer, only stores the needed size. The second writes into a
  // buffer of that size. Stride 0 means packed rows.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
  // The vector is trimmed to the size the second call actually wrote.
  out.resize(size);
  return out;
}

TEST_F(PixolanTest, PngWithAndWithoutAlpha) {
  const int w = 7, h = 5;
  Bytes rgb = synthetic(w, h, 3), rgba = synthetic(w, h, 4), grey = synthetic(w, h, 1);
  Bytes opaque = rgba;
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  // Pixel 0 becomes fully transparent and pixel 1 half transparent.
  rgba[3] = 0;   // one transparent and one half-transparent pixel at least
  rgba[7] = 128;

  // RGB PNG: the same pixels in blue, green, red order.
  write_file("rgb.png", make_png(rgb, w, h, PNG_FORMAT_RGB));
  img_view *v = pix().load_image("rgb.png");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->format, IMG_24BIT);
  Bytes expected = rgb;
  // Swapping R and B gives the B, G, R order the loader returns.
  for (size_t i = 0; i < expected.size(); i += 3) std::swap(expected[i], expected[i + 2]);
  EXPECT_EQ(packed(v), expected);
  pix().free_image(v);

  // Grey PNG: grey in all three channels.
  write_file("grey.png", make_png(grey, w, h, PNG_FORMAT_GRAY));
  v = pix().load_image("grey.png");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->format, IMG_24BIT);
  expected.clear();
  // Each grey value is expected three times, once per channel.
  for (uint8_t g : grey) expected.insert(expected.end(), {g, g, g});
  EXPECT_EQ(packed(v), expected);
  pix().free_image(v);

  // An alpha channel that is opaque everywhere is dropped.
  write_file("opaque.png", make_png(opaque, w, h, PNG_FORMAT_RGBA));
  v = pix().load_image("opaque.png");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->format, IMG_24BIT);
  EXPECT_EQ(v->alpha, nullptr);
  pix().free_image(v);

  // Real transparency: premultiplied colour plus the alpha plane.
  write_file("alpha.png", make_png(rgba, w, h, PNG_FORMAT_RGBA));
  v = pix().load_image("alpha.png");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->format, IMG_24BIT | IMG_ALPHA);
  ASSERT_NE(v->alpha, nullptr);
  Bytes colour, alpha;
  for (size_t i = 0; i < rgba.size(); i += 4) {
    unsigned a = rgba[i + 3];
    // Rounded premultiply in B, G, R order: v = 200 with a = 128 gives 25727 / 255 = 100.
    for (int c : {2, 1, 0}) colour.push_back(uint8_t((rgba[i + c] * a + 127) / 255));
    alpha.push_back(uint8_t(a));
  }
  EXPECT_EQ(packed(v), colour);
  EXPECT_EQ(alpha_plane(v), alpha);
  EXPECT_EQ(v->astride, w);
  // Pixel 0 has alpha 0, so all its colour bytes premultiply to 0.
  EXPECT_EQ(colour[0], 0) << "a transparent pixel's colour is black";
  pix().free_image(v);
}

// ---- Malformed files -------------------------------------------------------------------------------

void set_be32(Bytes &b, size_t at, uint32_t v) {
  // set_be32 writes big-endian, as PNG needs; set_le32 writes little-endian, as BMP needs.
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}
void set_le32(Bytes &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// The JPEG's frame header (SOF0) offset.
size_t sof_offset(const Bytes &jpeg) {
  // The scan starts after the 2-byte start marker and returns the first FF C0 pair. It returns 0
  // after a failure.
  for (size_t i = 2; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i;
  ADD_FAILURE() << "no SOF0";
  return 0;
}

Bytes jpeg_with_size(Bytes jpeg, int w, int h) {
  size_t sof = sof_offset(jpeg);
  // After the marker and 2-byte length and the 1-byte precision, height is at +5 and width at +7,
  // both big-endian.
  jpeg[sof + 5] = uint8_t(h >> 8);
  jpeg[sof + 6] = uint8_t(h);
  jpeg[sof + 7] = uint8_t(w >> 8);
  jpeg[sof + 8] = uint8_t(w);
  return jpeg;
}

// A PNG whose header says w x h, with the header's checksum made right so only the size lies.
Bytes png_with_size(Bytes png, uint32_t w, uint32_t h) {
  // IHDR's width is at 16 and its height at 20. Its CRC covers the 4-byte type from offset 12 plus
  // 13 data bytes, 17 in all, and is stored at 29.
  set_be32(png, 16, w);
  set_be32(png, 20, h);
  set_be32(png, 29, uint32_t(crc32(0, &png[12], 17)));
  return png;
}

// At most n bytes, so a cut past the end just copies the whole file.
Bytes prefix(const Bytes &b, size_t n) { return Bytes(b.begin(), b.begin() + std::min(n, b.size())); }

TEST_F(PixolanTest, MalformedFilesGiveNull) {
  const int w = 64, h = 48;
  Bytes jpeg = tj_encode(synthetic(w, h, 3), w, h, TJPF_BGR, TJSAMP_420, 90);
  BmpSpec bmp8 = {"8-bit", 8, 0, {}, false, false};
  Bytes bmp = make_bmp(bmp8, w, h);
  Bytes bmp24 = make_bmp({"24-bit", 24, 0, {}, false, false}, w, h);
  Bytes png = make_png(synthetic(w, h, 4), w, h, PNG_FORMAT_RGBA);

  struct Case {
    std::string name;
    Bytes bytes;
  };
  std::vector<Case> cases;
  // Cuts inside the start marker, at 20, at 160, halfway, and just before the last two bytes.
  for (size_t n : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(20), size_t(160), jpeg.size() / 2, jpeg.size() - 2})
    cases.push_back({"jpeg cut at " + std::to_string(n), prefix(jpeg, n)});
  for (size_t n : {size_t(2), size_t(14), size_t(30), size_t(54), size_t(54 + 1024), bmp.size() - 70, bmp.size() - 1})
    cases.push_back({"bmp cut at " + std::to_string(n), prefix(bmp, n)});
  // 8 keeps only the signature and 33 ends exactly after IHDR. size() - 12 drops the final 12
  // bytes.
  for (size_t n : {size_t(8), size_t(20), size_t(33), size_t(60), png.size() / 2, png.size() - 12, png.size() - 1})
    cases.push_back({"png cut at " + std::to_string(n), prefix(png, n)});

  cases.push_back({"jpeg 12000 x 12000 in a few kB", jpeg_with_size(jpeg, 12000, 12000)});
  cases.push_back({"jpeg 65535 x 65535", jpeg_with_size(jpeg, 65535, 65535)});
  cases.push_back({"jpeg height 0", jpeg_with_size(jpeg, w, 0)});
  cases.push_back({"jpeg width 0", jpeg_with_size(jpeg, 0, h)});
  Bytes garbled = jpeg;
  // Every byte from a third of the way in up to the last two is set to 0xFF.
  for (size_t i = garbled.size() / 3; i < garbled.size() - 2; ++i) garbled[i] = 0xFF;
  cases.push_back({"jpeg with its scan overwritten", garbled});

  // Each patch writes a little-endian word at a header offset: 10 pixel offset, 14 header size, 18
  // width, 22 height, 28 bits, 30 compression.
  struct BmpPatch {
    const char *name;
    size_t at;
    uint32_t value;
    const Bytes *base;
  } bmp_patches[] = {
      {"bmp width 12000", 18, 12000, &bmp24},
      {"bmp height 12000", 22, 12000, &bmp24},
      {"bmp width 100000", 18, 100000, &bmp24},
      {"bmp width 0", 18, 0, &bmp24},
      {"bmp height 0", 22, 0, &bmp24},
      {"bmp width negative", 18, uint32_t(-5), &bmp24},
      {"bmp height -2^31", 22, 0x80000000u, &bmp24},
      {"bmp 7 bits per pixel", 28, 7, &bmp24},
      {"bmp run-length compression", 30, 1, &bmp},
      {"bmp pixels past the end", 10, 0x7FFFFFF0u, &bmp24},
      {"bmp pixels inside the header", 10, 20, &bmp24},
      {"bmp header larger than the file", 14, 0x10000000u, &bmp24},
      {"bmp header size 13", 14, 13, &bmp24},
      {"bmp no room for the palette", 10, 54, &bmp},
  };
  for (const BmpPatch &p : bmp_patches) {
    // Each patch starts from a fresh copy of its base file.
    Bytes b = *p.base;
    set_le32(b, p.at, p.value);
    cases.push_back({p.name, b});
  }
  cases.push_back({"png 12000 x 12000", png_with_size(png, 12000, 12000)});
  cases.push_back({"png 40000 x 1", png_with_size(png, 40000, 1)});
  cases.push_back({"png width 0", png_with_size(png, 0, h)});
  cases.push_back({"png wider than its data", png_with_size(png, w + 1, h)});
  Bytes bad_crc = png;
  bad_crc[40] ^= 0x55;   // inside the first IDAT
  cases.push_back({"png with a damaged chunk", bad_crc});
  // Tiny arithmetic-coded files (YCbCr and CMYK) claiming 16000 x 16000, from tools/jpeggen.
  size_t hostile = 0;
  for (const auto &e : std::filesystem::directory_iterator(PIX_HOSTILE_DIR)) {
    cases.push_back({e.path().filename().string(), read_file(e.path().string())});
    hostile++;
  }
  // The count proves the generated files were found, not just that none of them loaded.
  EXPECT_EQ(hostile, 2u) << "build the pixolan_hostile_jpegs target";
  cases.push_back({"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}});
  cases.push_back({"zeros", Bytes(4096, 0)});

  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write_file("bad", c.bytes);
    // Every case must give null from both loaders, and each result goes to free_image, which must
    // accept null.
    img_view *v = pix().load_image("bad");
    EXPECT_EQ(v, nullptr);
    pix().free_image(v);
    v = pix().load_jpg("bad");
    EXPECT_EQ(v, nullptr);
    pix().free_image(v);
  }
  // A missing file, an empty name and a null name.
  EXPECT_EQ(pix().load_image("no-such-file.png"), nullptr);
  EXPECT_EQ(pix().load_jpg(""), nullptr);
  EXPECT_EQ(pix().load_image(nullptr), nullptr);

  // The untouched files still load: the table above tests the damage, not the fixtures.
  for (const Bytes *good : {&jpeg, &bmp, &bmp24, &png}) {
    write_file("good", *good);
    img_view *v = pix().load_image("good");
    EXPECT_NE(v, nullptr);
    pix().free_image(v);
  }
}

}  // namespace
