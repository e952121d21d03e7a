// Game package writer and reader: byte layout, marker search, entry sequence and its damage rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shared/package.h"

namespace fs = std::filesystem;

namespace {

// The marker as its pieces give it; the full text is never written out in a source file.
std::string expected_marker() {
  // Built from a text pattern and two numbers at run time; its length must equal
  // PACKAGE_MARKER_LEN.
  return std::string("COUPLER<") + std::to_string(3141592) + "-" + std::to_string(103672536) + ">";
}

// Reads the whole file as bytes; a missing file gives an empty string.
std::string read_all(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_all(const fs::path &p, const std::string &bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// Little-endian 32-bit value, the byte order the package uses for name lengths and data sizes.
std::string u32(uint32_t v) {
  return std::string{(char)(v & 255), (char)(v >> 8 & 255), (char)(v >> 16 & 255), (char)(v >> 24 & 255)};
}

// One entry as stored: four magic bytes, name length, the name without a terminator, data size,
// then the data.
std::string entry(const std::string &name, const std::string &data) {
  return "LMPF" + u32((uint32_t)name.size()) + name + u32((uint32_t)data.size()) + data;
}

struct Entry {
  std::string name;
  std::string data;
};

// Reads every entry of a package file the way the launcher does.
std::vector<Entry> read_entries(const fs::path &package, bool *found = nullptr) {
  std::vector<Entry> out;
  std::FILE *f = std::fopen(package.c_str(), "rb");
  EXPECT_NE(f, nullptr);
  // A successful search leaves f just after the first marker. Without a marker, the loop reads no
  // entry.
  bool marker = package_find_marker(f);
  if (found) *found = marker;
  // One byte more than the longest name, for the terminator.
  char name[PACKAGE_NAME_MAX + 1];
  uint32_t size;
  int n = 0;
  while (marker && package_read_entry_header(f, name, &size)) {
    // Each entry is copied to out/<index>, not to its stored name, so a stored name is only
    // compared and never used as a path.
    fs::path dest = fs::path("out") / std::to_string(n++);
    fs::create_directories(dest.parent_path());
    // The result is not checked here; a short entry still leaves what was copied, and the next
    // header read decides whether the loop goes on.
    package_copy_entry(f, dest.c_str(), size);
    out.push_back({name, read_all(dest)});
  }
  std::fclose(f);
  return out;
}

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh folder, named after the test under the temp folder, and works inside
    // it. Relative names such as "pkg" and "out" therefore belong to that test alone.
    dir = fs::temp_directory_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
  }
  fs::path dir;
};

TEST_F(PackageTest, MarkerIsBuiltFromPatternAndNumbers) {
  char marker[PACKAGE_MARKER_LEN + 1];
  // Room for the marker and its terminator.
  package_marker(marker);
  EXPECT_EQ(std::string(marker), expected_marker());
  EXPECT_EQ(expected_marker().size(), (size_t)PACKAGE_MARKER_LEN);
}

TEST_F(PackageTest, WriterProducesTheExactLayout) {
  // The explicit length of 12 keeps the NUL byte and everything after it, which a plain literal
  // would cut off.
  write_all("loader.dat", std::string("MZ\0\x01launcher", 12));
  write_all("image.jpg", "JPEGDATA");
  write_all("empty.txt", "");
  write_all("Title.txt", "My game");
  std::FILE *f = std::fopen("game.exe", "wb");
  ASSERT_TRUE(package_copy_raw(f, "loader.dat"));
  ASSERT_TRUE(package_write_marker(f));
  // With no stored name given, the entry is named after the last part of the path.
  ASSERT_TRUE(package_add_file(f, (dir / "image.jpg").c_str(), nullptr));  // name from the path
  ASSERT_TRUE(package_add_file(f, "empty.txt", nullptr));
  // The stored name is the base name of the override after the drive and backslash folders; the
  // data still comes from Title.txt.
  ASSERT_TRUE(package_add_file(f, "Title.txt", "C:\\work\\kso1\\@Title.txt"));  // drive and folders dropped
  std::fclose(f);
  // Launcher bytes unchanged, then the marker, then the entries in the order added, with no
  // padding or trailer.
  std::string expected = std::string("MZ\0\x01launcher", 12) + expected_marker() + entry("image.jpg", "JPEGDATA") +
                         entry("empty.txt", "") + entry("@Title.txt", "My game");
  EXPECT_EQ(read_all("game.exe"), expected);

  auto entries = read_entries("game.exe");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "image.jpg");
  EXPECT_EQ(entries[0].data, "JPEGDATA");
  EXPECT_EQ(entries[1].name, "empty.txt");
  EXPECT_EQ(entries[1].data, "");   // a size of 0 still makes its (empty) file
  EXPECT_TRUE(fs::exists("out/1"));
  EXPECT_EQ(entries[2].name, "@Title.txt");
}

