// Language texts: loading, the translation overlay from "sfiles/ml", line breaks and the fatal cases.
#include "game/resources/lang.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/kernel/support.h"
#include "tests/game/resources/pack_writer.h"

using namespace testpack;

namespace {

void write_text(const std::string &path, const std::string &content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << content;
}

class Languages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fatal errors throw through this hook, so fatal_text can return their message instead of the
    // process ending.
    io_fatal_set_hook(throwing_hook);
    // Removing the whole tree drops any config.ini or translation that an earlier test left
    // behind.
    std::filesystem::remove_all("sfiles");
    // Key 200 holds a backslash-n pair, which lt_get returns as a real line break. 203 has an
    // empty value and 699 is the highest key.
    write_text("sfiles/lang.ini",
               "[MAIN]\nVersion=3\nCharSet=0\n[TEXTS]\n0=Zero\n5=Five\n200=Solved in\\nrecord time\n"
               "201=Time\n203=\n220=Picture\n699=Last\n");
  }
  void TearDown() override {
    lt_done();
    io_fatal_set_hook(nullptr);
  }
};

TEST_F(Languages, EnglishTextsWithLineBreaks) {
  lt_load();
  EXPECT_STREQ(lt_get(0), "Zero");
  EXPECT_STREQ(lt_get(200), "Solved in\nrecord time");
  EXPECT_STREQ(lt_get(220), "Picture");
  EXPECT_STREQ(lt_get(699), "Last");
  EXPECT_EQ(lt_charset(), 0);
  // An empty value leaves its slot empty: asking for it is fatal, like a missing key.
  EXPECT_EQ(fatal_text([] { lt_get(203); }), "lt_get: lti 203 is NULL\n");
  // 7 falls between loaded keys and 700 lies past the highest one; both fail just like the empty
  // 203.
  EXPECT_EQ(fatal_text([] { lt_get(7); }), "lt_get: lti 7 is NULL\n");
  EXPECT_EQ(fatal_text([] { lt_get(700); }), "lt_get: lti 700 is NULL\n");
}

// "07" and "+8" are not loaded, and the blanks around " 9 " are trimmed. The first of the two 10s
// wins, and 11, under a lowercase "[texts]" header, is not loaded.
TEST_F(Languages, OnlyKeysSpelledAsTheNumberCount) {
  write_text("sfiles/lang.ini",
             "[MAIN]\nVersion=3\nCharSet=0\n[TEXTS]\n07=Padded\n+8=Signed\n 9 =Blanks around\nabc=Word\n"
             "=Nameless\n10=First\n10=Second\n700=Beyond\n[texts]\n11=Second section\n");
  lt_load();
  EXPECT_STREQ(lt_get(9), "Blanks around");
  EXPECT_STREQ(lt_get(10), "First");
  for (int number : {7, 8, 11})
    EXPECT_EQ(fatal_text([number] { lt_get(number); }), "lt_get: lti " + std::to_string(number) + " is NULL\n");
}

TEST_F(Languages, TheShippedEnglishFileHasTheTextsTheGameAsksFor) {
  lt_init(SUITE_SOURCE_DIR "/assets/english.ini");
  for (int number : {200, 201, 203, 220}) EXPECT_NE(lt_get(number)[0], 0) << number;
  EXPECT_EQ(lt_charset(), 0);
}

TEST_F(Languages, TranslationReplacesOnlyItsOwnTextsAndSetsTheCharacterSet) {
  write_text("sfiles/config.ini", "[MAIN]\nUserInterface=czech.ini\n");
  write_text("sfiles/ml/czech.ini", "[MAIN]\nVersion=1\nCharSet=238\n[TEXTS]\n5=Pet\n203=Cas\n");
  lt_load();
  // The translation replaces 5 and fills the base file's empty 203, while 0 keeps its base text.
  // Its CharSet of 238 wins over the base 0.
  EXPECT_STREQ(lt_get(5), "Pet");
  EXPECT_STREQ(lt_get(0), "Zero");
  EXPECT_STREQ(lt_get(203), "Cas");
  EXPECT_EQ(lt_charset(), 238);
}

TEST_F(Languages, MissingTranslationIsSkippedAndNamesCannotLeaveTheFolder) {
  write_text("sfiles/config.ini", "[MAIN]\nUserInterface=absent.ini\n");
  lt_load();
  EXPECT_STREQ(lt_get(5), "Five");
  write_text("sfiles/evil.ini", "[MAIN]\nVersion=1\nCharSet=0\n[TEXTS]\n5=Evil\n");
  // A name that climbs out of sfiles/ml is not used even though the file exists, so 5 keeps its
  // base text.
  write_text("sfiles/config.ini", "[MAIN]\nUserInterface=../evil.ini\n");
  lt_load();
  EXPECT_STREQ(lt_get(5), "Five");
}

// A Version of 0 or below counts as old, and a missing or non-numeric Version as not found. Unlike
// lt_get's messages, these end without a newline.
TEST_F(Languages, BadVersionOrCharacterSetIsFatal) {
  struct Case {
    const char *main;
    const char *message;
  } cases[] = {
      {"Version=0\nCharSet=0\n", "lt_init: old version of texts (sfiles/ml/x.ini)"},
      {"Version=-2\nCharSet=0\n", "lt_init: old version of texts (sfiles/ml/x.ini)"},
      {"CharSet=0\n", "lt_init: version not found (sfiles/ml/x.ini)"},
      {"Version=abc\nCharSet=0\n", "lt_init: version not found (sfiles/ml/x.ini)"},
      {"Version=2\n", "lt_init: charset not found (sfiles/ml/x.ini)"},
  };
  write_text("sfiles/config.ini", "[MAIN]\nUserInterface=x.ini\n");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.main);
    // Only the [MAIN] lines differ between cases; SCOPED_TRACE names the failing one.
    write_text("sfiles/ml/x.ini", std::string("[MAIN]\n") + c.main + "[TEXTS]\n5=Pet\n");
    EXPECT_EQ(fatal_text([] { lt_load(); }), c.message);
  }
}

}  // namespace
