// The game setup file: defaults, flags, media names kept inside the game folder, the completion text.
#include "game/puzzle/gsetup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>  // mkfifo
#include <unistd.h>    // alarm

#include <filesystem>
#include <fstream>
#include <string>

#include "game/kernel/support.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh "game" folder under the working directory, and the setup reader looks for
// its files there.
class GameSetupTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::current_path() / "game";
    // Removing the folder first keeps files written by an earlier test, such as final.txt or
    // GSetup.INI, from changing this test's result.
    fs::remove_all(dir);
    fs::create_directories(dir);
    io_set_program_dir(dir.c_str());
  }
  // Releasing after every test frees the final-text buffer that gsetup_read allocates, so no test
  // starts with a leftover setup.
  void TearDown() override { gsetup_release(); }
  void write(const std::string &name, const std::string &text) {
    // Binary mode keeps "\r\n" byte for byte, which is why the final text is expected back with
    // its carriage return.
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::string in_dir(const std::string &name) { return (dir / name).string(); }
  fs::path dir;
};

TEST_F(GameSetupTest, ExportedJigsawReadsCompletely) {
  write("gsetup.ini",
        "[MAIN]\ntype=0\nname=\"Orv Jigsaw Puzzle \"\nimage=image.jpg\nshowtimecompletion=1\nimage_w=800\n"
        "image_h=600\nbckgmusic=back.mid\nfinalmusic=End.WAV\nfinaltext=final.txt\njp_diff=3\njp_curve=2\n"
        "jp_rotate=1\n");
  // The literal turns into a std::string that ends at the first NUL, so the file holds only "Well
  // done!\r\nBye" and the trailing "x" is never written.
  write("final.txt", "Well done!\r\nBye\0x");
  // An empty end.wav is enough: the name is matched against the folder regardless of case, and the
  // file's content is never needed.
  write("end.wav", "");
  ASSERT_EQ(gsetup_read(), 1);
  const GameSetup *s = gsetup_get();
  EXPECT_STREQ(s->name, "Orv Jigsaw Puzzle ");
  EXPECT_EQ(s->image, in_dir("image.jpg"));
  EXPECT_EQ(s->bckgmusic, in_dir("back.mid"));
  EXPECT_EQ(s->finalmusic, in_dir("end.wav"));  // spelled as on disk
  EXPECT_STREQ(s->finaltext, "Well done!\r\nBye");
  EXPECT_EQ(s->image_w, 800);
  EXPECT_EQ(s->image_h, 600);
  EXPECT_EQ(s->jp_diff, 3);
  EXPECT_EQ(s->jp_curve, 2);
  EXPECT_EQ(s->jp_rotate, 1);
  EXPECT_EQ(s->showtimecompletion, 1);
}

// A setup is accepted only with a [MAIN] section whose type is 0. Another type, a missing or empty
// type, or another section all give 0.
TEST_F(GameSetupTest, OnlyAJigsawSetupIsAccepted) {
  EXPECT_EQ(gsetup_read(), 0);  // no file
  const char *files[] = {"[MAIN]\ntype=1\n", "[MAIN]\nname=x\n", "[MAIN]\ntype=\n", "[OTHER]\ntype=0\n"};
  for (const char *text : files) {
    write("gsetup.ini", text);
    EXPECT_EQ(gsetup_read(), 0) << text;
  }
  // With gsetup.ini removed, only GSetup.INI remains. It is still found, and [main] and TYPE match
  // regardless of case.
  write("GSetup.INI", "[main]\nTYPE=0\n");  // names from another system keep their case
  fs::remove(dir / "gsetup.ini");
  EXPECT_EQ(gsetup_read(), 1);
}

