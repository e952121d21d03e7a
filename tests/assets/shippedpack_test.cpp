// Opens the built data.pck with a reader of its own and checks every entry the game asks for.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Reads a little-endian 32-bit word at byte offset `at`, so bytes 01 02 00 00 give 513. A read
// reaching past the vector throws std::out_of_range instead of touching memory outside it.
uint32_t u32(const Bytes &b, size_t at) {
  if (at + 4 > b.size()) throw std::out_of_range("read past the end");
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Reads the pack once for the whole suite into `files`. Every test then looks entries up by name
// rather than parsing the pack again.
class DataPack : public ::testing::Test {
 protected:
  // Maps each entry name to a copy of its bytes. It is filled once by SetUpTestSuite and shared by
  // every test of the suite. A failed ASSERT there returns early and leaves it partly filled.
  static std::map<std::string, Bytes> files;
  // The pack is parsed as a 16-byte header: a 4-byte tag at 0, the directory's offset at 4, its
  // length at 8 and the entry count at 12.
  static void SetUpTestSuite() {
    std::ifstream f(SUITE_DIST_DIR "/data.pck", std::ios::binary);
    ASSERT_TRUE(f) << "data.pck is not built in " SUITE_DIST_DIR;
    Bytes b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GE(b.size(), 16u);
    ASSERT_EQ(std::memcmp(b.data(), "PCK2", 4), 0);
    // `end` is where the directory must stop. It is checked against the file's length before any
    // record is read.
    size_t at = u32(b, 4), end = at + u32(b, 8);
    ASSERT_LE(end, b.size());
    // Each directory record holds its own length, the data offset, the data size and then a
    // zero-terminated name. Records follow each other with no gap, and `at` advances by each
    // record's length.
    for (uint32_t i = 0, n = u32(b, 12); i < n; ++i) {
      uint32_t len = u32(b, at), off = u32(b, at + 4), size = u32(b, at + 8);
      // A record needs its 12 bytes of numbers plus at least the name's zero byte.
      ASSERT_GE(len, 13u);
      ASSERT_LE(at + len, end);
      ASSERT_LE(size_t(off) + size, b.size());
      // strnlen is bounded by the record, so a name without its zero byte stops at the record's
      // end. The next check rejects that case: "skin.ini" needs len 21, and len 20 would leave 12
      // + 8 == 20, not less.
      std::string name(reinterpret_cast<const char *>(&b[at + 12]), strnlen(reinterpret_cast<const char *>(&b[at + 12]), len - 12));
      ASSERT_LT(12 + name.size(), len) << "name without its zero byte";
      // Duplicate names fail here instead of one silently replacing the other in the map.
      ASSERT_EQ(files.count(name), 0u) << "duplicate " << name;
      files[name] = Bytes(b.begin() + off, b.begin() + off + size);
      at += len;
    }
    // After `n` records the walk must land exactly on the directory's end, with no bytes left over
    // and none overrun.
    ASSERT_EQ(at, end);
  }
  // A missing name records a failure but hands back a static empty vector, so the caller goes on.
  // Empty bytes then fail the caller's own checks; check_img, for instance, reports them as
  // shorter than a header.
  static const Bytes &file(const std::string &name) {
    static const Bytes none;
    auto it = files.find(name);
    EXPECT_NE(it, files.end()) << "missing from data.pck: " << name;
    return it == files.end() ? none : it->second;
  }
};
std::map<std::string, Bytes> DataPack::files;

TEST_F(DataPack, HoldsEveryNameTheGameLooksUp) {
  const char *names[] = {"skin.ini", "english.ini", "img/active.img", "img/inactive.img", "img/font12.img",
                         "img/font15.img", "img/font12.gly", "img/font15.gly", "img/lbc.img", "img/rbc.img",
                         "img/connected.img", "img/background.jpg", "connect.wav", "curves/c_0.crv", "curves/c_1.crv",
                         "curves/c_2.crv", "curves/c_3.crv", "curves/c_4.crv", "curves/c_5.crv", "curves/c_6.crv",
                         "curves/c_7.crv", "img/cardback.img"};
  // The map holds each key at most once, so a count of 1 just means the name is present.
  for (const char *n : names) EXPECT_EQ(files.count(n), 1u) << n;
}

// The three header values of an image. All of them stay 0 when the bytes are shorter than a
// header.
struct Img {
  uint32_t w = 0, h = 0, format = 0;
};

// Header fields must agree with each other and with the file's length; premultiplied colour never
// exceeds its alpha.
Img check_img(const std::string &name, const Bytes &b) {
  // Header words, in bytes: 0 is a fixed tag, 4 the width, 8 the height, 12 the format, 16 where
  // colour starts (always 36), 20 the colour stride, 24 where alpha starts (0 when there is none)
  // and 28 the alpha stride.
  Img img;
  if (b.size() < 36) {
    ADD_FAILURE() << name << ": shorter than a header";
    return img;
  }
  img.w = u32(b, 4);
  img.h = u32(b, 8);
  img.format = u32(b, 12);
  // The low nibble is colour bytes per pixel (1 to 3) and the next nibble is alpha bytes per pixel
  // (0 or 1). So 0x13 means three colour bytes plus an alpha plane.
  const uint32_t cb = img.format & 15, ab = (img.format >> 4) & 15;
  EXPECT_EQ(u32(b, 0), 0x474D49u) << name;
  EXPECT_TRUE(cb >= 1 && cb <= 3 && ab <= 1) << name;
  EXPECT_EQ(u32(b, 16), 36u) << name;
  EXPECT_EQ(u32(b, 20), img.w * cb) << name;
  EXPECT_EQ(u32(b, 24), ab ? 36 + img.w * cb * img.h : 0) << name;
  EXPECT_EQ(u32(b, 28), img.w * ab) << name;
  // For a 0x13 sheet of 186 x 272 the alpha plane starts at 36 + 558 * 272 = 151812. The whole
  // file is 36 + 186 * 272 * 4 = 202404 bytes.
  EXPECT_EQ(b.size(), 36 + size_t(img.w) * img.h * (cb + ab)) << name;
  // The premultiplied check runs only when the length matches exactly, so every index below stays
  // inside `b`. It compares each colour byte with the alpha byte of the same pixel.
  if (ab && cb == 3 && b.size() == 36 + size_t(img.w) * img.h * 4) {
    size_t bad = 0;
    for (size_t i = 0; i < size_t(img.w) * img.h; ++i) {
      uint8_t a = b[36 + size_t(img.w) * img.h * 3 + i];
      for (int c = 0; c < 3; ++c) bad += b[36 + i * 3 + c] > a;
    }
    EXPECT_EQ(bad, 0u) << name << ": colour bytes above their alpha (not premultiplied)";
  }
  return img;
}

TEST_F(DataPack, SkinSheetsHoldEveryBevelAndIconRectangle) {
  const int rects[][4] = {
      // bevel pieces 0-34
      {0, 18, 12, 12}, {48, 18, 12, 12}, {0, 30, 12, 6}, {48, 46, 12, 12}, {0, 58, 6, 18}, {48, 58, 12, 18},
      // the icons reaching furthest right and down
      {168, 58, 18, 18}, {168, 76, 18, 18}, {150, 20, 20, 20}, {132, 112, 32, 32}, {96, 160, 48, 48},
      {64, 240, 32, 32}, {0, 240, 32, 32}};
  for (const char *name : {"img/active.img", "img/inactive.img"}) {
    Img img = check_img(name, file(name));
    // Format 0x13 is three colour bytes plus an alpha plane.
    EXPECT_EQ(img.format, 0x13u) << name << ": the shadows read the sheets' alpha";
    for (auto &r : rects) {
      // Only each rectangle's right and bottom edges are compared with the sheet's size. Its left
      // and top are constants that are never negative.
      EXPECT_LE(uint32_t(r[0] + r[2]), img.w) << name;
      EXPECT_LE(uint32_t(r[1] + r[3]), img.h) << name;
    }
  }
}

// Pixel (x, y) of a 24-bit image with alpha as {blue, green, red, alpha}.
std::array<uint8_t, 4> pixel(const Bytes &b, const Img &img, int x, int y) {
  // There is no bounds check here. The colour plane comes first and the alpha plane starts right
  // after its w * h * 3 bytes.
  size_t i = size_t(y) * img.w + x;
  return {b[36 + i * 3], b[36 + i * 3 + 1], b[36 + i * 3 + 2], b[36 + size_t(img.w) * img.h * 3 + i]};
}

TEST_F(DataPack, RepeatedSkinPiecesTileWithoutSeamsAndIconsAreDrawn) {
  // Pieces repeated along a row must not change from column to column, pieces repeated down a
  // column not from row to row; otherwise stretched frames show stripes.
  struct Tile { int x, y, w, h; bool along_x; } tiles[] = {
      {12, 18, 12, 12, true}, {12, 30, 12, 6, true}, {12, 40, 12, 6, true}, {12, 46, 12, 12, true},  // 1 6 16 21
      {0, 36, 12, 4, false}, {12, 36, 12, 4, false}, {24, 36, 12, 4, false}, {36, 36, 12, 4, false},
      {48, 36, 12, 4, false},                                                                        // 10-14
      {12, 36, 12, 4, true}};                                                                        // 11 both ways
  for (const char *name : {"img/active.img", "img/inactive.img"}) {
    const Bytes &b = file(name);
    Img img = check_img(name, b);
    // Sheets smaller than 186 x 272 are skipped so that pixel() stays inside the data. check_img
    // has already reported why.
    if (img.w < 186 || img.h < 272) continue;
    for (const Tile &t : tiles)
      for (int y = t.y; y < t.y + t.h; ++y)
        for (int x = t.x; x < t.x + t.w; ++x) {
          // For an along_x tile the reference is the tile's first column in the same row, so each
          // row must be constant across the tile. Otherwise the reference is the first row in the
          // same column, so each column must be constant down the tile.
          auto ref = t.along_x ? pixel(b, img, t.x, y) : pixel(b, img, x, t.y);
          ASSERT_EQ(pixel(b, img, x, y), ref) << name << " tile at " << t.x << "," << t.y << " pixel " << x << "," << y;
        }
    // The caption's middle tiles (27 and 32) repeat along the strip.
    const Bytes &in = file("img/inactive.img");
    // Rows 0-17 and 58-75 must be the same in columns 24-35 as in column 24.
    for (int ty : {0, 58})
      for (int y = ty; y < ty + 18; ++y)
        for (int x = 24; x < 36; ++x) ASSERT_EQ(pixel(in, img, x, y), pixel(in, img, 24, y)) << x << "," << y;
  }
  const Bytes &act = file("img/active.img");
  Img a = check_img("img/active.img", act);
  const int icons[][4] = {{60, 0, 18, 18},   {78, 18, 18, 18},  {96, 0, 18, 18},   {114, 0, 18, 18},
                          {132, 0, 18, 18},  {132, 18, 18, 18}, {0, 112, 24, 24},  {114, 112, 18, 24},
                          {0, 76, 6, 18},    {60, 94, 18, 18},  {0, 160, 48, 48},  {132, 112, 32, 32},
                          {32, 208, 32, 32}, {32, 240, 32, 32}, {64, 208, 32, 32}, {64, 240, 32, 32},
                          {150, 0, 20, 20},  {168, 76, 18, 18}};
  for (auto &r : icons) {
    long opaque = 0;
    // When the sheet is too short, no pixel is read and `opaque` stays 0, so the check below fails
    // rather than reading out of range.
    for (int y = r[1]; y < r[1] + r[3] && a.h >= 272; ++y)
      for (int x = r[0]; x < r[0] + r[2]; ++x) opaque += pixel(act, a, x, y)[3] > 128;
    // More than a twentieth of the rectangle must have alpha above 128. An 18 x 18 icon has 324
    // pixels, so it needs at least 17 opaque pixels.
    EXPECT_GT(opaque, r[2] * r[3] / 20) << "icon at " << r[0] << "," << r[1] << " is empty";
  }
}

TEST_F(DataPack, DecorationImages) {
  Img sparkle = check_img("img/connected.img", file("img/connected.img"));
  // A strip of eight 32 x 32 cells side by side.
  EXPECT_EQ(sparkle.w, 8u * 32);
  EXPECT_EQ(sparkle.h, 32u);
  EXPECT_EQ(sparkle.format, 0x13u);
  for (const char *name : {"img/lbc.img", "img/rbc.img"}) {
    Img c = check_img(name, file(name));
    EXPECT_EQ(c.format, 0x13u) << name;
    EXPECT_GT(c.w * c.h, 0u) << name;
  }
  // The Pair Match game fits its card back to a square card and takes it only as 24-bit colour.
  Img back = check_img("img/cardback.img", file("img/cardback.img"));
  // Format 3 is three colour bytes with no alpha.
  EXPECT_EQ(back.format, 3u);
  EXPECT_EQ(back.w, back.h);
  EXPECT_GE(back.w, 128u);
}

TEST_F(DataPack, FontsCoverCharacters32To127InRowsOf32) {
  struct F { const char *image, *table; uint32_t cell; } fonts[] = {
      {"img/font12.img", "img/font12.gly", 14}, {"img/font15.img", "img/font15.gly", 18}};
  for (const F &f : fonts) {
    Img img = check_img(f.image, file(f.image));
    // Format 1 is one grey byte per pixel, which the ink sum below reads directly.
    EXPECT_EQ(img.format, 1u) << f.image;
    EXPECT_EQ(img.h, 3 * f.cell) << f.image;
    const Bytes &t = file(f.table);
    // 96 entries of 6 bytes each: x and y as little-endian int16, a width byte and one reserved
    // byte.
    ASSERT_EQ(t.size(), 96u * 6) << f.table;
    for (int c = 32; c <= 127; ++c) {
      const uint8_t *e = &t[size_t(c - 32) * 6];
      int x = int16_t(e[0] | e[1] << 8), y = int16_t(e[2] | e[3] << 8), w = e[4];
      // Each row holds 32 characters, so 'A' (65) gives 33 / 32 = 1 and lies at y = 14 in the 12
      // font.
      EXPECT_EQ(y, int((c - 32) / 32 * f.cell)) << f.table << " char " << c;
      EXPECT_GE(x, 0);
      EXPECT_LE(uint32_t(x + w), img.w) << f.table << " char " << c;
      EXPECT_EQ(e[5], 0) << "reserved byte";
      if (c > 32 && c < 127) {
        EXPECT_GT(w, 0) << f.table << " char " << c;
      }
      // Printable characters carry ink inside their own rectangle; the blank and DEL carry none.
      const Bytes &pix = file(f.image);
      long ink = 0;
      // The ink loop runs only when the image's length matches its header. Otherwise `ink` stays 0
      // and the printable characters fail as blank.
      for (uint32_t yy = 0; yy < f.cell && pix.size() == 36 + size_t(img.w) * img.h; ++yy)
        for (int xx = x; xx < x + w; ++xx) ink += pix[36 + size_t(y + yy) * img.w + xx];
      if (c > 32 && c < 127) EXPECT_GT(ink, 0) << f.table << " char " << c << " is blank";
      else EXPECT_EQ(ink, 0) << f.table << " char " << c;
    }
  }
  // The wider face is the one for buttons.
  EXPECT_GT(file("img/font15.gly")[('A' - 32) * 6 + 4], file("img/font12.gly")[('A' - 32) * 6 + 4]);
}

// Sections named by a line starting with '[' collect key=value lines, split at the first '='.
// Trailing CRs are stripped, and empty lines and ';' lines are skipped. Keys before any section
// land under "". A repeated key keeps its last value, and spaces are kept as written. A '[' line
// without ']' takes the rest of the line as its name.
std::map<std::string, std::map<std::string, std::string>> parse_ini(const Bytes &b) {
  std::map<std::string, std::map<std::string, std::string>> ini;
  std::istringstream in(std::string(b.begin(), b.end()));
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    size_t eq = line.find('=');
    if (eq != std::string::npos) ini[section][line.substr(0, eq)] = line.substr(eq + 1);
  }
  return ini;
}

