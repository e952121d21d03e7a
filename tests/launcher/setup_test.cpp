// setup.exe: the library-to-package table, reading the dynamic loader's listing, and the program against
// stand-in games.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "launcher/setup/libtable.h"
#include "tests/launcher/test_files.h"

namespace fs = std::filesystem;
using launcher_test::read_all;
using launcher_test::write_all;

namespace {

TEST(Libtable, PackagesListingAndMessage) {
  struct {
    const char *library, *package;
  } cases[] = {
      {"libQt6Widgets.so.6", "libqt6widgets6"},
      {"libSDL2_mixer-2.0.so.0", "libsdl2-mixer-2.0-0"},
      {"libturbojpeg.so.0", "libturbojpeg0"},
      {"libpng16.so.16", "libpng16-16"},
      {"libm.so.6", "libc6"},
      {"libQt6Widgets.so", nullptr},
  };
  for (const auto &c : cases) {
    const char *got = libtable_package(c.library);
    EXPECT_STREQ(got, c.package) << c.library;
  }
  const char *listing =
      "\tlinux-vdso.so.1 (0x00007ffc)\n"
      "\tlibQt6Widgets.so.6 => not found\n"
      "\tlibQt6Gui.so.6 => not found\n"
      "\tlibc.so.6 => /lib/x86_64-linux-gnu/libc.so.6 (0x00007f)\n"
      "\tlibQt6Widgets.so.6 => not found\n"
      "\tlibfancy.so.3 => not found";
  auto missing = libtable_missing(listing);
  EXPECT_EQ(missing, (std::vector<std::string>{"libQt6Widgets.so.6", "libQt6Gui.so.6", "libfancy.so.3"}));
  // Libraries opened by name at run time are preloaded for the listing; one the loader could not find has
  // no line, one it found has its path.
  const char *preloaded = "\tlinux-vdso.so.1 (0x00007ffc)\n\tlibSDL2-2.0.so.0 => /lib/libSDL2-2.0.so.0 (0x7f)\n";
  EXPECT_EQ(libtable_unlisted(preloaded, {"libSDL2-2.0.so.0", "libSDL2_mixer-2.0.so.0"}),
            (std::vector<std::string>{"libSDL2_mixer-2.0.so.0"}));
  EXPECT_EQ(libtable_unlisted("", {}), std::vector<std::string>{});
  std::string text = libtable_message(missing);
  EXPECT_NE(text.find("sudo apt install libqt6widgets6 libqt6gui6\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Missing libraries: libfancy.so.3"), std::string::npos) << text;
}

struct Ran {
  int code;
  std::string err;
};

// Runs setup.exe from a game folder holding `game` as game.exe, without a display.
Ran run_setup(const fs::path &folder, const fs::path &game) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(SETUP_FILE, folder / "setup.exe");
  if (!game.empty()) fs::copy_file(game, folder / "game.exe");
  std::string cmd =
      "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY ./setup.exe 2> err.txt";
  int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_all(folder / "err.txt")};
}

TEST(SetupProgram, TellsWhatIsMissingAndIsSilentOtherwise) {
  fs::path base = fs::temp_directory_path() / "setup";
  Ran missing = run_setup(base / "missing", PROBE_GAME_FILE);
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("Missing libraries: libsuite_absent_probe.so.1"), std::string::npos)
      << missing.err;
  EXPECT_NE(missing.err.find("Orv Fotoplay"), std::string::npos) << missing.err;  // the box, headless

  if (fs::exists(GAME_FILE)) {
    Ran real = run_setup(base / "real", GAME_FILE);
    EXPECT_EQ(real.code, 0);
    EXPECT_EQ(real.err, "");
  }
  write_all(base / "script", "#!/bin/sh\n");
  Ran script = run_setup(base / "script_game", base / "script");
  EXPECT_EQ(script.code, 0);
  EXPECT_EQ(script.err, "");
  Ran none = run_setup(base / "none", "");
  EXPECT_EQ(none.code, 0);
}

// On a machine below the desktop baseline setup.exe must name a package for whatever the real game lacks:
// every library the game loads here (directly or through others, and the sound server's by name) is known.
TEST(Libtable, EveryLibraryTheGameLoadsHasItsPackage) {
  if (!fs::exists(GAME_FILE)) GTEST_SKIP() << "game.exe is not built";
  const std::string command = "LD_TRACE_LOADED_OBJECTS=1 LD_PRELOAD=libpulse-simple.so.0 '" +
                              libtable_interpreter(GAME_FILE) + "' '" + std::string(GAME_FILE) + "'";
  std::FILE *listing = popen(command.c_str(), "r");
  ASSERT_NE(listing, nullptr);
  char line[1024];
  int seen = 0;
  while (std::fgets(line, sizeof line, listing)) {
    const std::string text = line;
    const size_t start = text.find_first_not_of(" \t"), arrow = text.find(" => ");
    if (start == std::string::npos || arrow == std::string::npos) continue;
    const std::string name = text.substr(start, arrow - start);
    if (name.rfind("libasan", 0) == 0 || name.rfind("libubsan", 0) == 0) continue;   // the test build's own
    seen++;
    EXPECT_NE(libtable_package(name.c_str()), nullptr) << name;
  }
  pclose(listing);
  EXPECT_GT(seen, 20);
}

}  // namespace
