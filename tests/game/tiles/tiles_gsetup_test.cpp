// The Tile Shuffle setup: only type 1 is read, the board's keys are clamped into range.
#include "game/tiles/gsetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/kernel/support.h"

namespace {

namespace fs = std::filesystem;

// Checks that the setup file is read only when it declares type 1 and that its board keys come out
// in range. Each test gets a fresh tiles_game directory that acts as the program directory, and
// write replaces its gsetup.ini. gsetup_read returns 1 on success and 0 otherwise, gsetup_get
// exposes the parsed values, and TearDown releases them between tests.
class TilesSetupTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::current_path() / "tiles_game";
    // Clearing the directory keeps an ini from an earlier test from leaking into the no-file case.
    fs::remove_all(dir);
    fs::create_directories(dir);
    io_set_program_dir(dir.c_str());
  }
  void TearDown() override { gsetup_release(); }
  void write(const std::string &text) { std::ofstream(dir / "gsetup.ini", std::ios::binary) << text; }
  fs::path dir;
};

TEST_F(TilesSetupTest, ReadsAnExportedTileShuffle) {
  write("[MAIN]\ntype=1\nname=\"Orv Tile Shuffle\"\nimage=image.jpg\nshowtimecompletion=1\nimage_w=640\n"
        "image_h=480\nscr_cx=5\nscr_cy=3\nscr_blank_x=0\nscr_blank_y=2\n");
  ASSERT_EQ(gsetup_read(), 1);
  const TilesSetup *s = gsetup_get();
  EXPECT_STREQ(s->name, "Orv Tile Shuffle");
  // The image name is resolved against the program directory.
  EXPECT_EQ(s->image, (dir / "image.jpg").string());
  EXPECT_EQ(s->scr_cx, 5);
  EXPECT_EQ(s->scr_cy, 3);
  EXPECT_EQ(s->scr_blank_x, 0);
  EXPECT_EQ(s->scr_blank_y, 2);
}

TEST_F(TilesSetupTest, OtherKindsEndTheGame) {
  EXPECT_EQ(gsetup_read(), 0);   // no file
  for (const char *text : {"[MAIN]\ntype=0\n", "[MAIN]\ntype=2\n", "[MAIN]\nname=x\n"}) {
    write(text);
    EXPECT_EQ(gsetup_read(), 0) << text;
  }
}

TEST_F(TilesSetupTest, HostileBoardKeysAreClamped) {
  struct Case {
    const char *keys;
    int cx, cy, bx, by;
  };
  const Case cases[] = {
      {"", 4, 4, 3, 3},   // defaults: 4 x 4, the bottom right tile out
      {"scr_cx=1\nscr_cy=100\nscr_blank_x=5\nscr_blank_y=-3\n", 2, 8, 1, 0},
      {"scr_cx=-9\nscr_cy=x\nscr_blank_x=99999999999\n", 2, 2, 1, 1},
      {"scr_cx=8\nscr_cy=2\nscr_blank_x=7\nscr_blank_y=1\n", 8, 2, 7, 1},
  };
  for (const Case &c : cases) {
    write(std::string("[MAIN]\ntype=1\n") + c.keys);
    ASSERT_EQ(gsetup_read(), 1) << c.keys;
    const TilesSetup *s = gsetup_get();
    EXPECT_EQ(s->scr_cx, c.cx) << c.keys;
    EXPECT_EQ(s->scr_cy, c.cy) << c.keys;
    EXPECT_EQ(s->scr_blank_x, c.bx) << c.keys;
    EXPECT_EQ(s->scr_blank_y, c.by) << c.keys;
  }
}

}  // namespace