TEST_F(GameSetupTest, DefaultsAndFlags) {
  write("gsetup.ini", "[MAIN]\ntype=0\n");
  ASSERT_EQ(gsetup_read(), 1);
  const GameSetup *s = gsetup_get();
  EXPECT_STREQ(s->name, "");
  EXPECT_STREQ(s->image, "");
  EXPECT_STREQ(s->bckgmusic, "");
  EXPECT_STREQ(s->finalmusic, "");
  // With no finaltext key the text is an empty string, never a null pointer.
  ASSERT_NE(s->finaltext, nullptr);
  EXPECT_STREQ(s->finaltext, "");
  EXPECT_EQ(s->jp_diff, 0);
  EXPECT_EQ(s->jp_curve, 5);
  EXPECT_EQ(s->jp_rotate, 0);
  EXPECT_EQ(s->image_w, 0);
  EXPECT_EQ(s->showtimecompletion, 0);

  // `s` is still read after the second gsetup_read, so gsetup_get returns the same storage across
  // reads. A rotate of 7 and a flag of -1 both read as 1, and a missing text file leaves the text
  // empty.
  write("gsetup.ini", "[MAIN]\ntype=0\njp_rotate=7\nshowtimecompletion=-1\nfinaltext=missing.txt\n");
  ASSERT_EQ(gsetup_read(), 1);
  EXPECT_EQ(s->jp_rotate, 1);
  EXPECT_EQ(s->showtimecompletion, 1);
  EXPECT_STREQ(s->finaltext, "");
}

TEST_F(GameSetupTest, MediaNamesMustStayInTheGameFolder) {
  fs::create_directories(dir / "sub");
  write("sub/x.jpg", "");
  // secret.txt lands in the parent of the game folder, so "../secret.txt" names a real file that
  // must still be refused.
  write("../secret.txt", "secret");
  const char *unsafe[] = {"../secret.txt", "sub/x.jpg", "sub\\x.jpg", "/etc/passwd", "..", ".", "C:\\x.jpg"};
  for (const char *name : unsafe) {
    write("gsetup.ini", std::string("[MAIN]\ntype=0\nimage=") + name + "\nbckgmusic=" + name +
                            "\nfinalmusic=" + name + "\nfinaltext=" + name + "\n");
    // Refusing a media name does not refuse the setup: the read still returns 1 and only the four
    // fields stay empty.
    ASSERT_EQ(gsetup_read(), 1) << name;
    const GameSetup *s = gsetup_get();
    EXPECT_STREQ(s->image, "") << name;
    EXPECT_STREQ(s->bckgmusic, "") << name;
    EXPECT_STREQ(s->finalmusic, "") << name;
    EXPECT_STREQ(s->finaltext, "") << name;
  }
}

TEST_F(GameSetupTest, StartFolderEndingInASeparatorGetsNoSecondOne) {
  write("gsetup.ini", "[MAIN]\ntype=0\nimage=image.jpg\n");
  // With the folder given as "...game\\", the expected path is still dir/image.jpg, with no
  // doubled separator.
  io_set_program_dir((dir.string() + "\\").c_str());
  ASSERT_EQ(gsetup_read(), 1);
  EXPECT_EQ(std::string(gsetup_get()->image), in_dir("image.jpg"));
}

TEST_F(GameSetupTest, AMediaNameTooLongForAPathStaysUnset) {
  // Cut to the path limit, the name would name another file: it is left out instead.
  const std::string name(IO_MAX_PATH - dir.string().size() - 4, 'p');
  write("gsetup.ini", "[MAIN]\ntype=0\nimage=" + name + ".jpg\nbckgmusic=" + name + ".mid\n");
  ASSERT_EQ(gsetup_read(), 1);
  EXPECT_STREQ(gsetup_get()->image, "");
  EXPECT_STREQ(gsetup_get()->bckgmusic, "");
}

