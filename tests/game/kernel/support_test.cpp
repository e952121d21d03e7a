// Support services: counted memory, debug log, fatal errors, options, files and paths, random numbers.
#include "game/kernel/support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/debugsock.h"

namespace {

// Reads the whole file as bytes; a file that can't be opened gives an empty string.
std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A type of its own, so fatal_text catches only the errors raised through the hook.
struct FatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Throwing is the only way out of io_fatal that doesn't end the process, because io_fatal exits
// even after a hook returns.
void throw_fatal(const char *text) { throw FatalError(text); }

// Runs `body` and returns the text of the fatal error it raised ("" when none).
template <typename F>
std::string fatal_text(F body) {
  // The hook stays set only while body runs, so io_fatal calls outside fatal_text end the process
  // as the death tests expect.
  io_fatal_set_hook(throw_fatal);
  std::string text;
  try {
    body();
  } catch (const FatalError &e) {
    text = e.what();
  }
  io_fatal_set_hook(nullptr);
  return text;
}

TEST(Random, RepeatableSequenceAfterSeeding) {
  // Seeding sets a fixed state, so the same three values follow every seed.
  io_rand_seed();
  EXPECT_EQ(io_rand(100), 24);
  EXPECT_EQ(io_rand(100), 99);
  EXPECT_EQ(io_rand(100), 76);
  io_rand_seed();
  // Drawing with a limit of 0 doesn't move the state, which is why 24 still comes next.
  EXPECT_EQ(io_rand(0), 0);  // draws nothing
  EXPECT_EQ(io_rand(100), 24);
}

TEST(Random, PlatformSequenceStartsAtOneAndCanBeSeeded) {
  // This depends on nothing earlier in the process having drawn from or seeded this generator.
  EXPECT_EQ(io_platform_rand(), 41);  // state 1 at program start
  EXPECT_EQ(io_platform_rand(), 18467);
  io_platform_srand(1);
  EXPECT_EQ(io_platform_rand(), 41);
  io_platform_srand(1234567);
  // Every value stays within 15 bits, 0 to 0x7FFF.
  for (int i = 0; i < 1000; i++) {
    int v = io_platform_rand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 0x7FFF);
  }
}

// A name matches anywhere in the command line, even inside a longer word, but only where a blank
// follows it; the value is the next run of non-blank characters once blanks are skipped. In
// "-debugger 5 -debug 2", the first hit is followed by "g", so the search goes on to "-debug 2".
TEST(Options, FindsNamesFollowedByABlank) {
  struct Case {
    const char *cmdline, *name;
    int found;
    const char *value;
  } cases[] = {
      {"-debug 1 -path C:/games", "-debug", 1, "1"},
      {"-debug 1 -path C:/games", "-path", 1, "C:/games"},
      {"-path C:/games -debug", "-debug", 0, ""},           // at the very end: no blank follows
      {"-path C:/games -debug   ", "-debug", 0, ""},        // blanks but no value
      {"-debugger 5 -debug 2", "-debug", 1, "2"},           // the first hit has no blank after it
      {"x-path  far", "-path", 1, "far"},                   // a substring; blanks before the value skipped
      {"", "-path", 0, ""},
      {"-videodriver 0x2", "-videodriver", 1, "0x2"},
  };
  for (const Case &c : cases) {
    io_set_cmdline(c.cmdline);
    // The buffer is checked only when the option is found.
    char buf[64] = "untouched";
    EXPECT_EQ(io_option_text(c.name, buf, sizeof buf), c.found) << c.cmdline << " / " << c.name;
    if (c.found) {
      EXPECT_STREQ(buf, c.value) << c.cmdline;
    }
  }
  io_set_cmdline("-path averylongfolder");
  char small[5];
  // A value too long for the buffer still counts as found, cut to size - 1 characters: 5 bytes
  // hold "aver".
  EXPECT_EQ(io_option_text("-path", small, sizeof small), 1);
  EXPECT_STREQ(small, "aver");
  EXPECT_STREQ(io_cmdline(), "-path averylongfolder");
}

