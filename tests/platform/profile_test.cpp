// Profile files: reading with case-insensitive names and defaults, writes that keep the rest of the file.
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The whole file as bytes; a missing file gives an empty string.
std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string get(const char *file, const char *section, const char *key, const char *def = "dflt") {
  char buf[256];
  // Beyond the value, the returned count must equal the length of the string written.
  int n = profile_get_string(file, section, key, def, buf, sizeof buf);
  EXPECT_EQ(n, (int)strlen(buf));
  return buf;
}

// Covers a key before any section, blanks around names and values, both kinds of quote, an
// unclosed quote, empty and blank values, numbers followed by text, and a section name repeated in
// another case.
const char *kSample =
    "; settings\n"
    "orphan=before any section\n"
    "[Main]\n"
    "  Name = Orv Jigsaw  \n"
    "Quoted=\"  two blanks  \"\n"
    "Single='x'\n"
    "Half=\"open\n"
    "Empty=\n"
    "Blanks=   \n"
    "Number = -42\n"
    "Junk=abc\n"
    "Leading=12px\n"
    "\n"
    "[PLAYROOM]\n"
    "name=second\n"
    "[main]\n"
    "late=ignored, only the first section of a name counts\n";

TEST(Profile, ReadsWithCaseInsensitiveNamesDefaultsAndQuotes) {
  spit("p.ini", kSample);
  struct Case {
    const char *section, *key, *expected;
  } cases[] = {
      {"Main", "Name", "Orv Jigsaw"},   {"MAIN", "name", "Orv Jigsaw"},      {"main", "NAME", "Orv Jigsaw"},
      {"Main", "Quoted", "  two blanks  "}, {"Main", "Single", "x"},       {"Main", "Half", "\"open"},
      {"Main", "Empty", "dflt"},        {"Main", "Blanks", "dflt"},          {"Main", "Missing", "dflt"},
      {"Nowhere", "Name", "dflt"},      {"playroom", "NAME", "second"},      {"Main", "late", "dflt"},
      {"Main", "orphan", "dflt"},
  };
  for (const Case &c : cases) EXPECT_EQ(get("p.ini", c.section, c.key), c.expected) << c.section << "/" << c.key;
  // A null default gives an empty string.
  EXPECT_EQ(get("p.ini", "Main", "Missing", nullptr), "");
  EXPECT_EQ(get("missing.ini", "Main", "Name"), "dflt");
}

TEST(Profile, CutsLongValuesAndListsNames) {
  spit("p.ini", kSample);
  char small[5];
  // A 5-byte buffer keeps 4 characters and the terminator, and the count is 4.
  EXPECT_EQ(profile_get_string("p.ini", "Main", "Name", "", small, sizeof small), 4);
  EXPECT_STREQ(small, "Orv ");

  char list[256];
  // A null key lists the section's keys, each ended by a zero byte that the count includes, so
  // std::string(list, n) keeps the zeros.
  int n = profile_get_string("p.ini", "playroom", nullptr, "", list, sizeof list);
  EXPECT_EQ(std::string(list, n), std::string("name\0", 5));
  n = profile_get_string("p.ini", nullptr, nullptr, "", list, sizeof list);
  // A null section lists every header in file order, the repeated main too: 4 + 1 + 8 + 1 + 4 + 1
  // = 19 bytes.
  EXPECT_EQ(std::string(list, n), std::string("Main\0PLAYROOM\0main\0", 19));
}

TEST(Profile, ReadsIntegers) {
  spit("p.ini", kSample);
  EXPECT_EQ(profile_get_int("p.ini", "main", "number", 7), -42);
  // Text with no leading digits reads as 0, not as the default.
  EXPECT_EQ(profile_get_int("p.ini", "main", "junk", 7), 0);
  // Digits are read up to the first other character, so 12px gives 12.
  EXPECT_EQ(profile_get_int("p.ini", "main", "leading", 7), 12);
  // An empty value falls back to the default, as it does for strings.
  EXPECT_EQ(profile_get_int("p.ini", "main", "empty", 7), 7);
  EXPECT_EQ(profile_get_int("p.ini", "main", "missing", 7), 7);
  EXPECT_EQ(profile_get_int("none.ini", "main", "number", -1), -1);
}

TEST(Profile, WritesKeepTheRestOfTheFileInOrder) {
  spit("w.ini",
       "; top comment\n"
       "[A]\n"
       "one=1\n"
       "Two = 2\n"
       "\n"
       "[B]\n"
       "x=y\n");
  EXPECT_EQ(profile_write_string("w.ini", "a", "TWO", "22"), 1);    // replaced in place, file's spelling
  EXPECT_EQ(profile_write_string("w.ini", "A", "three", "3"), 1);   // after the section's last entry
  EXPECT_EQ(profile_write_string("w.ini", "C", "new", "n"), 1);     // new section at the end
  EXPECT_EQ(profile_write_int("w.ini", "b", "count", -5), 1);
  // The replaced entry keeps the file's spelling and loses the blanks around the equals sign; the
  // new key of A goes before the blank line, the key of B after x=y, and C comes last.
  EXPECT_EQ(slurp("w.ini"),
            "; top comment\n"
            "[A]\n"
            "one=1\n"
            "Two=22\n"
            "three=3\n"
            "\n"
            "[B]\n"
            "x=y\n"
            "count=-5\n"
            "[C]\n"
            "new=n\n");

  EXPECT_EQ(profile_write_string("w.ini", "A", "one", nullptr), 1);  // delete a key
  EXPECT_EQ(profile_write_string("w.ini", "B", nullptr, nullptr), 1);  // delete a section
  // Section B goes with its entries, while the blank line before it stays.
  EXPECT_EQ(slurp("w.ini"),
            "; top comment\n"
            "[A]\n"
            "Two=22\n"
            "three=3\n"
            "\n"
            "[C]\n"
            "new=n\n");
}

