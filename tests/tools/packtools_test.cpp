// Runs mkpack and mkimg on tiny inputs and checks every byte of the layouts the game reads.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a missing file gives an empty vector, which the checks that
// follow then fail on.
std::vector<uint8_t> slurp(const fs::path &p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Makes any missing parent folders first, so a test can write into nested paths directly.
void spit(const fs::path &p, const std::string &s) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << s;
}

// Little-endian 32-bit read; at() throws when the file is too short, so a truncated file fails the
// test instead of reading past its end.
uint32_t u32(const std::vector<uint8_t> &b, size_t at) {
  return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 | uint32_t(b.at(at + 3)) << 24;
}

// Runs the command through the shell with its error output discarded and returns the exit status,
// or -1 when the program did not exit normally.
int run(const std::string &cmd) {
  int rc = std::system((cmd + " 2>/dev/null").c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Single quotes let paths with blanks, such as "with blank", reach the tool as one argument.
std::string q(const fs::path &p) { return "'" + p.string() + "'"; }

struct PackEntry {
  std::string name;
  std::string data;
};

// A reader that follows the format word for word: header, then entries stepped by their length.
std::vector<PackEntry> read_pack(const std::vector<uint8_t> &b) {
  // The header is four 32-bit words, so even an empty pack has 16 bytes.
  EXPECT_GE(b.size(), 16u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "PCK2");
  // The magic is read both as text and as a little-endian word, which pins its byte order too.
  EXPECT_EQ(u32(b, 0), 0x324B4350u);
  // Header words: offset of the entry table, its size in bytes and the entry count; the table must
  // run exactly to the end of the file.
  uint32_t table = u32(b, 4), size = u32(b, 8), count = u32(b, 12);
  EXPECT_EQ(size_t(table) + size, b.size());
  std::vector<PackEntry> out;
  size_t at = table;
  for (uint32_t i = 0; i < count; ++i) {
    // An entry holds its own length, the data offset, the data size and a NUL-terminated name; 13
    // plus the name length is the least room for the 12-byte head, the name and its NUL.
    uint32_t len = u32(b, at), off = u32(b, at + 4), n = u32(b, at + 8);
    std::string name(reinterpret_cast<const char *>(&b[at + 12]));
    EXPECT_GE(len, 13 + name.size()) << name;
    // Every entry's data must lie wholly before the table.
    EXPECT_LE(size_t(off) + n, table) << name;
    out.push_back({name, std::string(b.begin() + off, b.begin() + off + n)});
    // Stepping by the stored length skips any padding after the name.
    at += len;
  }
  // The entries must fill the table exactly, with nothing left over after the last one.
  EXPECT_EQ(at, size_t(table) + size);
  return out;
}

class PackTools : public ::testing::Test {
 protected:
  // The same folder is wiped and remade before each test, so no file from an earlier test is seen
  // by the next.
  fs::path dir = fs::temp_directory_path() / "packtools";
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
};

// The tool takes the output path, then name=path pairs; the second input holds a NUL, 0xFF and
// bytes on both sides of 0x80, which must all come back unchanged and in argument order.
TEST_F(PackTools, PackFromPairsStoresBytesAndNamesExactly) {
  spit(dir / "a.txt", "abc");
  spit(dir / "b.bin", std::string("\0\x01\xff\x7f\x80", 5));
  ASSERT_EQ(run(std::string(MKPACK_EXE) + " " + q(dir / "out.pck") + " skin.ini=" + q(dir / "a.txt") +
                " img/Sub/b.img=" + q(dir / "b.bin")), 0);
  auto b = slurp(dir / "out.pck");
  auto e = read_pack(b);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].name, "skin.ini");
  EXPECT_EQ(e[0].data, "abc");
  EXPECT_EQ(e[1].name, "img/Sub/b.img");
  EXPECT_EQ(e[1].data, std::string("\0\x01\xff\x7f\x80", 5));
  // Entries are padded to whole words; "skin.ini" needs 12 + 9 = 21 bytes, stored as 24.
  EXPECT_EQ(u32(b, u32(b, 4)), 24u);
}