TEST_F(DataPack, SkinFileDefinesAll36ColoursAndTheGradient) {
  auto ini = parse_ini(file("skin.ini"));
  const char *keys[] = {"Bevel_LT", "Bevel_T", "Bevel_RT", "Bevel_L", "Bevel_R", "Bevel_LB", "Bevel_B", "Bevel_RB",
                        "ButtonTextActive", "ButtonTextInactive", "ButtonTextHover", "ButtonTextShadow", "TrackbarText",
                        "TrackbarTextShadow", "WindowTitleText", "WindowTitleTextShadow", "EditBoxText",
                        "EditBoxBackground", "MsgBoxText", "MsgBoxTextShadow", "PreviewOutlineActive",
                        "PreviewOutlineInactive", "PreviewNumberOfPiecesText", "PreviewNumberOfPiecesTextShadow",
                        "PreviewBottomText", "PreviewBottomTextShadow", "PreviewSurprise", "RoomTitleBar",
                        "RoomTitleBarText", "RoomTitleBarTextShadow", "Selection", "CreateDesk", "CreateDeskOutline",
                        "CreateDeskPresentSize", "CreateCurvePreview", "GalleryOutline"};
  // This count is taken before the loop, because operator[] inside the loop inserts any missing
  // key as an empty value.
  EXPECT_EQ(ini["COLORS"].size(), 36u);
  for (const char *k : keys) {
    std::istringstream v(ini["COLORS"][k]);
    int r = -1, g = -1, b = -1;
    std::string rest;
    // A missing key reads as empty and sets fail(). `!(v >> rest)` rejects anything written after
    // the three numbers.
    v >> r >> g >> b;
    bool transparent = ini["COLORS"][k] == "transparent";
    EXPECT_TRUE(transparent || (!v.fail() && !(v >> rest) && r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255))
        << k << "=" << ini["COLORS"][k];
  }
  for (const char *k : {"GradientTop", "GradientBottom"}) {
    // at() throws if the key is missing, and stod throws on text that is not a number.
    double g = std::stod(ini["BACKGROUND"].at(k));
    EXPECT_GT(g, 0.3) << k;
    EXPECT_LT(g, 3.0) << k;
  }
}