// The value is read like %i: "0x2" is hex, "010" is octal 8, a sign is allowed, and a non-number
// returns 0 and leaves v at 99.
TEST(Options, IntegersReadLikePercentI) {
  struct Case {
    const char *cmdline;
    int found, value;
  } cases[] = {
      {"-videodriver 0x2", 1, 2}, {"-videodriver 12", 1, 12}, {"-videodriver 010", 1, 8},
      {"-videodriver -3", 1, -3}, {"-videodriver abc", 0, 0}, {"-videodriver", 0, 0},
  };
  for (const Case &c : cases) {
    io_set_cmdline(c.cmdline);
    int v = 99;
    EXPECT_EQ(io_option_int("-videodriver", &v), c.found) << c.cmdline;
    EXPECT_EQ(v, c.found ? c.value : 99) << c.cmdline;
  }
  io_set_cmdline("-debug 1 -path C:/games");
  int mode = 0;
  EXPECT_EQ(io_option_int("-debug", &mode), 1);
  EXPECT_EQ(mode, 1);
}

TEST(DebugLog, FileModeWritesLinesUnchanged) {
  std::ofstream("application.log") << "old run\n";
  // Mode 1 removes the old log, and the file appears only when something is written to it.
  io_debug_init(1);
  EXPECT_EQ(io_debug_mode(), 1);
  EXPECT_FALSE(std::ifstream("application.log").good());  // the old log is gone
  io_log("%s: 100%% done\n", "cut");
  io_log("%s", "50%s %d\n");  // a formatted line is never formatted a second time
  // An empty line adds nothing to the file.
  io_log("%s", "");
  EXPECT_EQ(slurp("application.log"), "cut: 100% done\n50%s %d\n");

  std::string long_line(5000, 'x');
  io_log("%s", long_line.c_str());
  // 15 bytes from "cut: 100% done\n" and 8 from the second line, then 2047 x's, because the
  // 2048-byte buffer also needs room for the terminator.
  EXPECT_EQ(slurp("application.log").size(), 15u + 8u + 2047u);  // cut to the 2048-byte buffer

  io_debug_init(7);  // unknown modes change nothing
  EXPECT_EQ(io_debug_mode(), 1);
  // Mode 3 is accepted but writes nothing, and mode 0 turns the log off.
  io_debug_init(3);
  io_log("silent\n");
  io_debug_init(0);
  io_log("off\n");
  EXPECT_EQ(slurp("application.log").find("silent"), std::string::npos);
  EXPECT_EQ(slurp("application.log").find("off"), std::string::npos);
}

TEST(DebugLog, ViewerModeNeedsAViewer) {
  // When no viewer is listening, mode 2 is a fatal error and the mode stays at 0.
  EXPECT_EQ(fatal_text([] { io_debug_init(2); }), "io_debug_init: Win Debug not found");
  EXPECT_EQ(io_debug_mode(), 0);

  int viewer = debugsock_listen();
  ASSERT_GE(viewer, 0);
  io_debug_init(2);
  EXPECT_EQ(io_debug_mode(), 2);
  io_log("PlatformId:%i\n", 2);
  char line[128];
  // A viewer first receives a clear message, then the line.
  EXPECT_EQ(debugsock_receive(viewer, line, sizeof line, 1000), DEBUGSOCK_CLEAR);
  EXPECT_EQ(debugsock_receive(viewer, line, sizeof line, 1000), DEBUGSOCK_LINE);
  EXPECT_STREQ(line, "PlatformId:2\n");
  io_debug_init(0);
  debugsock_unlisten(viewer);
}

// evict_one reports success while evictions_left is above 0, but it counts every call, the failing
// one too: starting from 2 it returns 1, 1, 0 over 3 calls.
int evictions_left;
int evict_calls;
int evict_one(void) {
  evict_calls++;
  return evictions_left-- > 0;
}