// With no inputs the file is the header alone: the table starts right after it at 16 and has no
// bytes and no entries.
TEST_F(PackTools, EmptyPackHasHeaderAndNoEntries) {
  ASSERT_EQ(run(std::string(MKPACK_EXE) + " " + q(dir / "empty.pck")), 0);
  auto b = slurp(dir / "empty.pck");
  ASSERT_EQ(b.size(), 16u);
  EXPECT_EQ(u32(b, 4), 16u);
  EXPECT_EQ(u32(b, 8), 0u);
  EXPECT_EQ(u32(b, 12), 0u);
}

TEST_F(PackTools, FolderAndListFileNamesUseSlashes) {
  spit(dir / "tree/z.ini", "z");
  spit(dir / "tree/img/font12.img", "font");
  spit(dir / "tree/curves/c_0.crv", "curve");
  spit(dir / "with blank/file.wav", "wav");
  // The list holds a comment, a blank line, runs of spaces, trailing blanks and a CRLF ending;
  // each other line is a pack name followed by a path, and the path may contain a blank.
  spit(dir / "pack.list", "# comment\n\nconnect.wav   with blank/file.wav  \r\nextra/a.txt tree/z.ini\n");
  // -d adds every file in a folder under its path relative to that folder, with forward slashes
  // even for nested files; -l adds the list's entries.
  ASSERT_EQ(run(std::string(MKPACK_EXE) + " " + q(dir / "out.pck") + " -d " + q(dir / "tree") + " -l " +
                q(dir / "pack.list")), 0);
  auto e = read_pack(slurp(dir / "out.pck"));
  ASSERT_EQ(e.size(), 5u);
  // Folder entries come sorted by name, list entries in list order after them.
  EXPECT_EQ(e[0].name, "curves/c_0.crv");
  EXPECT_EQ(e[1].name, "img/font12.img");
  EXPECT_EQ(e[1].data, "font");
  EXPECT_EQ(e[2].name, "z.ini");
  EXPECT_EQ(e[3].name, "connect.wav");
  EXPECT_EQ(e[3].data, "wav");
  EXPECT_EQ(e[4].name, "extra/a.txt");
}

// Each case must exit non-zero and leave no output file at all, not even a partial one.
TEST_F(PackTools, BadInputFailsAndLeavesNoPack) {
  spit(dir / "a.txt", "a");
  spit(dir / "bad.list", "lonely-name\n");
  const std::string a = q(dir / "a.txt");
  const std::vector<std::string> cases = {
      "x=" + a + " x=" + a,                 // duplicate name
      "x=" + q(dir / "missing.txt"),        // missing file
      "'img\\a.img'=" + a,                  // backslash in a name
      "/abs.ini=" + a,                      // leading slash
      "=" + a,                              // empty name
      "-l " + q(dir / "bad.list"),          // list line without a path
      "-d " + q(dir / "nowhere"),           // missing folder
      "--bogus",                            // unknown option
  };
  for (const std::string &args : cases) {
    fs::path out = dir / "out.pck";
    // The output path is the same for every case, so a file left behind by one case would also
    // fail the later ones.
    EXPECT_NE(run(std::string(MKPACK_EXE) + " " + q(out) + " " + args), 0) << args;
    EXPECT_FALSE(fs::exists(out)) << args;
  }
}

