// The launcher's package pass: lower-cased names, cabinet entries expanded or skipped, damage, and the
// marker text kept out of the launcher's own bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "launcher/unpack.h"
#include "shared/package.h"
#include "tests/launcher/test_files.h"

namespace fs = std::filesystem;

namespace {

using launcher_test::read_all;
using launcher_test::write_all;

std::map<std::string, std::string> contents(const fs::path &dir) {
  std::map<std::string, std::string> out;
  for (const auto &e : fs::directory_iterator(dir)) out[e.path().filename().string()] = read_all(e.path());
  return out;
}

class UnpackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          (std::string("unpack_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "src");
    write_all(dir / "src" / "loader.dat", "launcher image C");   // ends with a partial marker
    write_all(dir / "src" / "game.exe", "game program");
    write_all(dir / "src" / "data.pck", std::string(5000, 'd'));
    std::string cmd = "gcab -c -n -z '" + (dir / "src" / "jp.cab").string() + "' '" +
                      (dir / "src" / "game.exe").string() + "' '" + (dir / "src" / "data.pck").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    write_all(dir / "src" / "title", "Sunset");
    write_all(dir / "src" / "notes", "not really a cabinet");
    write_all(dir / "src" / "empty", "");
  }

  // Writes a package with the studio's writer; `extra` is appended raw behind the entries.
  fs::path make_package(const std::string &extra = "") {
    fs::path pkg = dir / "game_pkg.exe";
    std::FILE *f = std::fopen(pkg.c_str(), "wb");
    EXPECT_TRUE(package_copy_raw(f, (dir / "src" / "loader.dat").c_str()));
    EXPECT_TRUE(package_write_marker(f));
    EXPECT_TRUE(package_add_file(f, (dir / "src" / "jp.cab").c_str(), "JP.CAB"));
    EXPECT_TRUE(package_add_file(f, (dir / "src" / "title").c_str(), "@Title.txt"));
    EXPECT_TRUE(package_add_file(f, (dir / "src" / "notes").c_str(), "notes.cab.txt"));
    EXPECT_TRUE(package_add_file(f, (dir / "src" / "empty").c_str(), "final.txt"));
    std::fwrite(extra.data(), 1, extra.size(), f);
    std::fclose(f);
    return pkg;
  }

  fs::path dir;
};

TEST_F(UnpackTest, ExtractPassWritesEntriesAndExpandsCabinets) {
  fs::path pkg = make_package();
  fs::path game = dir / "ksorv0";
  fs::create_directories(game);
  std::FILE *f = std::fopen(pkg.c_str(), "rb");
  EXPECT_TRUE(launcher_unpack(f, game.c_str(), LAUNCHER_EXTRACT_PASS));
  std::fclose(f);
  auto got = contents(game);
  // Capitals in the cabinet's name: unpacked in small letters and expanded all the same. "notes.cab.txt"
  // counts as a cabinet too; its expansion fails without consequence.
  EXPECT_EQ(got.size(), 6u);
  EXPECT_EQ(got["jp.cab"], read_all(dir / "src" / "jp.cab"));
  EXPECT_EQ(got["game.exe"], "game program");
  EXPECT_EQ(got["data.pck"], std::string(5000, 'd'));
  EXPECT_EQ(got["@title.txt"], "Sunset");
  EXPECT_EQ(got["notes.cab.txt"], "not really a cabinet");
  EXPECT_EQ(got.count("final.txt"), 1u);
  EXPECT_EQ(got["final.txt"], "");
}

TEST_F(UnpackTest, InstallPassSkipsCabinets) {
  fs::path pkg = make_package();
  fs::path project = dir / "game_0";
  fs::create_directories(project);
  std::FILE *f = std::fopen(pkg.c_str(), "rb");
  EXPECT_TRUE(launcher_unpack(f, project.c_str(), LAUNCHER_INSTALL_PASS));
  std::fclose(f);
  auto got = contents(project);
  EXPECT_EQ(got.size(), 2u);   // @title.txt and final.txt; both ".cab" names are skipped
  EXPECT_EQ(got["@title.txt"], "Sunset");
  EXPECT_EQ(got.count("final.txt"), 1u);
}

TEST_F(UnpackTest, DamagedEntryEndsThePassInsideTheFolder) {
  std::string evil = "LMPF" + std::string("\x06\0\0\0", 4) + "../bad" + std::string("\x01\0\0\0", 4) + "x";
  fs::path pkg = make_package(evil);
  fs::path game = dir / "ksorv0";
  fs::create_directories(game);
  std::FILE *f = std::fopen(pkg.c_str(), "rb");
  EXPECT_TRUE(launcher_unpack(f, game.c_str(), LAUNCHER_EXTRACT_PASS));
  std::fclose(f);
  EXPECT_EQ(contents(game).size(), 6u);
  EXPECT_FALSE(fs::exists(dir / "bad"));
}

// A package cut inside its last entry ("final.txt", 40 bytes announced) is damage: both passes keep the
// entries before it whole and leave nothing of the cut one, not even under its temporary name.
TEST_F(UnpackTest, CutEntryLeavesNoPartialFile) {
  write_all(dir / "src" / "empty", std::string(40, 'f'));
  std::string whole = read_all(make_package());
  write_all(dir / "cut.exe", whole.substr(0, whole.size() - 10));
  for (launcher_pass pass : {LAUNCHER_EXTRACT_PASS, LAUNCHER_INSTALL_PASS}) {
    SCOPED_TRACE(pass == LAUNCHER_EXTRACT_PASS ? "extract" : "install");
    fs::path out = dir / (pass == LAUNCHER_EXTRACT_PASS ? "ksorv0" : "game_0");
    fs::create_directories(out);
    std::FILE *f = std::fopen((dir / "cut.exe").c_str(), "rb");
    EXPECT_EQ(launcher_unpack_checked(f, out.c_str(), pass), LAUNCHER_UNPACK_DAMAGED);
    std::fclose(f);
    auto got = contents(out);
    EXPECT_EQ(got.count("final.txt"), 0u);
    EXPECT_EQ(got.count(".entry.part"), 0u);
    EXPECT_EQ(got["@title.txt"], "Sunset");
  }
}

// The whole package is complete; a cabinet entry that is one but fails takes back what it wrote.
TEST_F(UnpackTest, CompletePackageAndFailedCabinet) {
  fs::path game = dir / "ksorv0";
  fs::create_directories(game);
  std::FILE *f = std::fopen(make_package().c_str(), "rb");
  EXPECT_EQ(launcher_unpack_checked(f, game.c_str(), LAUNCHER_EXTRACT_PASS), LAUNCHER_UNPACK_COMPLETE);
  std::fclose(f);
  // MSZIP data cut short: the engine fails inside game.exe or data.pck.
  std::string cab = read_all(dir / "src" / "jp.cab");
  write_all(dir / "src" / "jp.cab", cab.substr(0, cab.size() - 100));
  fs::path game1 = dir / "ksorv1";
  fs::create_directories(game1);
  f = std::fopen(make_package().c_str(), "rb");
  EXPECT_EQ(launcher_unpack_checked(f, game1.c_str(), LAUNCHER_EXTRACT_PASS), LAUNCHER_UNPACK_DAMAGED);
  std::fclose(f);
  EXPECT_EQ(contents(game1).count("game.exe"), 0u);
  EXPECT_EQ(contents(game1).count("data.pck"), 0u);
}

TEST_F(UnpackTest, NoMarkerNoEntries) {
  fs::path game = dir / "ksorv0";
  fs::create_directories(game);
  std::FILE *f = std::fopen((dir / "src" / "loader.dat").c_str(), "rb");
  EXPECT_FALSE(launcher_unpack(f, game.c_str(), LAUNCHER_EXTRACT_PASS));
  std::fclose(f);
  EXPECT_TRUE(fs::is_empty(game));
}

// Packages made to flood or mislead: names with control characters or the temporary name, too many
// entries, nothing behind the marker, and cabinets that together expand past the package's bound. Each
// is damaged, and nothing past the fault is written.
TEST_F(UnpackTest, HostilePackagesAreRefused) {
  auto entry = [](const std::string &name, const std::string &data) {
    uint32_t n = name.size(), size = data.size();
    return std::string("LMPF") + std::string((const char *)&n, 4) + name + std::string((const char *)&size, 4) + data;
  };
  char marker[PACKAGE_MARKER_LEN + 1];
  package_marker(marker);
  const std::string head = read_all(dir / "src" / "loader.dat") + marker;
  const std::string cab = read_all(dir / "src" / "jp.cab");   // expands to 5012 bytes
  std::string flood = head;
  for (int i = 0; i <= PACKAGE_ENTRIES_MAX; i++) flood += entry("f" + std::to_string(i), "x");
  struct Case {
    const char *name;
    std::string bytes;
    uint64_t expand_limit;
    size_t most_files;   // written into the folder at most
  } cases[] = {
      {"line end in a name", head + entry("evil\nname.txt", "x"), CAB_EXPANDED_MAX, 0},
      {"escape sequence in a name", head + entry("\x1b[31mred.txt", "x"), CAB_EXPANDED_MAX, 0},
      {"DEL in a name", head + entry("a\x7f.txt", "x"), CAB_EXPANDED_MAX, 0},
      {"the temporary name", head + entry(".entry.part", "x"), CAB_EXPANDED_MAX, 0},
      {"one entry too many", flood, CAB_EXPANDED_MAX, PACKAGE_ENTRIES_MAX},
      {"only the marker", head, CAB_EXPANDED_MAX, 0},
      {"two cabinets past the bound together", head + entry("jp.cab", cab) + entry("two.cab", cab), 8000, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir / "ksorv0";
    fs::remove_all(out);
    fs::create_directories(out);
    write_all(dir / "bad.exe", c.bytes);
    std::FILE *f = std::fopen((dir / "bad.exe").c_str(), "rb");
    EXPECT_EQ(launcher_unpack_checked(f, out.c_str(), LAUNCHER_EXTRACT_PASS, c.expand_limit),
              LAUNCHER_UNPACK_DAMAGED);
    std::fclose(f);
    const auto got = contents(out);
    EXPECT_LE(got.size(), c.most_files);
    for (const auto &file : got)
      for (char ch : file.first) EXPECT_TRUE((unsigned char)ch >= 0x20 && ch != 0x7F) << file.first;
  }
}

// The game cabinet the build makes, carried in a package, unpacks into the game's three files.
TEST_F(UnpackTest, GameCabinetOfTheBuild) {
#ifndef SUITE_JP_CAB_BUILT
  GTEST_SKIP() << "the game, its data pack or the codec library is not part of this build";
#else
  fs::path dist = SUITE_DIST_DIR;
  ASSERT_TRUE(fs::exists(dist / "jp.cab"));
  fs::path pkg = dir / "sunset.exe";
  write_all(dir / "src" / "gsetup.ini", "[MAIN]\ntype=0\n");
  std::FILE *f = std::fopen(pkg.c_str(), "wb");
  ASSERT_TRUE(package_copy_raw(f, (dir / "src" / "loader.dat").c_str()));
  ASSERT_TRUE(package_write_marker(f));
  ASSERT_TRUE(package_add_file(f, (dist / "jp.cab").c_str(), nullptr));
  ASSERT_TRUE(package_add_file(f, (dir / "src" / "gsetup.ini").c_str(), nullptr));
  std::fclose(f);
  fs::path game = dir / "ksorv0";
  fs::create_directories(game);
  f = std::fopen(pkg.c_str(), "rb");
  EXPECT_TRUE(launcher_unpack(f, game.c_str(), LAUNCHER_EXTRACT_PASS));
  std::fclose(f);
  fs::path oracle = dir / "cabextract";
  std::string cmd = "cabextract -q -d '" + oracle.string() + "' '" + (dist / "jp.cab").string() + "' >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const char *name : {"game.exe", "data.pck", "Pixolan.dll"}) {
    EXPECT_GT(fs::file_size(game / name), 0u) << name;
    EXPECT_TRUE(read_all(game / name) == read_all(oracle / name)) << name;
  }
  EXPECT_TRUE(fs::exists(game / "gsetup.ini"));
#endif
}

// The launcher's bytes must not hold the marker text, or packages would be cut at the wrong place.
TEST(LauncherImage, HoldsNoMarkerText) {
  char marker[PACKAGE_MARKER_LEN + 1];
  package_marker(marker);
  for (const char *file : {LAUNCHER_CORE_FILE, SUITE_SHARED_FILE}) {
    SCOPED_TRACE(file);
    std::string bytes = read_all(file);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.find(marker), std::string::npos);
  }
  EXPECT_NE(read_all(SUITE_SHARED_FILE).find("COUPLER<%i-%i>"), std::string::npos);   // the pattern is kept
}

}  // namespace