TEST(Memory, CountsBlocksAndIgnoresNothing) {
  io_mem_reset_counters();
  // A zero-size request returns null, and neither it nor freeing null is counted.
  EXPECT_EQ(io_mem_alloc(0), nullptr);
  EXPECT_EQ(ngetmem, 0);
  io_mem_free(nullptr);
  EXPECT_EQ(nfreemem, 0);

  char *a = static_cast<char *>(io_mem_alloc(10));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(io_mem_size(a), 10);
  memcpy(a, "123456789", 10);
  // Growing keeps the contents, and io_mem_size reports the new size.
  a = static_cast<char *>(io_mem_realloc(a, 4000));
  EXPECT_STREQ(a, "123456789");
  EXPECT_EQ(io_mem_size(a), 4000);
  char *copy = io_mem_strdup("text");
  EXPECT_STREQ(copy, "text");
  EXPECT_EQ(io_mem_strdup(nullptr), nullptr);
  EXPECT_EQ(ngetmem, 2);  // realloc counts nothing
  io_mem_free(a);
  io_mem_free(copy);
  EXPECT_EQ(nfreemem, 2);

  // A null block grows into a counted block and a size of 0 frees, so the counters stay balanced.
  void *b = io_mem_realloc(nullptr, 8);
  EXPECT_EQ(ngetmem, 3);
  EXPECT_EQ(io_mem_realloc(b, 0), nullptr);
  EXPECT_EQ(nfreemem, 3);
}

// Worker threads' allocations: counted, but a failure comes back as null without eviction or fatal error,
// and a failed growth keeps the block.
TEST(Memory, TriesFailQuietlyAndKeepTheBlock) {
  // The try functions never call the evict hook; while io_mem_fail_tries(1) is on, both try_alloc
  // and try_realloc fail, and the failed growth leaves a with its 10 bytes.
  io_mem_set_evict(evict_one);
  io_mem_reset_counters();
  evict_calls = 0;
  char *a = static_cast<char *>(io_mem_try_alloc(10));
  ASSERT_NE(a, nullptr);
  memcpy(a, "123456789", 10);
  EXPECT_EQ(ngetmem, 1);
  EXPECT_EQ(io_mem_try_alloc(0), nullptr);
  // A request this large comes back null instead of raising a fatal error.
  EXPECT_EQ(io_mem_try_alloc(0x7FFFFFFFL), nullptr);
  io_mem_fail_tries(1);
  EXPECT_EQ(io_mem_try_alloc(8), nullptr);
  EXPECT_EQ(io_mem_try_realloc(a, 4000), nullptr);
  io_mem_fail_tries(0);
  EXPECT_STREQ(a, "123456789");
  EXPECT_EQ(io_mem_size(a), 10);
  a = static_cast<char *>(io_mem_try_realloc(a, 4000));
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a, "123456789");
  EXPECT_EQ(io_mem_size(a), 4000);
  io_mem_free(a);
  // Failed tries and the zero-size request were not counted, so one allocation and one free
  // remain.
  EXPECT_EQ(ngetmem, 1);
  EXPECT_EQ(nfreemem, 1);
  EXPECT_EQ(evict_calls, 0);
  io_mem_set_evict(nullptr);
}

TEST(Memory, FailedAllocationsEvictCacheBlocksUntilOneFits) {
  io_mem_set_evict(evict_one);
  io_mem_reset_counters();
  evictions_left = 5;
  evict_calls = 0;
  // The next two attempts fail; each failure calls evict_one, and the third attempt succeeds.
  io_mem_fail_next(2);
  void *a = io_mem_alloc(64);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(evict_calls, 2);
  EXPECT_EQ(ngetmem, 1);

  evict_calls = 0;
  io_mem_fail_next(1);
  a = io_mem_realloc(a, 128);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(evict_calls, 1);
  io_mem_free(a);

  evictions_left = 2;
  evict_calls = 0;
  // With two evictions left and ten failures queued, the third eviction returns 0 and the
  // allocation gives up with a fatal error naming the size.
  io_mem_fail_next(10);
  EXPECT_EQ(fatal_text([] { io_mem_alloc(100); }), "io_mem_alloc: no memory (100)\n");
  EXPECT_EQ(evict_calls, 3);  // two blocks dropped, then nothing left
  io_mem_fail_next(0);

  a = io_mem_alloc(16);
  evictions_left = 0;
  io_mem_fail_next(1);
  // A failed growth with nothing left to evict is fatal too, naming its own function and the new
  // size.
  EXPECT_EQ(fatal_text([&] { io_mem_realloc(a, 32); }), "io_mem_realloc: no memory (32)\n");
  io_mem_fail_next(0);
  io_mem_free(a);
  io_mem_set_evict(nullptr);

  // Sizes are printed signed: -5 stays -5, and 0x7FFFFFFFFFFF prints as 140737488355327.
  EXPECT_EQ(fatal_text([] { io_mem_alloc(-5); }), "io_mem_alloc: no memory (-5)\n");
  EXPECT_EQ(fatal_text([] { io_mem_alloc(0x7FFFFFFFFFFFL); }), "io_mem_alloc: no memory (140737488355327)\n");
}