// 3 x 2 test picture with straight alpha: opaque, half, clear; and an opaque row.
QImage test_png(bool with_alpha) {
  QImage img(3, 2, with_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  img.setPixel(0, 0, qRgba(200, 100, 50, 255));
  img.setPixel(1, 0, qRgba(200, 100, 50, with_alpha ? 128 : 255));
  img.setPixel(2, 0, qRgba(255, 255, 255, with_alpha ? 0 : 255));
  img.setPixel(0, 1, qRgba(255, 0, 0, 255));
  img.setPixel(1, 1, qRgba(0, 255, 0, 255));
  img.setPixel(2, 1, qRgba(0, 0, 255, 255));
  return img;
}

// Saves the picture as PNG and deletes any earlier output first, so a failed run cannot pass by
// reading the previous result; extra options go after the two paths.
std::vector<uint8_t> mkimg(const fs::path &dir, const QImage &img, const std::string &format, const std::string &extra = "") {
  img.save(QString::fromStdString((dir / "in.png").string()));
  fs::remove(dir / "out.img");
  EXPECT_EQ(run(std::string(MKIMG_EXE) + " " + format + " " + q(dir / "in.png") + " " + q(dir / "out.img") + extra), 0);
  return slurp(dir / "out.img");
}

TEST_F(PackTools, ImgWithAlphaIsPremultipliedWithItsPlaneAfterTheColours) {
  auto b = mkimg(dir, test_png(true), "0x13");
  ASSERT_EQ(b.size(), 60u);  // 36 + 6 x (3 + 1)
  // Header words as both image tests read them: width 3, height 2, the format, colour data at 36
  // with 9 bytes a row, the alpha plane at 54 with 3 bytes a row, then a final 0.
  const uint32_t header[9] = {0x474D49, 3, 2, 0x13, 36, 9, 54, 3, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(u32(b, size_t(i) * 4), header[i]) << "field " << i;
  // Blue, green, red; colour times alpha, rounded to nearest.
  const std::vector<uint8_t> colours = {50, 100, 200, 25, 50, 100, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0};
  // The half-covered pixel traced: 200 x 128 / 255 = 100.4 gives 100, 100 gives 50 and 50 gives
  // 25; the clear white pixel becomes 0, 0, 0.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 36, b.begin() + 54), colours);
  // The alpha plane is one byte per pixel in row order, so the second row is all 255.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.end()), (std::vector<uint8_t>{255, 128, 0, 255, 255, 255}));
}

TEST_F(PackTools, ImgFormatsWithoutAlphaPlane) {
  struct Case {
    std::string format, extra;
    bool alpha_png;
    std::vector<uint8_t> pixels;
  };
  // Traces: in 5-5-5, (200, 100, 50) keeps the top five bits of each channel, 25 << 10 | 12 << 5 |
  // 6 = 0x6586, stored as 0x86, 0x65; in 8-bit level the same pixel gives 124. A PNG with alpha
  // loses its half-covered pixel to 25, 50, 100 and its clear one to black.
  const std::vector<Case> cases = {
      // 24-bit from an opaque PNG: plain blue, green, red.
      {"3", "", false, {50, 100, 200, 50, 100, 200, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0}},
      // 24-bit from a PNG with alpha: composited over black.
      {"3", "", true, {50, 100, 200, 25, 50, 100, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0}},
      // 8-bit level: rounded luma (red 255 gives 76), or the alpha on request.
      {"1", "", false, {124, 124, 255, 76, 150, 29}},
      {"1", " --level-from-alpha", true, {255, 128, 0, 255, 255, 255}},
      // 16-bit 5-5-5, little-endian words.
      {"2", "", false, {0x86, 0x65, 0x86, 0x65, 0xff, 0x7f, 0x00, 0x7c, 0xe0, 0x03, 0x1f, 0x00}},
  };
  for (const Case &c : cases) {
    auto b = mkimg(dir, test_png(c.alpha_png), c.format, c.extra);
    ASSERT_EQ(b.size(), 36 + c.pixels.size()) << c.format << c.extra;
    // Bytes per pixel follow from the six pixels of the 3 x 2 picture: 18 bytes give 3, 12 give 2,
    // 6 give 1.
    size_t bpp = c.pixels.size() / 6;
    // Base 0 lets "0x13" parse as hex while "3" stays decimal.
    EXPECT_EQ(u32(b, 12), uint32_t(std::stoul(c.format, nullptr, 0))) << c.format;
    // The colour row size is the width of 3 times the bytes per pixel.
    EXPECT_EQ(u32(b, 20), 3 * bpp);
    EXPECT_EQ(u32(b, 24), 0u) << "no alpha plane";
    EXPECT_EQ(u32(b, 28), 0u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 36, b.end()), c.pixels) << c.format << c.extra;
  }
}

TEST_F(PackTools, MkimgRejectsUnknownFormatsAndMissingInput) {
  test_png(false).save(QString::fromStdString((dir / "in.png").string()));
  // Each format is quoted, so even the empty one reaches the tool as an argument; each must fail
  // without leaving an output file.
  for (std::string format : {"4", "0x23", "0x100", "abc", ""}) {
    EXPECT_NE(run(std::string(MKIMG_EXE) + " '" + format + "' " + q(dir / "in.png") + " " + q(dir / "x.img")), 0) << format;
    EXPECT_FALSE(fs::exists(dir / "x.img")) << format;
  }
  EXPECT_NE(run(std::string(MKIMG_EXE) + " 3 " + q(dir / "none.png") + " " + q(dir / "x.img")), 0);
  EXPECT_FALSE(fs::exists(dir / "x.img"));
}

// Needs the DejaVu Sans Bold font at that path. With the numbers 12 14 11 the image is 3 x 14
// pixels high, one 14-pixel row per 32 characters, and is stored in format 1.
TEST_F(PackTools, FontgenLaysOutThreeRowsOf32Glyphs) {
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  ASSERT_TRUE(fs::exists(font)) << "fonts-dejavu-core is not installed";
  ASSERT_EQ(run(std::string(FONTGEN_EXE) + " " + font + " 12 14 11 " + q(dir / "f.img") + " " + q(dir / "f.gly")), 0);
  auto img = slurp(dir / "f.img"), gly = slurp(dir / "f.gly");
  // One 6-byte record for each character from 32 to 127: x and y as 16-bit little-endian, then the
  // width; the sixth byte is not checked.
  ASSERT_EQ(gly.size(), 96u * 6);
  EXPECT_EQ(u32(img, 12), 1u);
  EXPECT_EQ(u32(img, 8), 3u * 14);
  for (int c = 32; c <= 127; ++c) {
    const uint8_t *e = &gly[size_t(c - 32) * 6];
    int x = e[0] | e[1] << 8, y = e[2] | e[3] << 8, w = e[4];
    EXPECT_EQ(y, (c - 32) / 32 * 14) << c;
    // Characters 32, 64 and 96 start the three rows.
    if ((c - 32) % 32 == 0) {
      EXPECT_EQ(x, 0) << "each row starts at the left edge";
    } else {
      const uint8_t *prev = e - 6;
      // For example, a glyph at x 10 that is 7 wide puts the next one at 19.
      EXPECT_EQ(x, (prev[0] | prev[1] << 8) + prev[4] + 2) << "glyphs follow each other with a 2-pixel gap";
    }
    // No glyph may reach past the image width stored at offset 4.
    EXPECT_LE(uint32_t(x + w), u32(img, 4));
  }
}

TEST_F(PackTools, FontgenRejectsBadArguments) {
  const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  const std::string out = " " + q(dir / "f.img") + " " + q(dir / "f.gly");
  // A missing font file, a third number of 15, a non-numeric size and a missing number must each
  // fail and leave neither output file behind.
  for (std::string args : {q(dir / "no.ttf") + " 12 14 11", font + " 12 14 15", font + " x 14 11", font + " 12 14"}) {
    EXPECT_NE(run(std::string(FONTGEN_EXE) + " " + args + out), 0) << args;
    EXPECT_FALSE(fs::exists(dir / "f.img")) << args;
    EXPECT_FALSE(fs::exists(dir / "f.gly")) << args;
  }
}

}  // namespace
