// Settings files: typed reads with their failures, colour syntax, writes that read back.
#include "game/resources/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>

namespace {

// SetUp rewrites s.ini before every test, so the writes in WritesReadBackAndKeepTheRest never
// reach the other tests.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // One key for each case the tests read, from a quoted text with inner blanks to ten boolean
    // spellings.
    std::ofstream("s.ini") << "[MAIN]\n"
                              "text = \"  hello world  \"\n"
                              "int=42\nhex=0x1F\nbad=abc\nempty=\n"
                              "pair=640 480\nhalfpair=640\n"
                              "red=255 0 0\nclear=Transparent\ntwo=1 2\n"
                              "real=2.5\n"
                              "b1=TRUE\nb2=yes\nb3=Hi\nb4=1\nb5=false\nb6=NO\nb7=lo\nb8=0\nb9=maybe\nb10=00\n";
  }
};

TEST_F(Settings, ReadsEveryKindAndFailsOnMissingEmptyOrMalformedValues) {
  char text[64];
  // Section and key names match regardless of case, and the quotes are stripped while the inner
  // blanks stay.
  ASSERT_TRUE(settings_read_text("s.ini", "main", "TEXT", text, sizeof text));
  EXPECT_STREQ(text, "  hello world  ");
  char small[6];
  ASSERT_TRUE(settings_read_text("s.ini", "MAIN", "text", small, sizeof small));
  // A 6-byte buffer takes the first five characters and the terminator, and the read still
  // succeeds.
  EXPECT_STREQ(small, "  hel");
  // An empty value fails just like a missing key or a missing file.
  EXPECT_FALSE(settings_read_text("s.ini", "MAIN", "empty", text, sizeof text));
  EXPECT_FALSE(settings_read_text("s.ini", "MAIN", "missing", text, sizeof text));
  EXPECT_FALSE(settings_read_text("absent.ini", "MAIN", "text", text, sizeof text));

  int v = -1, a = -1, b = -1;
  EXPECT_TRUE(settings_read_int("s.ini", "MAIN", "int", &v));
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(settings_read_int("s.ini", "MAIN", "hex", &v));
  EXPECT_EQ(v, 31);
  // Reset so the next checks show that a failed read leaves the output as it was.
  v = -1;
  EXPECT_FALSE(settings_read_int("s.ini", "MAIN", "bad", &v));
  EXPECT_FALSE(settings_read_int("s.ini", "MAIN", "empty", &v));
  EXPECT_EQ(v, -1);  // untouched on failure
  EXPECT_TRUE(settings_read_pair("s.ini", "MAIN", "pair", &a, &b));
  EXPECT_EQ(a, 640);
  EXPECT_EQ(b, 480);
  EXPECT_FALSE(settings_read_pair("s.ini", "MAIN", "halfpair", &a, &b));
  double d = 0;
  EXPECT_TRUE(settings_read_real("s.ini", "MAIN", "real", &d));
  EXPECT_DOUBLE_EQ(d, 2.5);
  EXPECT_FALSE(settings_read_real("s.ini", "MAIN", "bad", &d));
}

TEST_F(Settings, ColourSyntax) {
  int32_t c = 0;
  EXPECT_TRUE(settings_read_colour("s.ini", "MAIN", "red", &c));
  // Components pack as red << 16 | green << 8 | blue, and the word Transparent gives -1.
  EXPECT_EQ(c, 0xFF0000);
  EXPECT_TRUE(settings_read_colour("s.ini", "MAIN", "clear", &c));
  EXPECT_EQ(c, -1);
  EXPECT_FALSE(settings_read_colour("s.ini", "MAIN", "two", &c));
  EXPECT_FALSE(settings_read_colour("s.ini", "MAIN", "missing", &c));
  struct Case {
    const char *text;
    int ok;
    int32_t colour;
  } cases[] = {{"transparent", 1, -1}, {"TRANSPARENT", 1, -1}, {"0 128 255", 1, 0x0080FF},
               {"1 2", 0, 0},           {"red", 0, 0},          {"transparently", 0, 0}};
  for (const Case &k : cases) {
    int32_t out = 0;
    EXPECT_EQ(settings_parse_colour(k.text, &out), k.ok) << k.text;
    if (k.ok) {
      EXPECT_EQ(out, k.colour) << k.text;
    }
  }
}