// Mode 1 starts a fresh log, so the file holds only these lines: the difference line appears only
// while the two counters differ.
TEST(Memory, DoneLogsTheCountersAndADifference) {
  io_debug_init(1);
  io_mem_reset_counters();
  void *a = io_mem_alloc(1);
  io_mem_done();
  io_mem_free(a);
  io_mem_done();
  io_debug_init(0);
  EXPECT_EQ(slurp("application.log"),
            "io_mem_done: ngetmem = 1\nio_mem_done: nfreemem = 0\nio_mem_done: ngetmem!=nfreemem\n"
            "io_mem_done: ngetmem = 1\nio_mem_done: nfreemem = 1\n");
}

TEST(Fatal, HookSeesTheTextAndTheLogGetsIt) {
  io_debug_init(1);
  // The hook receives the formatted text, and the log gets the same text with no newline added.
  EXPECT_EQ(fatal_text([] { io_fatal("dp_open: not found (%s)", "data.pck"); }), "dp_open: not found (data.pck)");
  io_debug_init(0);
  EXPECT_EQ(slurp("application.log"), "dp_open: not found (data.pck)");
}

// A hook that returns, used to show that io_fatal exits anyway.
void returning_hook(const char *) {}

TEST(FatalDeathTest, EndsTheProcessWithStatus1) {
  // The threadsafe style runs the test binary again up to the death statement instead of forking
  // the running process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Without a hook the box goes to stderr (no display under test) and the process exits.
  EXPECT_EXIT(io_fatal("kernel_init: invalid copy of %s", "sfiles/skin.ini"), testing::ExitedWithCode(1),
              "kernel_init: invalid copy of sfiles/skin.ini");
  EXPECT_EXIT(
      {
        io_fatal_set_hook(returning_hook);
        io_fatal("x");
      },
      testing::ExitedWithCode(1), "");
}

// io_path_join adds "/" only when the left part is not empty and doesn't already end in "/" or
// "\\"; io_path_join_pack looks only for "/", so "C:\\games\\" gets one too.
TEST(Paths, JoinWithOneSeparator) {
  struct Case {
    const char *left, *part, *joined, *pack;
  } cases[] = {
      {"games", "gsetup.ini", "games/gsetup.ini", "games/gsetup.ini"},
      {"games/", "gsetup.ini", "games/gsetup.ini", "games/gsetup.ini"},
      {"C:\\games\\", "gsetup.ini", "C:\\games\\gsetup.ini", "C:\\games\\/gsetup.ini"},
      {"", "gsetup.ini", "gsetup.ini", "gsetup.ini"},
  };
  for (const Case &c : cases) {
    char path[IO_MAX_PATH];
    io_strlcpy(path, c.left, sizeof path);
    io_path_join(path, sizeof path, c.part);
    EXPECT_STREQ(path, c.joined);
    io_strlcpy(path, c.left, sizeof path);
    io_path_join_pack(path, sizeof path, c.part);
    EXPECT_STREQ(path, c.pack);
  }
  // The result is cut to fit 8 bytes: "abc/def" plus the terminator.
  char small[8] = "abc";
  io_path_join(small, sizeof small, "defghij");
  EXPECT_STREQ(small, "abc/def");
}

TEST(Paths, TextHelpers) {
  char text[32] = "Sfiles\\Skin.INI";
  io_str_replace(text, '\\', '/');
  EXPECT_STREQ(text, "Sfiles/Skin.INI");
  io_str_lower(text);
  EXPECT_STREQ(text, "sfiles/skin.ini");
  char dst[4] = "zzz";
  io_strlcpy(dst, "abcdef", sizeof dst);
  EXPECT_STREQ(dst, "abc");
  // A size of 0 writes nothing, not even a terminator.
  io_strlcpy(dst, "abcdef", 0);
  EXPECT_STREQ(dst, "abc");
}