// Each failure is caught before anything reaches f: a missing launcher, a missing file, a name one
// over the limit, and a name ending in a separator. The package therefore stays at 0 bytes.
TEST_F(PackageTest, WriterFailuresWriteNothing) {
  std::FILE *f = std::fopen("pkg", "wb");
  EXPECT_FALSE(package_copy_raw(f, "missing.dat"));
  EXPECT_FALSE(package_add_file(f, "missing.jpg", nullptr));
  write_all("x", "data");
  EXPECT_FALSE(package_add_file(f, "x", std::string(PACKAGE_NAME_MAX + 1, 'n').c_str()));
  EXPECT_FALSE(package_add_file(f, "x", "folder/"));   // no base name left
  std::fclose(f);
  EXPECT_EQ(fs::file_size("pkg"), 0u);
}

TEST_F(PackageTest, MarkerSearch) {
  const std::string m = expected_marker();
  struct Case {
    const char *what;
    std::string bytes;
    bool found;
    size_t entries;
  } cases[] = {
      {"no marker", "just a launcher", false, 0},
      {"marker only at the end, nothing behind", "launcher" + m, true, 0},
      {"a lone C right before", "launcherC" + m + entry("a.txt", "1"), true, 1},
      {"a partial marker before", "xx" + m.substr(0, 20) + "yy" + m.substr(0, 25) + m + entry("a.txt", "1"), true,
       1},
      {"first occurrence counts", "L" + m + entry("a.txt", "1") + m + entry("b.txt", "2"), true, 1},
      {"marker cut off at the end", "launcher" + m.substr(0, 25), false, 0},
      // The search reads in blocks: a marker across a block's end, or a megabyte in, is found the same.
      {"marker across 16 KiB", std::string(16384 - 10, 'x') + m + entry("a.txt", "1"), true, 1},
      {"partial marker at 16 KiB, marker after", std::string(16384 - 10, 'x') + m.substr(0, 20) + m + entry("a.txt", "1"),
       true, 1},
      {"a megabyte in", std::string(1 << 20, '\0') + m + entry("a.txt", "1"), true, 1},
  };
  // The lone C and the partial markers must not throw off the match. In the first-occurrence case,
  // the second marker does not begin with LMPF, so the sequence ends after a.txt.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    write_all("pkg", c.bytes);
    bool found = false;
    auto entries = read_entries("pkg", &found);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(entries.size(), c.entries);
    if (c.entries) {
      EXPECT_EQ(entries[0].name, "a.txt");
    }
  }
}

// Every kind of damage ends the sequence; the entries before it stay.
TEST_F(PackageTest, DamageEndsTheSequence) {
  // One good entry comes before every damaged tail, so each case must end with exactly that entry.
  const std::string head = "L" + expected_marker() + entry("first.txt", "ok");
  struct Case {
    const char *what;
    std::string tail;
  } cases[] = {
      {"wrong magic", "LMPX" + u32(1) + "a" + u32(0)},
      {"short magic", "LMP"},
      {"name length 0", "LMPF" + u32(0) + u32(1) + "x"},
      {"name length above the buffer", "LMPF" + u32(PACKAGE_NAME_MAX + 1) + std::string(PACKAGE_NAME_MAX + 1, 'a') +
                                           u32(0)},
      {"name cut off", "LMPF" + u32(10) + "abc"},
      {"size cut off by the end of the file", "LMPF" + u32(1) + "a" + "\x01\x00"},
      {"parent folder", entry("..", "evil")},
      {"current folder", entry(".", "evil")},
      {"climbing path", entry("../evil.txt", "evil")},
      {"absolute path", entry("/tmp/evil.txt", "evil")},
      {"folder part", entry("sub/evil.txt", "evil")},
      {"backslash folder part", entry("..\\evil.txt", "evil")},
      {"embedded terminator", entry(std::string("ok.txt\0/../x", 12), "evil")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("out");
    // In the truncated-size case nothing may follow the two size bytes, or the next entry's bytes
    // would complete the size field. Every other case appends a valid entry that must not be read.
    bool at_end = std::string(c.what).find("end of the file") != std::string::npos;
    write_all("pkg", head + c.tail + (at_end ? "" : entry("later.txt", "lost")));
    auto entries = read_entries("pkg");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "first.txt");
    EXPECT_EQ(entries[0].data, "ok");
  }
  // None of the path-like names may leave a file in the folder above the test folder.
  EXPECT_FALSE(fs::exists(dir.parent_path() / "evil.txt"));
}

