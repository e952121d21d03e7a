// Cabinet engine and the launcher's cabinet client, checked against the fixtures and `cabextract`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>   // dup, dup2, close: a process without standard input

#include "launcher/cab.h"
#include "platform/filemeta.h"

namespace fs = std::filesystem;

namespace {

// The shared cabinet fixtures live outside the repository: CI has them, a plain clone may not.
bool fixtures_present() { return fs::is_directory(fs::path(SUITE_FIXTURES_DIR) / "cab"); }

// Skips the test when the fixture folder is absent. Tests that build their cabinets with gcab do
// not use it.
#define NEEDS_FIXTURES()                                                                              \
  if (!fixtures_present())                                                                          \
  GTEST_SKIP() << "the shared cabinet fixtures are not at " << SUITE_FIXTURES_DIR "/cab"            \
               << " (they come with CI; a plain clone skips this test)"

fs::path fixture(const std::string &name) {
  fs::path p = fs::path(SUITE_FIXTURES_DIR) / "cab" / name;
  // A missing file is recorded as a non-fatal failure, and the path is still returned.
  if (!fs::exists(p)) ADD_FAILURE() << "missing fixture " << p;
  return p;
}

std::string read_all(const fs::path &p) {
  // Binary mode, so no byte is translated; a file that cannot be read yields an empty string.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_all(const fs::path &p, const std::string &bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// Name to content of every regular file in a folder (flat).
std::map<std::string, std::string> contents(const fs::path &dir) {
  std::map<std::string, std::string> out;
  // A missing folder gives an empty map instead of the exception directory_iterator would throw.
  if (!fs::exists(dir)) return out;
  for (const auto &e : fs::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().filename().string()] = read_all(e.path());
  return out;
}

// Compares two folder listings, naming the files that differ instead of printing their bytes.
::testing::AssertionResult same_files(const std::map<std::string, std::string> &got,
                                      const std::map<std::string, std::string> &want) {
  std::string diff;
  // Lists names missing from got or different in it, then names only got has, e.g. " missing a.c;
  // extra b.c;".
  for (const auto &[name, bytes] : want) {
    auto it = got.find(name);
    if (it == got.end()) diff += " missing " + name + ";";
    else if (it->second != bytes) diff += " differs " + name + ";";
  }
  for (const auto &[name, bytes] : got)
    if (!want.count(name)) diff += " extra " + name + ";";
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << diff;
}

// Single quotes keep a path with spaces as one shell word.
std::string quoted(const fs::path &p) { return "'" + p.string() + "'"; }

void cabextract(const fs::path &cab, const fs::path &dest) {
  fs::create_directories(dest);
  // Output is thrown away and only a failure to run the command is checked; the tests judge by the
  // files it wrote.
  std::string cmd = "cabextract -q -d " + quoted(dest) + " " + quoted(cab) + " >/dev/null 2>&1";
  ASSERT_NE(std::system(cmd.c_str()), -1);
}

void gcab(const fs::path &cab, const std::vector<fs::path> &files, bool mszip) {
  // -z makes gcab write MSZIP data; any non-zero exit stops the test.
  std::string cmd = std::string("gcab -c -n ") + (mszip ? "-z " : "") + quoted(cab);
  for (const auto &f : files) cmd += " " + quoted(f);
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

int64_t mtime_of(const fs::path &p) {
  // Converts the file clock to whole seconds since the epoch, so the times from both extractors
  // compare exactly.
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::file_clock::to_sys(fs::last_write_time(p)).time_since_epoch())
      .count();
}

// Patches bytes of a copied cabinet.
fs::path patched(const fs::path &from, const fs::path &to, size_t offset, const std::string &bytes) {
  std::string data = read_all(from);
  // An offset past the end is pulled back so the patch covers the last bytes: 2 bytes at 200 into
  // 100 bytes land at 98.
  if (offset > data.size()) offset = data.size() - bytes.size();
  data.replace(offset, bytes.size(), bytes);
  write_all(to, data);
  return to;
}

class CabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A zone with summer time, so that taking DOS times as local time is really exercised.
    setenv("TZ", "Europe/Berlin", 1);
    // tzset makes the changed TZ take effect for local-time conversions.
    tzset();
    // One folder per test, named after it and emptied first, so files from an earlier run cannot
    // count.
    dir = fs::temp_directory_path() /
          (std::string("cab_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  fs::path dir;
};

TEST_F(CabTest, ExpandsEveryMethodLikeCabextract) {
  NEEDS_FIXTURES();
  // stored; MSZIP + LZX + Quantum folders; two MSZIP/LZX folders; reserve areas; a large LZX window;
  // the longest name.
  for (const char *name : {"simple.cab", "mszip_lzx_qtm.cab", "normal_2files_2folders.cab", "reserve_HFD.cab",
                           "large-files-cab.cab", "normal_255c_filename.cab"}) {
    SCOPED_TRACE(name);
    // Our output and cabextract's go to sibling folders and are compared file by file.
    fs::path ours = dir / name / "ours", theirs = dir / name / "theirs";
    fs::create_directories(ours);
    cab_error err = {};
    EXPECT_TRUE(cab_extract_all(fixture(name).c_str(), ours.c_str(), &err)) << "error " << err.code;
    EXPECT_FALSE(err.failed);
    cabextract(fixture(name), theirs);
    auto expected = contents(theirs);
    EXPECT_FALSE(expected.empty());
    EXPECT_TRUE(same_files(contents(ours), expected));
    // Both take the cabinet's time as local time.
    for (const auto &[file, bytes] : expected) EXPECT_EQ(mtime_of(ours / file), mtime_of(theirs / file)) << file;
  }
}

TEST_F(CabTest, TimesAreTheCabinetsTakenAsLocalTime) {
  NEEDS_FIXTURES();
  // simple.cab: hello.c 12.03.1997 11:13:52, welcome.c 12.03.1997 11:15:14.
  cab_extract_all(fixture("simple.cab").c_str(), dir.c_str());
  // tm_isdst −1 lets mktime decide whether summer time applies; 12 March 1997 is winter time in
  // this zone.
  struct tm t = {};
  t.tm_year = 97;
  t.tm_mon = 2;
  t.tm_mday = 12;
  t.tm_hour = 11;
  t.tm_min = 15;
  t.tm_sec = 14;
  t.tm_isdst = -1;
  EXPECT_EQ(mtime_of(dir / "welcome.c"), (int64_t)mktime(&t));
  // Summer time: 1 July 2000 12:00:00 is 10:00 UTC in this zone.
  uint16_t date = (uint16_t)((20 << 9) | (7 << 5) | 1), time = (uint16_t)(12 << 11);
  // In the DOS date the year since 1980 starts at bit 9, the month at bit 5 and the day is in the
  // low bits; in the time the hour starts at bit 11. Here 20, 7, 1 and 12 mean 1 July 2000, 12:00
  // local time.
  EXPECT_EQ(filemeta_dos_time_to_unix(date, time), 962445600);
}

TEST_F(CabTest, FlippedDataByteIsCorrupt) {
  NEEDS_FIXTURES();
  std::string data = read_all(fixture("simple.cab"));
  // Flipping one bit of the cabinet's last byte must be reported as corruption, with failed set.
  data.back() ^= 0x01;
  write_all(dir / "flipped.cab", data);
  fs::create_directories(dir / "out");
  cab_error err = {};
  EXPECT_FALSE(cab_extract_all((dir / "flipped.cab").c_str(), (dir / "out").c_str(), &err));
  EXPECT_EQ(err.code, CAB_ERR_CORRUPT);
  EXPECT_TRUE(err.failed);
}

TEST_F(CabTest, WrongVersionReportsTheVersionFound) {
  NEEDS_FIXTURES();
  // Header bytes 24 and 25 hold the minor and major version. 02 01 is version 1.2, reported as
  // 0x0102 with the major version in the high byte.
  fs::path cab = patched(fixture("simple.cab"), dir / "v12.cab", 24, std::string("\x02\x01", 2));
  cab_error err = {};
  EXPECT_FALSE(cab_extract_all(cab.c_str(), dir.c_str(), &err));
  EXPECT_EQ(err.code, CAB_ERR_UNKNOWN_VERSION);
  EXPECT_EQ(err.extra, 0x0102);
  // A version error extracts nothing.
  EXPECT_TRUE(contents(dir).size() == 1);   // only the cabinet itself
}

TEST_F(CabTest, SetStopsAtFirstContinuedFileAndKeepsEarlierOnes) {
  NEEDS_FIXTURES();
  // split-1 holds small1.bin whole, then small2.bin goes on in split-2.
  fs::path out = dir / "out", whole = dir / "whole";
  fs::create_directories(out);
  cab_error err = {};
  // The engine stops with a user abort at the file that continues into split-2, and the files
  // before it stay.
  EXPECT_FALSE(cab_extract_all(fixture("split-1.cab").c_str(), out.c_str(), &err));
  EXPECT_EQ(err.code, CAB_ERR_USER_ABORT);
  cabextract(fixture("split-1.cab"), whole);   // finds the rest of the set beside it
  auto got = contents(out);
  ASSERT_EQ(got.size(), 1u);
  // The 2000-byte small1.bin matches the copy cabextract wrote, which reads on into the rest of
  // the set.
  EXPECT_TRUE(got["small1.bin"] == contents(whole)["small1.bin"]);
  EXPECT_EQ(got["small1.bin"].size(), 2000u);

  // Every file of multi_basic_pt1 continues into the next cabinet: nothing is written.
  fs::path none = dir / "none";
  fs::create_directories(none);
  // When every file continues, the abort comes before any file is created.
  EXPECT_FALSE(cab_extract_all(fixture("multi_basic_pt1.cab").c_str(), none.c_str(), &err));
  EXPECT_EQ(err.code, CAB_ERR_USER_ABORT);
  EXPECT_TRUE(fs::is_empty(none));
}

// Offset of the attribute field of file entry `index` in a cabinet without reserve or neighbours.
size_t attribute_offset(const std::string &cab, int index) {
  // Header bytes 16–17 give the offset of the first file entry. Each entry has 16 fixed bytes,
  // with the attributes at 14, followed by a NUL-ended name.
  size_t p = (uint8_t)cab[16] | (uint8_t)cab[17] << 8;
  // The next entry starts one byte past the NUL of the name before it; for index 1 that is the
  // first name's NUL plus one.
  for (int i = 0; i < index; i++) p = cab.find('\0', p + 16) + 1;
  return p + 14;
}

TEST_F(CabTest, ReadOnlyFilesComeOutReadOnlyAndStayDeletable) {
  write_all(dir / "locked.txt", "do not change");
  write_all(dir / "open.txt", "change me");
  gcab(dir / "g.cab", {dir / "locked.txt", dir / "open.txt"}, true);
  std::string cab = read_all(dir / "g.cab");
  // 0x01 read-only together with 0x20 archive.
  cab[attribute_offset(cab, 0)] = 0x21;   // read-only + archive
  cab[attribute_offset(cab, 1)] = 0x26;   // hidden + system + archive: no meaning here
  write_all(dir / "g.cab", cab);

  fs::path out = dir / "ksorv0";
  fs::create_directories(out);
  ASSERT_TRUE(cab_extract_all((dir / "g.cab").c_str(), out.c_str()));
  auto perms = [](const fs::path &p) { return fs::status(p).permissions(); };
  const auto write_bits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  // The read-only file has no write bit for anyone, while the other keeps its owner write bit.
  EXPECT_EQ(perms(out / "locked.txt") & write_bits, fs::perms::none);
  EXPECT_NE(perms(out / "open.txt") & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(read_all(out / "locked.txt"), "do not change");
  // Removing a file needs only a writable folder, so the read-only file goes and remove_all clears
  // the rest.
  EXPECT_TRUE(fs::remove(out / "locked.txt"));
  fs::remove_all(out);
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(CabTest, NamesWithFolderPartsEndTheCopyInsideTheFolder) {
  NEEDS_FIXTURES();
  // dir.cab: plain.c, then "1\2\3\4.c"; dirwalk-vulns.cab: absolute names, "..", "../" and the like.
  fs::path out = dir / "game" / "ksorv0";
  fs::create_directories(out);
  cab_error err = {};
  // plain.c is written, then the name with backslashes ends the copy with a user abort.
  EXPECT_FALSE(cab_extract_all(fixture("dir.cab").c_str(), out.c_str(), &err));
  EXPECT_EQ(err.code, CAB_ERR_USER_ABORT);
  EXPECT_EQ(contents(out).size(), 1u);
  EXPECT_TRUE(fs::exists(out / "plain.c"));

  fs::remove_all(out);
  fs::create_directories(out);
  EXPECT_FALSE(cab_extract_all(fixture("dirwalk-vulns.cab").c_str(), out.c_str(), &err));
  EXPECT_EQ(err.code, CAB_ERR_USER_ABORT);
  // Nothing from dirwalk-vulns.cab may appear under dir/game except out itself and entries
  // directly inside it.
  for (const auto &e : fs::recursive_directory_iterator(dir / "game"))
    EXPECT_TRUE(e.path() == out || e.path().parent_path() == out) << e.path();
}

TEST_F(CabTest, MalformedCabinetsEndWithACodeNeverOutsideTheFolder) {
  NEEDS_FIXTURES();
  std::vector<std::string> names;
  // Picks every malformed fixture by its name's prefix or pattern.
  for (const auto &e : fs::directory_iterator(fs::path(SUITE_FIXTURES_DIR) / "cab")) {
    std::string n = e.path().filename().string();
    if (n.rfind("partial_", 0) == 0 || n.rfind("bad_", 0) == 0 || n.rfind("cve-", 0) == 0 ||
        n.find("-violation-") != std::string::npos || n.rfind("lzx-", 0) == 0 || n.rfind("qtm-", 0) == 0 ||
        n == "dirwalk-vulns.cab" || n.rfind("hidden-file-", 0) == 0)
      names.push_back(n);
  }
  // Too few names means the fixture set is incomplete, not that everything passed.
  ASSERT_GE(names.size(), 30u) << "fixtures missing";
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    fs::path root = dir / name;
    fs::path out = root / "a" / "out";
    fs::create_directories(out);
    cab_error err = {};
    // Either outcome is allowed: success must leave failed clear, and failure must set it with a
    // code from 1 to 11.
    bool ok = cab_extract_all(fixture(name).c_str(), out.c_str(), &err);
    if (ok) {
      EXPECT_FALSE(err.failed);
    } else {
      EXPECT_TRUE(err.failed);
      EXPECT_GE(err.code, 1);
      EXPECT_LE(err.code, 11);
    }
    for (const auto &e : fs::recursive_directory_iterator(root)) {
      // Only root/a, out and regular files directly in out may exist; a subfolder or a file
      // anywhere else fails the test.
      bool inside = e.path() == root / "a" || e.path() == out || (e.path().parent_path() == out && e.is_regular_file());
      EXPECT_TRUE(inside) << e.path();
    }
  }
}

// A handle of 0 would read as "skip this file" to the engine.
TEST_F(CabTest, HandlesAreNeverTheStandardStreams) {
  NEEDS_FIXTURES();
  int saved = dup(0);
  // With descriptor 0 closed, a plain open would get 0, the lowest free number; filemeta_open must
  // return 3 or more.
  close(0);
  int h = filemeta_open((dir / "f").c_str(), FILEMETA_WRITE | FILEMETA_CREATE);
  EXPECT_GE(h, 3);
  filemeta_close(h);
  // Standard input is restored before any assertion could end the test.
  dup2(saved, 0);
  close(saved);
  // And through the launcher's client, a cabinet still expands fully in such a process.
  saved = dup(0);
  close(0);
  // The same check for a whole extraction through the launcher's client.
  bool ok = cab_extract_all(fixture("simple.cab").c_str(), dir.c_str());
  dup2(saved, 0);
  close(saved);
  EXPECT_TRUE(ok);
  EXPECT_EQ(contents(dir).size(), 3u);   // f, hello.c, welcome.c
}

// ---- The engine's own interface, with a recording notification callback.

void *t_alloc(uint32_t n) { return std::malloc(n); }
void t_free(void *p) { std::free(p); }
int t_open(const char *path, int flags, int) {
  // The low two bits hold the access mode. CAB_O_CREAT also truncates, so an existing file is
  // overwritten.
  int f = (flags & 3) == CAB_O_WRONLY ? FILEMETA_WRITE : (flags & 3) == CAB_O_RDWR ? FILEMETA_RDWR : FILEMETA_READ;
  if (flags & CAB_O_CREAT) f |= FILEMETA_CREATE | FILEMETA_TRUNC;
  return filemeta_open(path, f);
}
long t_read(int h, void *b, uint32_t n) { return filemeta_read(h, b, n); }
long t_write(int h, const void *b, uint32_t n) { return filemeta_write(h, b, n); }
// Writes one byte fewer than asked on every call, and a zero-length write stays zero, so the
// engine always sees a short write.
long t_short_write(int h, const void *b, uint32_t n) { return n ? filemeta_write(h, b, n - 1) : 0; }
int t_close(int h) { return filemeta_close(h); }
long t_seek(int h, long o, int origin) { return filemeta_seek(h, o, origin); }

struct Recorder {
  std::string kinds;                 // one digit per notification
  std::vector<std::string> copied;   // names given with kind 2
  fs::path out;
  long answer_copy = 1;              // 1: create the file; 0 skip; -1 abort
  // 0 or −1 here ends the copy, as the CallbackAnswersSteerTheCopy cases show.
  long answer_close = 1;
  // −1 aborts before any file is touched.
  long answer_info = 0;
  int first_index = -1;              // when set, the first enumeration jumps there with one entry left
};
// t_notify reaches the current Recorder only through this pointer, which run_engine sets.
Recorder *rec;

long t_notify(int kind, cab_notification *n) {
  // Kinds as the expected strings read them: 0 is the cabinet information, 5 an enumeration, 2 a
  // copy, 3 a close and 4 a request for the next cabinet.
  rec->kinds += (char)('0' + kind);
  switch (kind) {
  case CAB_NOTIFY_CABINET_INFO: return rec->answer_info;
  case CAB_NOTIFY_ENUMERATE:
    // Only the first enumeration is changed: size gets the entry index, folder gets 1, and
    // first_index is reset.
    if (rec->first_index >= 0) {
      n->size = rec->first_index;
      n->folder = 1;
      rec->first_index = -1;
    }
    return 0;
  case CAB_NOTIFY_COPY_FILE:
    rec->copied.push_back(n->text1);
    // 0 and −1 go back to the engine unchanged, and no file is opened.
    if (rec->answer_copy != 1) return rec->answer_copy;
    // Otherwise the answer is the handle of a new file in out.
    return t_open((rec->out / n->text1).c_str(), CAB_O_WRONLY | CAB_O_CREAT, 0);
  case CAB_NOTIFY_CLOSE_FILE:
    // The callback closes the handle the engine hands over before answering.
    t_close(n->handle);
    return rec->answer_close;
  default: return 0;
  }
}

struct EngineRun {
  bool ok;
  cab_error err;
};

EngineRun run_engine(const fs::path &cab, Recorder &r, cab_write_fn write = t_write) {
  rec = &r;
  cab_error err = {};
  // Errors that arise while this context is used land in err, which run_engine returns with the
  // outcome.
  cab_context *c = cab_create(t_alloc, t_free, t_open, t_read, write, t_close, t_seek, CAB_CPU_X86, &err);
  EXPECT_NE(c, nullptr);
  // The folder is passed with a trailing slash, separately from the file name.
  std::string folder = cab.parent_path().string() + "/";
  bool ok = cab_copy(c, cab.filename().c_str(), folder.c_str(), 0, t_notify, nullptr, nullptr);
  // Destroying the context must succeed even after a failed copy.
  EXPECT_TRUE(cab_destroy(c));
  return {ok, err};
}

TEST_F(CabTest, NotificationsInOrder) {
  NEEDS_FIXTURES();
  Recorder r;
  r.out = dir;
  EngineRun run = run_engine(fixture("mszip_lzx_qtm.cab"), r);
  EXPECT_TRUE(run.ok);
  EXPECT_FALSE(run.err.failed);
  // The cabinet information comes once, then enumerate, copy and close for each of the three
  // files.
  EXPECT_EQ(r.kinds, "0523523523");
  EXPECT_EQ(r.copied, (std::vector<std::string>{"mszip.txt", "lzx.txt", "qtm.txt"}));
  EXPECT_EQ(contents(dir).size(), 3u);
}

TEST_F(CabTest, CallbackAnswersSteerTheCopy) {
  NEEDS_FIXTURES();
  // Each case sets the answers to feed the callback and states what must follow. For example, copy
  // 0 skips every file: enumerate and copy pairs with no close, "0525252", and no file written.
  struct Case {
    const char *what;
    long copy, close, info;
    int first_index;
    bool ok;
    int code;
    std::string kinds;
    size_t files;
  } cases[] = {
      {"skip every file", 0, 1, 0, -1, true, 0, "0525252", 0},
      {"abort at the first file", -1, 1, 0, -1, false, CAB_ERR_USER_ABORT, "052", 0},
      {"close answered false", 1, 0, 0, -1, false, CAB_ERR_TARGET_FILE, "0523", 1},
      {"close answered abort", 1, -1, 0, -1, false, CAB_ERR_USER_ABORT, "0523", 1},
      {"abort at the cabinet information", 1, 1, -1, -1, false, CAB_ERR_USER_ABORT, "0", 0},
      {"enumeration jumps to the last entry", 1, 1, 0, 2, true, 0, "0523", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::path out = dir / c.what;
    fs::create_directories(out);
    Recorder r;
    r.out = out;
    r.answer_copy = c.copy;
    r.answer_close = c.close;
    r.answer_info = c.info;
    r.first_index = c.first_index;
    EngineRun run = run_engine(fixture("mszip_lzx_qtm.cab"), r);
    EXPECT_EQ(run.ok, c.ok);
    EXPECT_EQ(run.err.code, c.code);
    EXPECT_EQ(r.kinds, c.kinds);
    EXPECT_EQ(contents(out).size(), c.files);
    // first_index 2 jumps to the third entry, so only qtm.txt is copied.
    if (c.first_index == 2) {
      EXPECT_EQ(r.copied, std::vector<std::string>{"qtm.txt"});
    }
  }
}

// With a callback that lets it go on, the engine follows a set through all its cabinets.
TEST_F(CabTest, EngineFollowsASetWhenAllowed) {
  NEEDS_FIXTURES();
  fs::path set = dir / "set";
  fs::create_directories(set);
  // The first cabinet keeps its name; the others are copied under the names stored in the
  // cabinets, which differ from the fixtures in case.
  fs::copy_file(fixture("split-1.cab"), set / "split-1.cab");
  for (int i = 2; i <= 5; i++)   // the names the cabinets give each other
    fs::copy_file(fixture("split-" + std::to_string(i) + ".cab"), set / ("Split-" + std::to_string(i) + ".CAB"));
  fs::path out = dir / "out", theirs = dir / "theirs";
  fs::create_directories(out);
  Recorder r;
  r.out = out;
  EngineRun run = run_engine(set / "split-1.cab", r);
  EXPECT_TRUE(run.ok) << run.err.code;
  cabextract(set / "split-1.cab", theirs);
  auto expected = contents(theirs);
  EXPECT_EQ(expected.size(), 6u);
  EXPECT_TRUE(same_files(contents(out), expected));
  EXPECT_EQ(std::count(r.kinds.begin(), r.kinds.end(), '4'), 4);   // one request per further cabinet

  struct Case {
    const char *what;
    int second;          // which fixture stands in for the second cabinet
    size_t patch_at;     // a byte of it to change, or 0
    int code;
  } cases[] = {
      {"third cabinet in the place of the second", 3, 0, CAB_ERR_WRONG_CABINET},
      {"other set number", 2, 32, CAB_ERR_WRONG_CABINET},
      {"other data block reserve", 2, 39, CAB_ERR_RESERVE_MISMATCH},
  };
  // Each case overwrites Split-2.CAB in the set folder.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string second = read_all(fixture("split-" + std::to_string(c.second) + ".cab"));
    // Byte 32 lies in the header's set number, byte 39 in its data block reserve size.
    if (c.patch_at) second[c.patch_at] ^= 0x01;
    write_all(set / "Split-2.CAB", second);
    fs::path bad = dir / c.what;
    fs::create_directories(bad);
    Recorder r2;
    r2.out = bad;
    EngineRun failed = run_engine(set / "split-1.cab", r2);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.err.code, c.code);
    EXPECT_EQ(contents(bad).count("small1.bin"), 1u);   // written before the set was needed
  }
}

TEST_F(CabTest, EngineErrorCodes) {
  NEEDS_FIXTURES();
  std::string simple = read_all(fixture("simple.cab"));
  // simple.cab has one folder record right behind the 36-byte header; its type field is at 42.
  write_all(dir / "type5.cab", simple.substr(0, 42) + std::string("\x05\x00", 2) + simple.substr(44));
  // The low byte 2 keeps Quantum as the method while the high byte changes its settings, so the
  // failure comes from decoding, not from the type check.
  write_all(dir / "qtm9.cab", simple.substr(0, 42) + std::string("\x02\x09", 2) + simple.substr(44));
  write_all(dir / "text.cab", "this is not a cabinet at all, it is only text");
  // Only the four signature bytes, too short for a cabinet header.
  write_all(dir / "tiny.cab", "MSCF");
  struct Case {
    const char *file;
    int code;
  } cases[] = {
      {"missing.cab", CAB_ERR_CABINET_NOT_FOUND}, {"text.cab", CAB_ERR_NOT_A_CABINET},
      {"tiny.cab", CAB_ERR_NOT_A_CABINET},       {"type5.cab", CAB_ERR_BAD_COMPRESSION},
      {"qtm9.cab", CAB_ERR_DECOMPRESS},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    Recorder r;
    r.out = dir;
    EngineRun run = run_engine(dir / c.file, r);
    EXPECT_FALSE(run.ok);
    EXPECT_TRUE(run.err.failed);
    EXPECT_EQ(run.err.code, c.code);
  }

  Recorder r;
  r.out = dir / "short";
  fs::create_directories(r.out);
  // Every write is one byte short, so the target file fails.
  EngineRun run = run_engine(fixture("simple.cab"), r, t_short_write);
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.err.code, CAB_ERR_TARGET_FILE);
}

TEST_F(CabTest, HeaderTest) {
  NEEDS_FIXTURES();
  cab_error err = {};
  cab_context *c = cab_create(t_alloc, t_free, t_open, t_read, t_write, t_close, t_seek, CAB_CPU_X86, &err);
  ASSERT_NE(c, nullptr);
  int h = t_open(fixture("split-1.cab").c_str(), CAB_O_RDONLY, 0);
  cab_info info = {};
  // Reads only the header; the caller still owns the handle and closes it.
  EXPECT_TRUE(cab_is_cabinet(c, h, &info));
  t_close(h);
  EXPECT_EQ(info.cabinet_size, 30000);
  EXPECT_EQ(info.folders, 2);
  EXPECT_EQ(info.files, 3);
  EXPECT_EQ(info.set_id, 5988);
  EXPECT_EQ(info.position, 0);
  EXPECT_TRUE(info.has_reserve);
  EXPECT_FALSE(info.has_prev);
  EXPECT_TRUE(info.has_next);

  write_all(dir / "text", "no cabinet here, just some words to read");
  h = t_open((dir / "text").c_str(), CAB_O_RDONLY, 0);
  EXPECT_FALSE(cab_is_cabinet(c, h, &info));
  t_close(h);
  EXPECT_FALSE(err.failed);   // not a cabinet sets no error
  EXPECT_TRUE(cab_destroy(c));

  err = {};
  // An allocator that always fails makes cab_create return null with CAB_ERR_NO_MEMORY.
  EXPECT_EQ(cab_create([](uint32_t) -> void * { return nullptr; }, t_free, t_open, t_read, t_write, t_close, t_seek,
                       CAB_CPU_X86, &err),
            nullptr);
  EXPECT_EQ(err.code, CAB_ERR_NO_MEMORY);
}

// ---- Hostile cabinets: what arrives by mail must not leave damage behind.

uint16_t le16(const std::string &b, size_t at) { return (uint16_t)((uint8_t)b[at] | (uint8_t)b[at + 1] << 8); }
// Little-endian, the order the cabinet format stores numbers in.
void put16(std::string &b, size_t at, uint32_t v) {
  b[at] = (char)(v & 0xFF);
  b[at + 1] = (char)(v >> 8 & 0xFF);
}
void put32(std::string &b, size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// A gcab cabinet (one folder, no reserve) of a small "first.txt" and a "second.txt" of three data blocks,
// with the offsets a test patches.
struct TestCab {
  std::string bytes;
  std::vector<size_t> entries;   // file entry offsets
  std::vector<size_t> blocks;    // data block header offsets
  std::string first, second;     // the files' contents
};

TestCab make_test_cab(const fs::path &dir, bool mszip) {
  TestCab t;
  t.first = "the first file, complete before anything goes wrong\n";
  // Letters at random: MSZIP packs a block to about 20 kB, so the decoder's 32 kB of read-ahead ends
  // in the second block while the first file is expanded.
  uint32_t state = 7;
  // A linear congruential sequence seeded with 7 gives the same 90000 letters on every run.
  while (t.second.size() < 90000) {
    state = state * 1103515245u + 12345u;
    t.second += (char)('a' + (state >> 16) % 26);
  }
  fs::create_directories(dir / "src");
  write_all(dir / "src" / "first.txt", t.first);
  write_all(dir / "src" / "second.txt", t.second);
  // One folder holds both files; mszip chooses between stored and MSZIP data.
  gcab(dir / "t.cab", {dir / "src" / "first.txt", dir / "src" / "second.txt"}, mszip);
  t.bytes = read_all(dir / "t.cab");
  // Header bytes 16–17 give the first file entry; the second starts after the NUL that ends the
  // first name.
  size_t p = le16(t.bytes, 16);
  for (int i = 0; i < 2; i++, p = t.bytes.find('\0', p + 16) + 1) t.entries.push_back(p);
  // The folder record right after the 36-byte header holds the data's start at 36 (only its low
  // half is read) and the block count at 40.
  size_t block = le16(t.bytes, 36);
  // Each block header is 8 bytes with the packed size at 4, so the next header follows that header
  // and its data.
  for (int i = 0; i < le16(t.bytes, 40); i++, block += 8 + le16(t.bytes, block + 4)) t.blocks.push_back(block);
  // The 52 + 90000 bytes need three blocks of at most 32768 bytes each.
  EXPECT_EQ(t.blocks.size(), 3u);
  return t;
}

struct Expanded {
  bool ok;
  cab_error err;
  std::map<std::string, std::string> files;
};

Expanded expand(const fs::path &dir, const std::string &cab, const char *name = "hostile") {
  // Writes the cabinet as <name>.cab and expands it into a folder of the same name beside it.
  fs::path from = dir / (std::string(name) + ".cab"), out = dir / name;
  write_all(from, cab);
  fs::create_directories(out);
  cab_error err = {};
  bool ok = cab_extract_all(from.c_str(), out.c_str(), &err);
  return {ok, err, contents(out)};
}

TEST_F(CabTest, AFileWhoseExpansionFailsIsRemoved) {
  for (bool mszip : {false, true}) {
    SCOPED_TRACE(mszip ? "MSZIP" : "stored");
    TestCab t = make_test_cab(dir / (mszip ? "z" : "s"), mszip);
    std::string cab = t.bytes;
    // Byte 100 of the last block's data, which for both kinds belongs only to second.txt.
    cab[t.blocks[2] + 8 + 100] ^= 0x01;   // the last block of the second file
    Expanded got = expand(dir, cab, mszip ? "z-out" : "s-out");
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.err.code, CAB_ERR_CORRUPT);
    // first.txt stays, and the half-written second.txt is removed.
    EXPECT_TRUE(same_files(got.files, {{"first.txt", t.first}}));
  }
}

TEST_F(CabTest, BombsAreRefusedBeforeAnythingIsWritten) {
  TestCab t = make_test_cab(dir, true);
  const uint32_t first_size = (uint32_t)t.first.size();
  // The total limit is 1 << 30 bytes: two 600 MiB files reach 1200 MiB, and an 11-byte file
  // starting 10 bytes before the limit ends one byte past it.
  struct Case {
    const char *what;
    uint32_t first_size, second_offset, second_size;
  } cases[] = {
      {"second file over the first", first_size, 0, (uint32_t)t.second.size()},
      {"second file inside the first", 100000, 10, 1000},
      {"one file over the limit", first_size, first_size, (1u << 30) + 1},
      {"two files that add up past the limit", 600u << 20, 600u << 20, 600u << 20},
      {"a file ending past the limit", first_size, (1u << 30) - 10, 11},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string cab = t.bytes;
    // Offset 0 of an entry is its size; offset 4 is its start in the folder's unpacked data.
    put32(cab, t.entries[0], c.first_size);
    put32(cab, t.entries[1], c.second_size);
    put32(cab, t.entries[1] + 4, c.second_offset);
    Expanded got = expand(dir, cab, c.what);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.err.code, CAB_ERR_CORRUPT);
    // The checks run before any file is created.
    EXPECT_TRUE(got.files.empty());
  }
}

TEST_F(CabTest, LinksInTheDestinationAreNeverWrittenThrough) {
  TestCab t = make_test_cab(dir / "src", false);
  std::string cab = t.bytes;
  // first.txt becomes read-only, so setting its attributes through a link would show in the
  // victim's permissions.
  cab[t.entries[0] + 14] = 0x21;   // first.txt read-only
  write_all(dir / "victim", "keep me");
  fs::permissions(dir / "victim", fs::perms::owner_read | fs::perms::owner_write);
  // The victim's time is moved 50 hours back, so any write through a link would show in it.
  auto victim_time = fs::last_write_time(dir / "victim") - std::chrono::hours(50);
  fs::last_write_time(dir / "victim", victim_time);

  struct Case {
    const char *what;
    fs::path target;   // what the link in the destination points at
    bool hard;
    bool ok;           // a hard link is a name of its own: replaced, never written through
  } cases[] = {
      {"symbolic link to a file", dir / "victim", false, false},
      {"dangling symbolic link", dir / "created-through-link", false, false},
      {"hard link", dir / "victim", true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::path out = dir / c.what;
    fs::create_directories(out);
    // A hard link is another name for the victim itself.
    if (c.hard) fs::create_hard_link(c.target, out / "first.txt");
    else fs::create_symlink(c.target, out / "first.txt");
    write_all(dir / (std::string(c.what) + ".cab"), cab);
    cab_error err = {};
    EXPECT_EQ(cab_extract_all((dir / (std::string(c.what) + ".cab")).c_str(), out.c_str(), &err), c.ok);
    // A symbolic link ends the copy with a target file error; a hard link's name is replaced and
    // the extraction succeeds.
    EXPECT_EQ(err.code, c.ok ? CAB_ERR_NONE : CAB_ERR_TARGET_FILE);
    EXPECT_EQ(read_all(dir / "victim"), "keep me");
    EXPECT_EQ(fs::status(dir / "victim").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::last_write_time(dir / "victim"), victim_time);
    // The dangling link's target must never be created.
    EXPECT_FALSE(fs::exists(dir / "created-through-link"));
    if (c.ok) {
      EXPECT_FALSE(fs::is_symlink(out / "first.txt"));
      EXPECT_EQ(read_all(out / "first.txt"), t.first);
      EXPECT_EQ(read_all(out / "second.txt"), t.second);
    } else {
      EXPECT_TRUE(fs::is_symlink(out / "first.txt"));
      EXPECT_FALSE(fs::exists(out / "second.txt"));   // the copy ends there
    }
  }
}

TEST_F(CabTest, NamesWithControlCharactersEndTheCopy) {
  TestCab t = make_test_cab(dir / "src", false);
  for (char bad : {'\x01', '\t', '\n', '\x1b', '\x1f', '\x7f'}) {
    SCOPED_TRACE((int)bad);
    std::string cab = t.bytes;
    cab[t.entries[1] + 16 + 6] = bad;   // "second.txt" becomes "second?txt"
    Expanded got = expand(dir, cab, ("c" + std::to_string((int)bad)).c_str());
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.err.code, CAB_ERR_USER_ABORT);
    EXPECT_TRUE(same_files(got.files, {{"first.txt", t.first}}));
    // Only first.txt is in the folder, with no other entry of any kind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / ("c" + std::to_string((int)bad))), {}), 1);
  }
}

TEST_F(CabTest, ANameTheFileSystemRefusesEndsThatFileWithAnError) {
  TestCab t = make_test_cab(dir / "src", false);
  fs::create_directories(dir / "out" / "second.txt");   // a folder stands where the file would go
  cab_error err = {};
  write_all(dir / "t.cab", t.bytes);
  EXPECT_FALSE(cab_extract_all((dir / "t.cab").c_str(), (dir / "out").c_str(), &err));
  EXPECT_EQ(err.code, CAB_ERR_TARGET_FILE);
  EXPECT_TRUE(same_files(contents(dir / "out"), {{"first.txt", t.first}}));
  // The folder is left as it was.
  EXPECT_TRUE(fs::is_directory(dir / "out" / "second.txt"));
}

// A stored name runs past its 256-byte limit: the files before it are expanded, the copy ends there.
TEST_F(CabTest, ANameTooLongEndsTheCopyAtThatFile) {
  TestCab t = make_test_cab(dir / "src", false);
  for (size_t length : {256, 257, 259}) {
    SCOPED_TRACE(length);
    std::string cab = t.bytes;
    // Padding before the name makes it exactly length bytes long: for 256, 246 n's come ahead of
    // second.txt.
    size_t name_at = t.entries[1] + 16, grow = length - std::string("second.txt").size();
    cab.insert(name_at, std::string(grow, 'n'));
    // Header offset 8 holds the cabinet's size.
    put32(cab, 8, (uint32_t)cab.size());
    put32(cab, 36, le16(cab, 36) + (uint32_t)grow);   // the folder's data moves on with the table
    Expanded got = expand(dir, cab, ("long" + std::to_string(length)).c_str());
    EXPECT_FALSE(got.ok);
    // Even an over-long name counts as corruption, and first.txt is kept.
    EXPECT_EQ(got.err.code, CAB_ERR_CORRUPT);
    EXPECT_TRUE(same_files(got.files, {{"first.txt", t.first}}));
  }
}

TEST_F(CabTest, BlockSizesThatDifferFromTheirHeadersFailToDecompress) {
  for (bool mszip : {false, true}) {
    TestCab t = make_test_cab(dir / (mszip ? "z" : "s"), mszip);
    struct Case {
      int block;
      int delta;
    } cases[] = {{0, -1}, {1, -1}, {2, -1}, {2, 1}};
    for (const Case &c : cases) {
      std::string what = std::string(mszip ? "MSZIP" : "stored") + " block " + std::to_string(c.block) +
                         (c.delta < 0 ? " says less" : " says more");
      SCOPED_TRACE(what);
      std::string cab = t.bytes;
      size_t at = t.blocks[c.block];
      put32(cab, at, 0);   // no checksum, so only the size tells
      // Offset 6 is the unpacked size, here set one less or one more than the data really gives.
      put16(cab, at + 6, le16(cab, at + 6) + c.delta);
      Expanded got = expand(dir, cab, what.c_str());
      EXPECT_FALSE(got.ok);
      EXPECT_EQ(got.err.code, CAB_ERR_DECOMPRESS);
      // second.txt is never left behind.
      EXPECT_EQ(got.files.count("second.txt"), 0u);
    }
  }
}

}  // namespace