TEST_F(GameSetupTest, ReleaseFreesTheTextAndRereadingIsClean) {
  write("gsetup.ini", "[MAIN]\ntype=0\nfinaltext=final.txt\nimage=a.jpg\n");
  write("final.txt", "");
  ASSERT_EQ(gsetup_read(), 1);
  EXPECT_STREQ(gsetup_get()->finaltext, "");
  write("final.txt", "text");
  // The second read replaces an empty text with "text". After gsetup_release the text reads as ""
  // rather than null.
  ASSERT_EQ(gsetup_read(), 1);  // the earlier buffer is released first
  EXPECT_STREQ(gsetup_get()->finaltext, "text");
  gsetup_release();
  EXPECT_STREQ(gsetup_get()->finaltext, "");
  write("gsetup.ini", "[MAIN]\ntype=0\n");
  ASSERT_EQ(gsetup_read(), 1);
  // A setup without an image key clears the image that the earlier read of a.jpg had set.
  EXPECT_STREQ(gsetup_get()->image, "");
}

// Hostile game folders: setups and texts above the project-file limit, FIFOs and devices where files
// belong, and values outside their range. A FIFO read would hang: the alarm ends such a run as a failure.
TEST_F(GameSetupTest, HostileFilesAndValuesAreBounded) {
  // Even blank lines count, so this setup is one byte over FILES_DATA_MAX_BYTES and the read
  // returns 0.
  const std::string big(FILES_DATA_MAX_BYTES + 1, '\n');
  struct Case {
    const char *name;
    std::string setup;
    const char *text_kind;   // "fifo", "device", "sparse" or "" for final.txt
    int read;                // gsetup_read's result
    int diff, curve;
  } cases[] = {
      {"setup above the limit", "[MAIN]\ntype=0\n" + big, "", 0, 0, 0},
      {"curve 99", "[MAIN]\ntype=0\njp_curve=99\njp_diff=2\n", "", 1, 2, 5},
      {"curve -1, diff -3", "[MAIN]\ntype=0\njp_curve=-1\njp_diff=-3\n", "", 1, 0, 5},
      {"curve 0 and 7 stay", "[MAIN]\ntype=0\njp_curve=7\n", "", 1, 0, 7},
      {"final.txt a FIFO", "", "fifo", 1, 0, 5},
      {"final.txt a link to /dev/zero", "", "device", 1, 0, 5},
      {"final.txt sparse, past the limit", "", "sparse", 1, 0, 5},
  };
  // final.txt is named as text, picture and music at once, so a FIFO or device in its place
  // reaches every kind of media lookup.
  const std::string media = "[MAIN]\ntype=0\nfinaltext=final.txt\nimage=final.txt\nbckgmusic=final.txt\n";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // mkfifo and create_symlink fail when the path exists, so the previous case's final.txt is
    // removed first.
    fs::remove(dir / "final.txt");
    write("gsetup.ini", c.setup.empty() ? media : c.setup);
    const std::string kind = c.text_kind;
    if (kind == "fifo") ASSERT_EQ(mkfifo(in_dir("final.txt").c_str(), 0600), 0);
    if (kind == "device") fs::create_symlink("/dev/zero", dir / "final.txt");
    if (kind == "sparse") {
      write("final.txt", "");
      // The file is made 4096 bytes past the limit by resizing, without writing any data.
      fs::resize_file(dir / "final.txt", (uintmax_t)FILES_DATA_MAX_BYTES + 4096);
    }
    // SIGALRM's default action ends the process, so a read that blocks on the FIFO fails the run
    // after 20 seconds instead of hanging.
    alarm(20);
    ASSERT_EQ(gsetup_read(), c.read);
    alarm(0);
    if (!c.read) continue;
    const GameSetup *s = gsetup_get();
    EXPECT_EQ(s->jp_diff, c.diff);
    EXPECT_EQ(s->jp_curve, c.curve);
    EXPECT_STREQ(s->finaltext, "");
    // Only the FIFO and device cases check the media names; a sparse regular file may still be
    // accepted as picture or music.
    if (kind == "fifo" || kind == "device") {
      EXPECT_STREQ(s->image, "");       // the picture and the music are never opened
      EXPECT_STREQ(s->bckgmusic, "");
    }
  }
}

}  // namespace
