// Files from data names (letter case, backslashes) and unique temporary files.
#include "platform/files.h"
#include "platform/tempfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Writes the text byte for byte, replacing any file already at that path; the stream closes when
// it leaves scope.
void spit(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The folders and file are made with one spelling, and every lookup below uses another letter case
// or backslashes, which must all reach that one file.
TEST(Files, OpensNamesFromDataWhateverTheirCase) {
  ASSERT_EQ(files_mkdir("Game"), 1);
  ASSERT_EQ(files_mkdir("Game/Sfiles"), 1);
  spit("Game/Sfiles/@title.txt", "hello");

  const char *names[] = {"Game/Sfiles/@title.txt", "game/sfiles/@Title.txt", "GAME\\SFILES\\@TITLE.TXT"};
  for (const char *name : names) {
    FILE *f = files_open(name, "rb");
    ASSERT_NE(f, nullptr) << name;
    char buf[8] = {};
    // Asking for 8 bytes of a 5-byte file reads 5, and the zeroed buffer keeps the result
    // terminated for the string check.
    EXPECT_EQ(fread(buf, 1, sizeof buf, f), 5u);
    EXPECT_STREQ(buf, "hello");
    fclose(f);
    EXPECT_EQ(files_exists(name), 1) << name;
  }
  char real[256];
  // The resolved path comes back spelled as it is on disk, so it matches the names given to
  // files_mkdir and spit.
  EXPECT_EQ(files_resolve("game\\SFILES\\@TITLE.txt", real, sizeof real), 1);
  EXPECT_STREQ(real, "Game/Sfiles/@title.txt");

  EXPECT_EQ(files_open("game/sfiles/missing.txt", "rb"), nullptr);
  EXPECT_EQ(files_exists("game/sfiles"), 0);  // a folder is not a file
  EXPECT_EQ(files_open("game/sfiles", "rb"), nullptr);
  // A folder lookup forgives case as a file lookup does, though files_exists refuses the same
  // folder.
  EXPECT_EQ(files_dir_exists("GAME/sfiles"), 1);
  EXPECT_EQ(files_exists(""), 0);
  // A 3-byte buffer cannot hold the path, which is reported as -1.
  EXPECT_EQ(files_resolve("x/y", real, 3), -1);
}

// A write through another spelling must land in the existing Data folder rather than make a new
// one, which stat on the real spelling checks.
TEST(Files, WritesLandInTheExistingFolderAndFile) {
  ASSERT_EQ(files_mkdir("Data"), 1);
  FILE *f = files_open("DATA/New.txt", "wb");
  ASSERT_NE(f, nullptr);
  fputs("a", f);
  fclose(f);
  struct stat st;
  ASSERT_EQ(stat("Data/New.txt", &st), 0);
  EXPECT_EQ(st.st_size, 1);

  f = files_open("data/NEW.TXT", "at");  // appends to the same file, "t" means nothing here
  ASSERT_NE(f, nullptr);
  fputs("b", f);
  fclose(f);
  // A size of 2 shows the append reached the same file instead of making a second one.
  ASSERT_EQ(stat("Data/New.txt", &st), 0);
  EXPECT_EQ(st.st_size, 2);

  EXPECT_EQ(files_delete("DATA/new.txt"), 1);
  // The second delete finds nothing and returns 0.
  EXPECT_EQ(files_delete("DATA/new.txt"), 0);
  EXPECT_EQ(files_rmdir("data"), 1);
  EXPECT_EQ(files_dir_exists("Data"), 0);
}

TEST(Files, ProgramAndCurrentFolder) {
  char buf[4096];
  ASSERT_EQ(files_current_dir(buf, sizeof buf), 1);
  EXPECT_EQ(buf[0], '/');
  ASSERT_EQ(files_program_file(buf, sizeof buf), 1);
  EXPECT_NE(strstr(buf, "files_test"), nullptr);
}

TEST(TempFile, FolderEndsInSlashAndFollowsTmpdir) {
  char dir[512];
  // The caller's TMPDIR is kept and put back at the end, so later tests see it unchanged.
  std::string saved = getenv("TMPDIR");
  setenv("TMPDIR", "/somewhere/else", 1);
  // The result is the length written, trailing slash included: 16 here.
  EXPECT_EQ(temp_dir(dir, sizeof dir), (int)strlen("/somewhere/else/"));
  EXPECT_STREQ(dir, "/somewhere/else/");
  unsetenv("TMPDIR");
  temp_dir(dir, sizeof dir);
  EXPECT_STREQ(dir, "/tmp/");
  // Three bytes cannot hold "/tmp/", so the call gives 0.
  EXPECT_EQ(temp_dir(dir, 3), 0);
  setenv("TMPDIR", saved.c_str(), 1);
}

TEST(TempFile, CreatesNewEmptyFilesWithPrefixAndHexName) {
  char dir[512], a[512], b[512];
  temp_dir(dir, sizeof dir);
  ASSERT_EQ(temp_file("okl", a, sizeof a), 1);
  ASSERT_EQ(temp_file("okl", b, sizeof b), 1);
  EXPECT_STRNE(a, b);
  for (const char *name : {a, b}) {
    std::string s(name);
    // Folder, three prefix letters, four hex digits, ".tmp": with "/tmp/" that is 5 + 3 + 4 + 4 =
    // 16 characters.
    ASSERT_EQ(s.size(), strlen(dir) + 3 + 4 + 4) << s;
    EXPECT_EQ(s.substr(0, strlen(dir)), dir);
    EXPECT_EQ(s.substr(strlen(dir), 3), "okl");
    // Only uppercase hex follows the prefix, and the first other character is the dot at folder +
    // 7.
    EXPECT_EQ(s.find_first_not_of("0123456789ABCDEF", strlen(dir) + 3), strlen(dir) + 7);
    EXPECT_EQ(s.substr(s.size() - 4), ".tmp");
    struct stat st;
    ASSERT_EQ(stat(name, &st), 0);
    // The file already exists, empty, when temp_file returns.
    EXPECT_EQ(st.st_size, 0);
  }
  EXPECT_EQ(temp_file_in("/nonexistent-folder", "ksf", a, sizeof a), 0);
  // A prefix holding a slash is refused, and so is a buffer too short for the whole name.
  EXPECT_EQ(temp_file("o/k", a, sizeof a), 0);
  EXPECT_EQ(temp_file("okl", a, 8), 0);
}

}  // namespace