TEST_F(DataPack, EnglishTextsHaveVersionCharsetAndEveryNumberAsked) {
  auto ini = parse_ini(file("english.ini"));
  // stoi throws on an empty or non-numeric version.
  EXPECT_GT(std::stoi(ini["MAIN"]["Version"]), 0);
  EXPECT_EQ(ini["MAIN"]["CharSet"], "0");
  for (const char *n : {"200", "201", "203", "220"}) EXPECT_FALSE(ini["TEXTS"][n].empty()) << "text " << n;
  for (auto &[key, text] : ini["TEXTS"]) {
    EXPECT_LE(text.size(), 2047u) << key;
    // Only bytes 32-126 are allowed, the range the 96-entry glyph tables cover apart from DEL.
    for (char c : text) EXPECT_TRUE(c >= 32 && c < 127) << "text " << key << " leaves the bitmap fonts' range";
  }
}

TEST_F(DataPack, CurvesMatchThePieceStyleTable) {
  // Each row is a flat list of x, y pairs, stored in the file as int32 values.
  const std::vector<std::vector<int>> table = {
      {78, 200, 239, 200, 400, 200, 562, 200},
      {27, 198, 237, 260, 281, 237, 242, 180, 164, 66, 476, 66, 398, 180, 359, 237, 403, 260, 613, 198},
      {88, 200, 138, 200, 188, 200, 238, 200, 225, 73, 415, 73, 402, 200, 452, 200, 502, 200, 552, 200},
      {64, 199, 116, 210, 168, 221, 220, 233, 253, 189, 286, 145, 320, 101, 354, 145, 387, 189, 420, 233, 472, 221, 524, 210, 576, 199},
      {71, 200, 122, 200, 174, 200, 226, 200, 257, 160, 288, 120, 320, 80, 352, 120, 383, 160, 414, 200, 466, 200, 518, 200, 569, 200},
      {48, 200, 66, 241, 200, 245, 223, 200, 258, 131, 382, 131, 417, 200, 440, 245, 574, 241, 592, 200},
      {120, 200, 220, 138, 420, 138, 520, 200},
      {9, 199, 30, 140, 118, 159, 109, 195, 79, 315, 371, 344, 228, 176, 166, 103, 474, 103, 412, 176, 269, 344, 561, 315, 531, 195, 522, 159, 610, 140, 631, 199}};
  for (size_t i = 0; i < table.size(); ++i) {
    const Bytes &b = file("curves/c_" + std::to_string(i) + ".crv");
    ASSERT_EQ(b.size(), table[i].size() * 4) << "curve " << i;
    // `n` is the point count, 8 bytes per point. A chain of k cubic segments has 1 + 3k points:
    // the first row has 4 points (one segment), the last has 16 (five segments).
    size_t n = b.size() / 8;
    EXPECT_EQ(n % 3, 1u) << "curve " << i << " is not a chain of cubic segments";
    EXPECT_LE(n, 128u);
    for (size_t k = 0; k < table[i].size(); ++k) EXPECT_EQ(int32_t(u32(b, k * 4)), table[i][k]) << "curve " << i;
  }
}

