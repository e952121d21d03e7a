// The Pair Match setup: type 2 only, mem_n clamped, card names inside the game folder only.
#include "game/pairs/gsetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/kernel/support.h"

namespace {

namespace fs = std::filesystem;

// Fixture that gives each test a fresh, empty pairs_game folder as the program folder, so
// gsetup_read sees only the gsetup.ini the test writes there.
class PairsSetupTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::current_path() / "pairs_game";
    // Removing first clears files left in the folder by an earlier run.
    fs::remove_all(dir);
    fs::create_directories(dir);
    io_set_program_dir(dir.c_str());
  }
  // The setup is released after each test, so the next read does not start from a setup that is
  // still held.
  void TearDown() override { gsetup_release(); }
  // Binary mode writes the "\n" line ends exactly as given.
  void write(const std::string &name, const std::string &text) { std::ofstream(dir / name, std::ios::binary) << text; }
  fs::path dir;
};

TEST_F(PairsSetupTest, ReadsCardsAndCardBack) {
  write("gsetup.ini",
        "[MAIN]\ntype=2\nname=Orv Pair Match\nimage=image.jpg\nmem_n=3\nmem_image_0=mem_0.jpg\n"
        "mem_image_1=mem_1.jpg\nmem_image_2=mem_2.jpg\nmem_tail=mem_tail.jpg\n");
  ASSERT_EQ(gsetup_read(), 1);
  const PairsSetup *s = gsetup_get();
  EXPECT_STREQ(s->name, "Orv Pair Match");
  EXPECT_EQ(s->mem_n, 3);
  // Card names come back joined to the game folder.
  EXPECT_EQ(fs::path(s->mem_image[2]), dir / "mem_2.jpg");
  EXPECT_EQ(fs::path(s->mem_tail), dir / "mem_tail.jpg");
  // With mem_n 3, slot 3 stays an empty string.
  EXPECT_STREQ(s->mem_image[3], "");
}

// A type other than 2, or none, makes the read return 0. A missing, non-numeric or too-small mem_n
// becomes 2, and 100000 becomes 50. Names holding folders are dropped to "".
TEST_F(PairsSetupTest, HostileSetups) {
  const struct {
    const char *name, *keys;
    int read, mem_n;
    const char *card0, *tail;
  } cases[] = {
      {"another kind", "type=1\nmem_n=4\n", 0, 0, "", ""},
      {"no type", "mem_n=4\n", 0, 0, "", ""},
      {"mem_n missing", "type=2\nmem_image_0=a.jpg\n", 1, 2, "a.jpg", ""},
      {"mem_n too small", "type=2\nmem_n=-7\nmem_image_0=a.jpg\n", 1, 2, "a.jpg", ""},
      {"mem_n too large", "type=2\nmem_n=100000\nmem_image_0=a.jpg\n", 1, 50, "a.jpg", ""},
      {"mem_n not a number", "type=2\nmem_n=lots\n", 1, 2, "", ""},
      {"names with folders", "type=2\nmem_n=2\nmem_image_0=../a.jpg\nmem_tail=/etc/passwd\n", 1, 2, "", ""},
      {"a sub-folder", "type=2\nmem_n=2\nmem_image_0=sub/a.jpg\nmem_tail=..\\b.jpg\n", 1, 2, "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    write("gsetup.ini", std::string("[MAIN]\n") + c.keys);
    ASSERT_EQ(gsetup_read(), c.read);
    const PairsSetup *s = gsetup_get();
    EXPECT_EQ(s->mem_n, c.mem_n);
    // filename() drops the folder part, so a kept name compares as just "a.jpg".
    EXPECT_EQ(fs::path(s->mem_image[0]).filename().string(), c.card0);
    EXPECT_STREQ(s->mem_tail, c.tail);
  }
}

}  // namespace