TEST_F(PackageTest, LongestNameIsAccepted) {
  // Exactly PACKAGE_NAME_MAX characters is accepted; one more is damage in DamageEndsTheSequence.
  std::string name(PACKAGE_NAME_MAX, 'n');
  write_all("pkg", "L" + expected_marker() + entry(name, "x"));
  auto entries = read_entries("pkg");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, name);
}

TEST_F(PackageTest, ShortEntryKeepsWhatCouldBeCopied) {
  // The second entry claims 100 bytes, but only the 7 bytes of "partial" follow.
  write_all("pkg", "L" + expected_marker() + entry("a.txt", "1") + "LMPF" + u32(5) + "b.txt" + u32(100) + "partial");
  std::FILE *f = std::fopen("pkg", "rb");
  ASSERT_TRUE(package_find_marker(f));
  char name[PACKAGE_NAME_MAX + 1];
  uint32_t size;
  ASSERT_TRUE(package_read_entry_header(f, name, &size));
  ASSERT_TRUE(package_skip_entry(f, size));
  ASSERT_TRUE(package_read_entry_header(f, name, &size));
  EXPECT_EQ(size, 100u);
  // The copy fails yet keeps the 7 bytes it got. The file is then at its end, so no further header
  // can be read.
  EXPECT_FALSE(package_copy_entry(f, "b.txt", size));
  EXPECT_EQ(read_all("b.txt"), "partial");
  EXPECT_FALSE(package_read_entry_header(f, name, &size));
  std::fclose(f);
}

TEST_F(PackageTest, UncreatableDestinationConsumesNothing) {
  // The data begins like an entry header, so a copy that had consumed some of it would leave the
  // file at a misleading place.
  write_all("pkg", "L" + expected_marker() + entry("a.txt", "LMPF-looking data"));
  std::FILE *f = std::fopen("pkg", "rb");
  ASSERT_TRUE(package_find_marker(f));
  char name[PACKAGE_NAME_MAX + 1];
  uint32_t size;
  ASSERT_TRUE(package_read_entry_header(f, name, &size));
  long at = std::ftell(f);
  EXPECT_FALSE(package_copy_entry(f, "no/such/folder/a.txt", size));
  // A destination that cannot be opened leaves the position just after the header.
  EXPECT_EQ(std::ftell(f), at);
  std::fclose(f);
}

TEST_F(PackageTest, ReaderNameRules) {
  struct Case {
    const char *stored;
    const char *lowered;
    bool cabinet;
  } cases[] = {
      {"@Title.txt", "@title.txt", false}, {"JP.CAB", "jp.cab", true},       {"Scramble.Cab", "scramble.cab", true},
      {"notes.cab.txt", "notes.cab.txt", true}, {"cab.txt", "cab.txt", false}, {"IMAGE.JPG", "image.jpg", false},
      {"\xc4nderung.TXT", "\xc4nderung.txt", false},   // only A to Z change
  };
  // The cases expect lowering to change only ASCII A to Z, in place. A name counts as a cabinet
  // when it contains ".cab" anywhere, as in notes.cab.txt, while "cab.txt" without the dot does
  // not.
  for (const Case &c : cases) {
    char name[PACKAGE_NAME_MAX + 1];
    // The name is copied into a writable buffer of the reader's size, because lowering works in
    // place.
    std::snprintf(name, sizeof name, "%s", c.stored);
    package_lower_name(name);
    EXPECT_STREQ(name, c.lowered);
    EXPECT_EQ(package_is_cabinet_name(name), c.cabinet) << c.stored;
  }
}

}  // namespace