TEST(Files, ReadCopyMeasureAndForgiveCase) {
  std::ofstream("Source.BIN", std::ios::binary) << std::string(3000, 'q') << "end";
  // The name's case doesn't matter: "source.bin" opens "Source.BIN".
  FILE *in = io_fopen("source.bin", "rb");
  ASSERT_NE(in, nullptr);
  // 3000 q's plus "end" make 3003 bytes.
  EXPECT_EQ(io_file_length(in), 3003);
  char head[10];
  EXPECT_EQ(io_read_exact(in, head, 10), 1);
  EXPECT_EQ(ftell(in), 10);  // measuring kept the position
  FILE *out = io_fopen("copy.bin", "wb");
  // 2993 is exactly what is left after the first 10 bytes, so the next copy and read find nothing
  // and return 0.
  EXPECT_EQ(io_copy_bytes(in, out, 2993), 1);
  EXPECT_EQ(io_copy_bytes(in, out, 1), 0);  // nothing left
  EXPECT_EQ(io_read_exact(in, head, 1), 0);
  io_fclose(out);
  io_fclose(in);
  io_fclose(nullptr);
  // 3000 - 10 = 2990 q's, followed by "end".
  EXPECT_EQ(slurp("copy.bin"), std::string(2990, 'q') + "end");

  EXPECT_EQ(io_file_exists("SOURCE.bin"), 1);
  EXPECT_EQ(io_file_exists(""), 0);
  // A 300-character name reports 0 instead of an error.
  EXPECT_EQ(io_file_exists(std::string(300, 'a').c_str()), 0);
  EXPECT_EQ(io_dir_make("sfiles"), 1);
  EXPECT_EQ(io_dir_remove("SFILES"), 1);
  EXPECT_EQ(io_file_delete("source.BIN"), 1);
  EXPECT_EQ(io_file_exists("Source.BIN"), 0);

  char tmp[IO_MAX_PATH];
  ASSERT_EQ(io_temp_file("okl", tmp, sizeof tmp), 1);
  // The name has the prefix after a "/", and the file exists once the call returns.
  EXPECT_NE(strstr(tmp, "/okl"), nullptr);
  EXPECT_EQ(io_file_exists(tmp), 1);
  io_file_delete(tmp);
}

TEST(ProgramDir, IsTheStartFolderUntilSet) {
  char cwd[IO_MAX_PATH];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // Until it is set, the program folder is the current folder; a set folder has its backslashes
  // turned into "/".
  EXPECT_STREQ(io_program_dir(), cwd);
  io_set_program_dir("C:\\games\\x");
  EXPECT_STREQ(io_program_dir(), "C:/games/x");
  io_set_program_dir(cwd);
}

TEST(ProgramDirDeathTest, ALongStartFolderIsRefusedNotCut) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char cwd[IO_MAX_PATH];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::string deep = cwd;
  // Three extra 101-character parts push the current folder's name past what io_program_dir
  // accepts.
  for (int i = 0; i < 3; i++) deep += "/" + std::string(100, (char)('a' + i));
  std::filesystem::create_directories(deep);
  // Settings read from a cut folder name would come from another folder: the start is refused.
  EXPECT_EXIT(
      {
        if (chdir(deep.c_str()) != 0) std::exit(3);
        io_set_program_dir(nullptr);
        io_program_dir();
        std::exit(0);
      },
      testing::ExitedWithCode(1), "io_program_dir: folder name too long");

  // A folder that fits, but not with the settings name behind it.
  const std::string near = std::string(cwd) + "/" + std::string(IO_MAX_PATH - 8 - strlen(cwd), 'n');
  io_set_program_dir(near.c_str());
  char path[IO_MAX_PATH];
  // rfind at position 0 checks only that the text starts with this prefix.
  EXPECT_EQ(fatal_text([&] { io_program_path("sfiles/config.ini", path, sizeof path); }).rfind("io_program_path: path too long", 0), 0u);
  // On success io_program_path returns the length of the joined path.
  EXPECT_EQ(io_program_path("a.ini", path, sizeof path), (int)near.size() + 6);
  io_set_program_dir(cwd);
}

TEST(Version, KeepsThePlatformNumbers) {
  int id = 0, major = 0, minor = -1;
  io_platform_version(&id, &major, &minor);
  // The platform id is 2; the major and minor numbers are only checked for range.
  EXPECT_EQ(id, 2);
  EXPECT_GT(major, 0);
  EXPECT_GE(minor, 0);
}

}  // namespace