TEST(Profile, WritesCreateFilesAndKeepCrLfAndBlanks) {
  EXPECT_EQ(profile_write_string("fresh.ini", "MAIN", "name", "Orv Jigsaw Puzzle "), 1);
  EXPECT_EQ(profile_write_string("fresh.ini", "MAIN", "q", "\"quoted\""), 1);
  // Values read back exactly as written: a trailing blank survives, and so do quotes that belong
  // to the value.
  EXPECT_EQ(get("fresh.ini", "main", "name"), "Orv Jigsaw Puzzle ");
  EXPECT_EQ(get("fresh.ini", "main", "q"), "\"quoted\"");

  spit("crlf.ini", "[S]\r\nk=v\r\n");
  EXPECT_EQ(profile_write_string("crlf.ini", "S", "k2", "w"), 1);
  // The added line takes the file's CRLF endings.
  EXPECT_EQ(slurp("crlf.ini"), "[S]\r\nk=v\r\nk2=w\r\n");
  // The carriage return is not part of the value read back.
  EXPECT_EQ(get("crlf.ini", "S", "k"), "v");
}

TEST(Profile, FileNameCaseIsForgiven) {
  spit("setup.ini", "[MAIN]\ntype=0\n");
  EXPECT_EQ(profile_get_int("SETUP.INI", "MAIN", "type", -1), 0);
  EXPECT_EQ(profile_write_string("Setup.Ini", "MAIN", "type", "1"), 1);
  // The write reaches the existing lowercase file instead of making a Setup.Ini beside it.
  EXPECT_EQ(slurp("setup.ini"), "[MAIN]\ntype=1\n");
}

TEST(Profile, RefusesNamesAndValuesThatWouldForgeEntries) {
  spit("s.ini", "[MAIN]\ntype=0\n");
  // A newline in the value would add a line of its own; this write and each below returns 0, and
  // the file is checked unchanged at the end.
  EXPECT_EQ(profile_write_string("s.ini", "MAIN", "name", "x\ntype=1"), 0);
  EXPECT_EQ(profile_write_string("s.ini", "MAIN", "a=b", "1"), 0);
  EXPECT_EQ(profile_write_string("s.ini", "MAIN", "\ntype", "1"), 0);
  // A closing bracket inside a section name is refused, and so is a null section for a write.
  EXPECT_EQ(profile_write_string("s.ini", "M]x", "k", "1"), 0);
  EXPECT_EQ(profile_write_string("s.ini", nullptr, "k", "1"), 0);
  // Names are matched without surrounding blanks; one written with them could never be read back.
  EXPECT_EQ(profile_write_string("s.ini", "MAIN", " type", "1"), 0);
  EXPECT_EQ(profile_write_string("s.ini", "MAIN ", "k", "1"), 0);
  EXPECT_EQ(slurp("s.ini"), "[MAIN]\ntype=0\n");
}

TEST(Profile, RegistryFileLivesInTheConfigFolder) {
  char path[512];
  ASSERT_EQ(profile_registry_file(path, sizeof path), 1);
  // The expected path is built from XDG_CONFIG_HOME, which the test's environment must set.
  EXPECT_EQ(std::string(path), std::string(getenv("XDG_CONFIG_HOME")) + "/Kelvane Software/registry.ini");
  const char *key = "SOFTWARE\\Kelvane Software\\Orv Fotoplay";
  // A section name holding backslashes and blanks is written and read like any other.
  EXPECT_EQ(profile_write_string(path, key, "endalert", "1"), 1);
  EXPECT_EQ(profile_get_int(path, key, "endalert", 0), 1);
}

// A full disk (a small tmpfs, where the test may mount one: no inode and no byte left) makes a write fail
// and leaves the file as it was, instead of emptying it.
TEST(Profile, AFullDiskLeavesTheFileAsItWas) {
  char folder[] = "/tmp/profile-full.XXXXXX";
  // mkdtemp fills in the XXXXXX in place, so folder then holds the made path.
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  // Mounting needs root; otherwise the empty folder is removed and the test is skipped.
  if (geteuid() != 0 || mount("tmpfs", folder, "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,nr_inodes=16") != 0) {
    rmdir(folder);
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  const std::string ini = dir + "/s.ini", before = "[MAIN]\ntype=0\nname=kept\n";
  spit(ini, before);
  // Empty files are made until fopen fails, using up the 16 inodes.
  for (int i = 0;; i++) {   // every inode
    FILE *f = fopen((dir + "/i" + std::to_string(i)).c_str(), "w");
    if (!f) break;
    fclose(f);
  }
  // The first of them is filled with zero blocks until a short write shows no byte is left.
  if (FILE *f = fopen((dir + "/i0").c_str(), "w")) {   // every byte
    static const char block[4096] = {};
    while (fwrite(block, 1, sizeof block, f) == sizeof block) {
    }
    fclose(f);
  }
  // The write must fail and keep the old text rather than leave the file emptied.
  EXPECT_EQ(profile_write_string(ini.c_str(), "MAIN", "type", "1"), 0);
  EXPECT_EQ(slurp(ini), before);
  // A lazy unmount takes the tmpfs and its files away, leaving the empty folder for rmdir.
  umount2(folder, MNT_DETACH);
  rmdir(folder);
}

}  // namespace
