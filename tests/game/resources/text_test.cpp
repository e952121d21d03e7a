// Text: bitmap fonts from a small pack (glyph table, layout, wrapping, shadows, skipped characters) and the
// platform fonts used for other character sets, drawn into a real screen.
#include "game/resources/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/clip.h"
#include "game/resources/datapack.h"
#include "game/resources/filecache.h"
#include "game/resources/font.h"
#include "platform/window.h"
#include "tests/game/resources/pack_writer.h"

using namespace testpack;

namespace {

// A font whose glyphs are solid blocks: 4 pixels high, space 2 wide, "W" 5 wide, everything else 3.
bytes solid_font_image(int w, int h) {
  // Format 1 has one colour byte per pixel and no alpha, and the pixels follow the 36-byte header,
  // so the memset makes every pixel 255.
  bytes image = make_img(w, h, 1);
  std::memset(image.data() + 36, 255, (size_t)w * h);
  return image;
}

// Six bytes for each character from 32 to 127: two zeros, the row's y, a zero, the width, a zero.
// Rows hold 32 characters, so 'A' (65) is in row 1 at y = cell.
bytes glyph_table(int cell) {
  bytes out;
  for (int c = 32; c <= 127; c++) {
    int w = c == ' ' ? 2 : c == 'W' ? 5 : 3;
    int row = (c - 32) / 32;
    out.insert(out.end(), {0, 0, (uint8_t)(row * cell), 0, (uint8_t)w, 0});
  }
  return out;
}

class BitmapText : public ::testing::Test {
 protected:
  void SetUp() override {
    io_fatal_set_hook(throwing_hook);
    // Each image is three table rows high: 12 = 3 * 4, 42 = 3 * 14, 54 = 3 * 18. bad.gly holds
    // only 20 bytes, and lonely.img has no table.
    write_file("text.pck", make_pack({{"img/test.img", solid_font_image(8, 12)}, {"img/test.gly", glyph_table(4)},
                                      {"img/font12.img", solid_font_image(8, 42)}, {"img/font12.gly", glyph_table(14)},
                                      {"img/font15.img", solid_font_image(8, 54)}, {"img/font15.gly", glyph_table(18)},
                                      {"img/bad.img", solid_font_image(8, 4)}, {"img/bad.gly", bytes(20)},
                                      {"img/lonely.img", solid_font_image(8, 4)}}));
    dp_open("text.pck");
    // The glyph table is read under the image's name with .gly, as the fatal messages in
    // GameFontsComeFromThePackAndNeedTheirTables show.
    font_load_bitmap(&test_font, "img/test.img", 4, 3, 1);
    ASSERT_TRUE(io_video_create(64, 32, 24));
    clip_init(64, 32);  // all dirty
    io_video_begin_paint();
    text_set_style(&test_font, 0xFF0000, -1);
  }
  void TearDown() override {
    io_video_end_paint();
    clip_done();
    io_video_close();
    io_mem_free(test_font.glyphs);
    font_done();
    cache_done();
    dp_done();
    io_fatal_set_hook(nullptr);
  }
  // Screen row y from x = 0 to 23: 'r' text colour, 'b' shadow colour, '.' untouched.
  static std::string row(int y) {
    std::string s;
    for (int x = 0; x < 24; x++) {
      const uint8_t *p = screen.buf + (long)y * screen.pitch + x * 3;
      // The red byte is tested first, so text drawn over its shadow reads as 'r'.
      s += p[2] ? 'r' : p[0] ? 'b' : '.';
    }
    return s;
  }
  static void clear() {
    // The fill starts at row height - 1 and spans -pitch * height bytes. This covers the buffer
    // only when pitch is negative, that is, when rows are stored bottom-up.
    std::memset(screen.buf + (long)(screen.height - 1) * screen.pitch, 0, (size_t)-screen.pitch * screen.height);
  }
  font test_font;
};

TEST_F(BitmapText, AlignmentPlacesEachLineInTheWrapWidth) {
  struct Case {
    int align, wrap;
    const char *row;
  } cases[] = {
      {TEXT_LEFT, 0, "..rrr.rrr..............."},
      {TEXT_CENTRE, 20, "........rrr.rrr........."},   // 2 + (20 - 8) / 2
      {TEXT_CENTRE, 19, ".......rrr.rrr.........."},   // 11 / 2 truncated
      {TEXT_RIGHT, 20, "..............rrr.rrr..."},
      {TEXT_CENTRE, 0, "..rrr.rrr..............."},    // no wrap width: left
  };
  for (const Case &c : cases) {
    clear();
    text_set_layout(c.align, c.wrap);
    // Each glyph takes its width plus 1, so "ab" is 8 wide. text_draw is expected to return the
    // 4-pixel line height plus 1.
    EXPECT_EQ(text_draw("ab", 2, 1), 4 + 1);
    EXPECT_EQ(row(1), c.row) << c.align << " " << c.wrap;
    // Row 4 is the glyphs' last row at y = 1 + 3, and row 5 stays blank.
    EXPECT_EQ(row(4), c.row);
    EXPECT_EQ(row(5), std::string(24, '.'));
  }
}

TEST_F(BitmapText, WrappingBreaksAfterBlanksAndLineBreaks) {
  int w, h;
  text_set_layout(TEXT_LEFT, 14);
  text_measure("a b c", &w, &h);  // "a " and "b " fill 14 exactly; "c" goes to the next line
  // "a" takes 3 + 1 and the blank 2 + 1, so each "a " is 7.
  EXPECT_EQ(w, 14);
  EXPECT_EQ(h, 8);
  EXPECT_EQ(text_draw("a b c", 0, 0), 8 + 1);
  EXPECT_EQ(row(0), "rrr.rr.rrr.rr...........");  // the test font draws blanks as blocks too
  EXPECT_EQ(row(4), "rrr.....................");
  text_set_layout(TEXT_LEFT, 10);
  text_measure("abcdef", &w, &h);  // one word wider than the wrap width stays whole and overflows
  // Six glyphs of 3 + 1 give 24, past the wrap width of 10.
  EXPECT_EQ(w, 24);
  EXPECT_EQ(h, 4);
  text_measure("ab\nc", &w, &h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 8);

  clear();
  text_set_layout(TEXT_LEFT, 0);
  EXPECT_EQ(text_draw("a\n\nW", 0, 0), 12 + 1);  // three lines, the middle one empty
  EXPECT_EQ(row(3), "rrr.....................");
  EXPECT_EQ(row(4), std::string(24, '.'));
  EXPECT_EQ(row(7), std::string(24, '.'));
  EXPECT_EQ(row(8), "rrrrr...................");
  text_measure("a\n\nW", &w, &h);
  // W is 5 wide plus 1 for spacing.
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 12);
}