TEST_F(DataPack, JoinSoundIsAShortPcmWave) {
  const Bytes &w = file("connect.wav");
  ASSERT_GE(w.size(), 44u);
  EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
  // These offsets assume the 44-byte layout: the RIFF size at 4 is the file's length minus 8, and
  // the data chunk's size at 40 must reach exactly the file's end.
  EXPECT_EQ(u32(w, 4), w.size() - 8);
  EXPECT_EQ(w[20] | w[21] << 8, 1) << "PCM";
  uint32_t rate = u32(w, 24), bytes_per_sec = u32(w, 28), data = u32(w, 40);
  EXPECT_EQ(data + 44, w.size());
  EXPECT_GT(rate, 8000u);
  // Duration is data bytes over bytes per second.
  EXPECT_LT(double(data) / bytes_per_sec, 0.5) << "a snap, not a tune";
}

TEST_F(DataPack, BackdropIsAJpegThatTiles) {
  const Bytes &j = file("img/background.jpg");
  QImage img;
  ASSERT_TRUE(img.loadFromData(j.data(), int(j.size()), "JPG"));
  EXPECT_GE(img.width(), 64);
  EXPECT_GE(img.height(), 64);
  // Opposite edges continue each other: the mean step across the wrap is no larger than inside.
  auto luma = [&](int x, int y) { return qGray(img.pixel(x, y)); };
  // Both sums run over every row. `wrap` adds the step from the last column to the first, and
  // `inside` adds the step between the two middle columns.
  double wrap = 0, inside = 0;
  for (int y = 0; y < img.height(); ++y) {
    wrap += std::abs(luma(img.width() - 1, y) - luma(0, y));
    inside += std::abs(luma(img.width() / 2, y) - luma(img.width() / 2 - 1, y));
  }
  // The wrap may exceed the inside steps by half again plus one grey level per row. With a height
  // of 64 and `inside` at 640, `wrap` must stay below 1024.
  EXPECT_LT(wrap, inside * 1.5 + img.height());
}

}  // namespace