TEST_F(Settings, NumbersOutOfRangeSaturateAndColoursStayInRange) {
  std::ofstream("n.ini") << "[N]\nbig=99999999999\nsmall=-99999999999\nhuge=0x1FFFFFFFFFFFFFFFFFFF\n"
                            "pair=5 4294967297\nreal=1e999\nnan=nan\n"
                            "c256=256 0 0\ncneg=0 -1 0\ncbig=4294967551 0 0\nc255=255 255 255\n";
  // Integers past the int range clamp instead of wrapping: 99999999999 gives INT_MAX, its negative
  // gives INT_MIN, and the 20-digit hex value gives INT_MAX.
  struct IntCase {
    const char *key;
    int want;
  } ints[] = {{"big", INT_MAX}, {"small", INT_MIN}, {"huge", INT_MAX}};
  for (const IntCase &c : ints) {
    int v = 0;
    EXPECT_TRUE(settings_read_int("n.ini", "N", c.key, &v)) << c.key;
    EXPECT_EQ(v, c.want) << c.key;
  }
  int a = 0, b = 0;
  EXPECT_TRUE(settings_read_pair("n.ini", "N", "pair", &a, &b));
  EXPECT_EQ(a, 5);
  // 4294967297 is 2^32 + 1: wrapping would give 1, but clamping gives INT_MAX.
  EXPECT_EQ(b, INT_MAX);
  // A real number beyond a double (or none at all) is no value: the caller's default applies.
  double d = 7;
  EXPECT_FALSE(settings_read_real("n.ini", "N", "real", &d));
  EXPECT_FALSE(settings_read_real("n.ini", "N", "nan", &d));
  EXPECT_EQ(d, 7);
  // Colour components are bytes: anything outside 0..255 makes the colour invalid.
  const char *bad_colours[] = {"256 0 0", "0 -1 0", "4294967551 0 0", "0 0 99999999999"};
  for (const char *text : bad_colours) {
    int32_t c = 0;
    EXPECT_FALSE(settings_parse_colour(text, &c)) << text;
  }
  int32_t c = 0;
  // 255 in every component is still accepted and gives 0xFFFFFF.
  EXPECT_TRUE(settings_read_colour("n.ini", "N", "c255", &c));
  EXPECT_EQ(c, 0xFFFFFF);
}

TEST_F(Settings, BooleanWords) {
  const char *keys[] = {"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"};
  for (int i = 0; i < 8; i++) {
    int v = -1;
    EXPECT_TRUE(settings_read_bool("s.ini", "MAIN", keys[i], &v)) << keys[i];
    // The first four keys (TRUE, yes, Hi, 1) read as 1, and the next four (false, NO, lo, 0) read
    // as 0.
    EXPECT_EQ(v, i < 4 ? 1 : 0) << keys[i];
  }
  int v = -1;
  EXPECT_FALSE(settings_read_bool("s.ini", "MAIN", "b9", &v));
  // "00" fails although it is numerically zero, so booleans match fixed words rather than parsing
  // a number.
  EXPECT_FALSE(settings_read_bool("s.ini", "MAIN", "b10", &v));
  EXPECT_EQ(v, -1);
}

TEST_F(Settings, WritesReadBackAndKeepTheRest) {
  EXPECT_TRUE(settings_write_int("s.ini", "PLAYROOM", "GhostVisible", -7));
  // Any non-zero value is stored as 1, as the text read of PictureWin below shows.
  EXPECT_TRUE(settings_write_bool("s.ini", "PLAYROOM", "PictureWin", 5));
  EXPECT_TRUE(settings_write_pair("s.ini", "MAIN", "OldScreenSize", 960, 720));
  settings_flush("s.ini");
  int v = 0, a = 0, b = 0;
  EXPECT_TRUE(settings_read_int("s.ini", "PLAYROOM", "GhostVisible", &v));
  EXPECT_EQ(v, -7);
  EXPECT_TRUE(settings_read_bool("s.ini", "PLAYROOM", "PictureWin", &v));
  EXPECT_EQ(v, 1);
  char text[8];
  EXPECT_TRUE(settings_read_text("s.ini", "PLAYROOM", "PictureWin", text, sizeof text));
  EXPECT_STREQ(text, "1");
  EXPECT_TRUE(settings_read_pair("s.ini", "MAIN", "OldScreenSize", &a, &b));
  EXPECT_EQ(a, 960);
  EXPECT_EQ(b, 720);
  // The untouched MAIN key int still reads 42, so writing keeps the existing entries.
  EXPECT_TRUE(settings_read_int("s.ini", "MAIN", "int", &v));
  EXPECT_EQ(v, 42);
  // A new file is created on the first write.
  EXPECT_TRUE(settings_write_int("new.ini", "MAIN", "x", 1));
  EXPECT_TRUE(settings_read_int("new.ini", "MAIN", "x", &v));
}

}  // namespace