TEST_F(BitmapText, CharactersWithoutGlyphsTakeNoRoom) {
  // \xe9 and \x01 lie outside the table's range of 32 to 127, so b follows a directly at x 6.
  EXPECT_EQ(text_draw("a\xe9\x01" "b", 2, 1), 5);
  EXPECT_EQ(row(1), "..rrr.rrr...............");
  int w, h;
  text_measure("\xe9\xe8", &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 4);
}

TEST_F(BitmapText, ShadowsAndTransparentColours) {
  text_set_style(&test_font, -1, 0x0000FF);
  EXPECT_EQ(text_draw("a", 2, 1), 1);  // only the shadow: the offset alone
  EXPECT_EQ(row(1), std::string(24, '.'));
  // The shadow lies one pixel right and one down from the text.
  EXPECT_EQ(row(2), "...bbb..................");

  clear();
  text_set_style(&test_font, 0xFF0000, 0x0000FF);
  EXPECT_EQ(text_draw("a", 2, 1), 5);
  EXPECT_EQ(row(1), "..rrr...................");
  EXPECT_EQ(row(2), "..rrrb..................");  // the text is drawn over its shadow
  EXPECT_EQ(row(5), "...bbb..................");
  int w, h;
  text_measure("a", &w, &h);
  // The shadow adds 1 to both width and height.
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 5);
  text_measure("", &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(text_draw("", 0, 0), 0);

  clear();
  text_set_style(&test_font, -1, -1);
  // With both colours transparent, nothing is drawn and the result is 0.
  EXPECT_EQ(text_draw("ab", 2, 1), 0);
  for (int y = 0; y < 8; y++) EXPECT_EQ(row(y), std::string(24, '.'));
}

