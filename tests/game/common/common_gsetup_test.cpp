// The common setup reader: each game accepts only its own `type`, the common keys read alike for every kind,
// and a game's own media keys stay inside the game folder.
#include "game/common/gsetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/kernel/support.h"

namespace {

namespace fs = std::filesystem;

// What a second game's setup would be: the common keys and one media key of its own.
struct OtherSetup : GameSetupCommon {
  // Receives the path that gsetup_media_path writes; the tests pass its full size.
  char card[260];
};

class CommonSetupTest : public testing::Test {
 protected:
  // Each test starts from an empty "game" folder under the working directory, set as the program
  // folder so that relative media names resolve inside it.
  void SetUp() override {
    dir = fs::current_path() / "game";
    fs::remove_all(dir);
    fs::create_directories(dir);
    io_set_program_dir(dir.c_str());
  }
  // Runs after failed reads too, since a failed read still leaves finaltext non-null.
  void TearDown() override { gsetup_release_common(&setup); }
  void write(const std::string &name, const std::string &text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  fs::path dir;
  OtherSetup setup{};
};

TEST_F(CommonSetupTest, EachKindReadsOnlyItsOwnType) {
  const std::string keys =
      "name=Orv Tile Shuffle\nimage=image.jpg\nimage_w=640\nimage_h=480\nshowtimecompletion=7\n"
      "bckgmusic=back.ogg\nfinaltext=final.txt\n";
  write("final.txt", "Solved!");
  // Each case gives the type line, the kind asked for and the expected result: "type=2" asked as
  // kind 1 gives 0, and a missing type line gives 0 even when kind 0 is asked for.
  struct Case {
    const char *type_line;
    int wanted;
    int read;
  } cases[] = {{"type=1\n", 1, 1}, {"type=2\n", 2, 1}, {"type=0\n", 1, 0}, {"type=2\n", 1, 0}, {"", 0, 0},
               {"type=x\n", 1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.type_line) + " wanted " + std::to_string(c.wanted));
    write("gsetup.ini", std::string("[MAIN]\n") + c.type_line + keys);
    char ini[IO_MAX_PATH];
    ASSERT_EQ(gsetup_read_common(&setup, c.wanted, ini, sizeof ini), c.read);
    EXPECT_EQ(gsetup_common(), &setup);
    ASSERT_NE(setup.finaltext, nullptr);
    // A rejected type leaves name and finaltext as empty strings rather than null.
    if (!c.read) {
      EXPECT_STREQ(setup.name, "");
      EXPECT_STREQ(setup.finaltext, "");
      continue;
    }
    EXPECT_STREQ(setup.name, "Orv Tile Shuffle");
    // Media keys come back as full paths inside the game folder.
    EXPECT_EQ(setup.image, (dir / "image.jpg").string());
    EXPECT_EQ(setup.bckgmusic, (dir / "back.ogg").string());
    EXPECT_STREQ(setup.finalmusic, "");
    EXPECT_STREQ(setup.finaltext, "Solved!");
    EXPECT_EQ(setup.image_w, 640);
    EXPECT_EQ(setup.image_h, 480);
    // The file says 7, yet the value is read back as 1.
    EXPECT_EQ(setup.showtimecompletion, 1);
    EXPECT_EQ(std::string(ini), (dir / "gsetup.ini").string());
  }
}

TEST_F(CommonSetupTest, OwnMediaKeysStayInTheGameFolder) {
  write("gsetup.ini", "[MAIN]\ntype=2\ncard_a=mem_0.jpg\ncard_b=../x.jpg\ncard_c=sub/x.jpg\ncard_d=..\n");
  char ini[IO_MAX_PATH];
  ASSERT_EQ(gsetup_read_common(&setup, 2, ini, sizeof ini), 1);
  gsetup_media_path(ini, "card_a", setup.card, sizeof setup.card);
  EXPECT_EQ(setup.card, (dir / "mem_0.jpg").string());
  // A parent step, a subfolder, a bare ".." and a missing key all yield an empty path.
  for (const char *key : {"card_b", "card_c", "card_d", "card_missing"}) {
    gsetup_media_path(ini, key, setup.card, sizeof setup.card);
    EXPECT_STREQ(setup.card, "") << key;
  }
}

}  // namespace