TEST_F(BitmapText, GameFontsComeFromThePackAndNeedTheirTables) {
  // Charset 0 loads the bitmap fonts from the pack; their heights of 14 and 18 are the cell sizes
  // of their glyph tables.
  font_init(0);
  EXPECT_EQ(font12.kind, FONT_BITMAP);
  EXPECT_EQ(font12.height, 14);
  EXPECT_EQ(font12.ascent, 11);
  EXPECT_EQ(font12.line_step, 14);
  EXPECT_EQ(font12.spacing, 0);
  EXPECT_EQ(font15.height, 18);
  EXPECT_EQ(font15.spacing, 1);
  EXPECT_EQ(font15.shadow_offset, 1);
  int x, y, w;
  ASSERT_TRUE(font_glyph(&font12, 'A', &x, &y, &w));  // 'A' starts the second row of 32
  EXPECT_EQ(y, 14);
  EXPECT_EQ(w, 3);
  // 128 and 31 lie outside the table's range of 32 to 127.
  EXPECT_FALSE(font_glyph(&font12, 128, &x, &y, &w));
  EXPECT_FALSE(font_glyph(&font12, 31, &x, &y, &w));

  font bad;
  EXPECT_EQ(fatal_text([&] { font_load_bitmap(&bad, "img/bad.img", 4, 3, 0); }),
            "font_load_bitmap: short glyph table (img/bad.gly)");
  EXPECT_EQ(fatal_text([&] { font_load_bitmap(&bad, "img/lonely.img", 4, 3, 0); }),
            "dp_get_hfile: file not found (img/lonely.gly)");
}

TEST_F(BitmapText, PlatformFontsForOtherCharacterSets) {
  win_init(0, nullptr);
  // Charset 238 gives platform fonts, whose sizes are only bounded here. A black shadow still adds
  // 1 to each dimension.
  font_init(238);
  ASSERT_EQ(font12.kind, FONT_PLATFORM);
  EXPECT_GT(font12.height, 0);
  EXPECT_GE(font12.line_step, font12.height);
  EXPECT_GT(font15.height, font12.height);
  text_set_style(&font12, 0xFFFFFF, -1);
  int w, h;
  text_measure("Hello", &w, &h);
  EXPECT_GT(w, 10);
  EXPECT_GT(h, 5);
  int used = text_draw("Hello", 1, 1);
  EXPECT_GT(used, 5);
  bool painted = false;
  for (int y = 0; y < 32; y++)
    if (row(y) != std::string(24, '.')) painted = true;
  EXPECT_TRUE(painted);
  text_set_style(&font12, 0xFFFFFF, 0x000000);
  int ws, hs;
  text_measure("Hello", &ws, &hs);
  EXPECT_EQ(ws, w + 1);
  EXPECT_EQ(hs, h + 1);
}

TEST(PlatformCalls, InvalidFamilyAndPenStyleAreFatal) {
  // This test has no fixture, so it installs and clears the hook itself.
  io_fatal_set_hook(throwing_hook);
  // Each of these flag values is rejected as a font family, just as pen styles 3 and -1 are
  // rejected below.
  for (int flags : {0, 2, 130 | 8, 256, 7})
    EXPECT_EQ(fatal_text([&] { io_gdi_create_font(11, flags, 0, nullptr); }),
              "io_gdi_create_font: invalid font family\n")
        << flags;
  EXPECT_EQ(fatal_text([] { io_gdi_set_pen(3, 0); }), "io_gdi_set_pen: invalid pen style\n");
  EXPECT_EQ(fatal_text([] { io_gdi_set_pen(-1, 0); }), "io_gdi_set_pen: invalid pen style\n");
  io_fatal_set_hook(nullptr);
}

}  // namespace
