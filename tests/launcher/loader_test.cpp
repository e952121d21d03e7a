// The launcher's run: test mode, installing into the studio once, setup.exe, the info dialog, game folder
// numbering, clean-up, and clear boxes for bad packages; then the built program itself.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>   // alarm
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/loader.h"
#include "platform/msgbox.h"
#include "platform/noqt/choice.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "shared/package.h"
#include "tests/launcher/test_files.h"

namespace fs = std::filesystem;

namespace {

using launcher_test::names_in;
using launcher_test::read_all;
using launcher_test::write_all;

// Records each box that the hooks catch instead of showing it.
struct Box {
  std::string caption, text;
  bool game_ran_before;  // whether the stand-in game had already run when the box came
};
// The boxes live in a global because the hooks are plain function pointers with no context. SetUp
// clears them.
std::vector<Box> boxes;
// The button index that catch_choice returns for the info dialog; SetUp resets it to 1.
int info_answer = 1;
fs::path game_log;

// Every message box is answered OK; the last two arguments are ignored.
int catch_msgbox(const char *caption, const char *text, int, int) {
  boxes.push_back({caption, text, fs::exists(game_log)});
  return MSGBOX_OK;
}
int catch_choice(const choice_box *box) {
  boxes.push_back({box->caption, box->text, fs::exists(game_log)});
  return info_answer;
}

// Each test gets its own folder holding src, tmp, cfg and studio. The launcher's temporary folders
// and settings are sent into that folder, and boxes are caught by hooks.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This is static, so it is computed once, before any test points TMPDIR into its own tmp.
    // Without it, later tests would nest inside the previous test's folder.
    static const fs::path base = fs::temp_directory_path();  // before TMPDIR changes below
    dir = base / (std::string("loader_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    for (const char *sub : {"src", "tmp", "cfg", "studio"}) fs::create_directories(dir / sub);
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
    char reg[4096];
    // The registry path is looked up after XDG_CONFIG_HOME is changed. It is then deleted, so each
    // test starts with no keys.
    ASSERT_TRUE(profile_registry_file(reg, sizeof reg));
    registry = reg;
    fs::remove(registry);
    game_log = dir / "game.log";
    boxes.clear();
    info_answer = 1;
    // TearDown sets both hooks back to nullptr.
    msgbox_set_hook(catch_msgbox);
    choice_set_hook(catch_choice);
    // Stand-ins: the game notes the folder it runs in; setup.exe notes that it ran.
    write_all(dir / "src" / "game.exe", "#!/bin/sh\npwd >> '" + game_log.string() + "'\n");
    write_all(dir / "src" / "setup.exe", "#!/bin/sh\necho setup >> '" + (dir / "setup.log").string() + "'\n");
    write_all(dir / "src" / "loader.dat", "launcher image");
    write_all(dir / "src" / "create.ini", "[MAIN]\r\nguid={0A1B2C3D-0000-4000-8000-00000000CAFE}\r\n");
    write_all(dir / "src" / "title", "Sunset");
    write_all(dir / "src" / "gsetup.ini", "[MAIN]\r\ntype=0\r\n");
    write_all(dir / "studio" / "Crafton", "#!/bin/sh\ntouch '" + (dir / "studio_started").string() + "'\n");
    fs::permissions(dir / "studio" / "Crafton", fs::perms::owner_all);
    make_cabinet({"game.exe", "setup.exe"});
  }
  void TearDown() override {
    msgbox_set_hook(nullptr);
    choice_set_hook(nullptr);
  }

  // Builds jp.cab with gcab. -z compresses the files; without it they are stored, so a script's
  // bytes can be found in the cabinet as plain text.
  void make_cabinet(const std::vector<std::string> &files, bool compress = true) {
    fs::remove(dir / "src" / "jp.cab");
    std::string cmd = std::string("cd '") + (dir / "src").string() + "' && gcab -c -n " +
                      (compress ? "-z " : "") + "jp.cab";
    for (const auto &f : files) cmd += " " + f;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  // A package of the stand-in cabinet and the project's files; `extra` goes raw behind the entries.
  fs::path make_package(bool with_create_ini = true, const std::string &extra = "") {
    // The layout is the launcher image as raw bytes, then the marker, then the entries jp.cab,
    // gsetup.ini, create.ini if wanted, and title stored under the name "@Title.txt". Any `extra`
    // bytes follow as they are.
    fs::path pkg = dir / "sunset.exe";
    std::FILE *f = std::fopen(pkg.c_str(), "wb");
    EXPECT_TRUE(package_copy_raw(f, (dir / "src" / "loader.dat").c_str()));
    EXPECT_TRUE(package_write_marker(f));
    EXPECT_TRUE(package_add_file(f, (dir / "src" / "jp.cab").c_str(), nullptr));
    EXPECT_TRUE(package_add_file(f, (dir / "src" / "gsetup.ini").c_str(), nullptr));
    if (with_create_ini) {
      EXPECT_TRUE(package_add_file(f, (dir / "src" / "create.ini").c_str(), nullptr));
    }
    EXPECT_TRUE(package_add_file(f, (dir / "src" / "title").c_str(), "@Title.txt"));
    std::fwrite(extra.data(), 1, extra.size(), f);
    std::fclose(f);
    return pkg;
  }

  // Writes execute and projects under the studio key. This is what the tests treat as an installed
  // studio.
  void install_studio() {
    profile_write_string(registry.c_str(), LOADER_STUDIO_KEY, "execute",
                         (dir / "studio" / "Crafton").c_str());
    profile_write_string(registry.c_str(), LOADER_STUDIO_KEY, "projects",
                         (dir / "studio" / "projects").c_str());
  }

  // loader_main runs in this process, with the package path and the argument string.
  int run(const fs::path &pkg, const char *args = "") { return loader_main(pkg.c_str(), args); }
  // Returns 0 when game_log is absent, because the stream then reads no lines.
  int game_runs() {
    std::ifstream in(game_log);
    int n = 0;
    for (std::string line; std::getline(in, line);) n++;
    return n;
  }

  fs::path dir;
  std::string registry;
};

// Test mode "-x NI" plays the game once, with or without the studio. It shows no box, runs no
// setup.exe, creates neither projects folder and leaves nothing in tmp.
TEST_F(LoaderTest, TestModeOnlyPlaysWhateverTheRegistryHolds) {
  for (bool studio : {false, true}) {
    SCOPED_TRACE(studio ? "studio installed" : "no studio");
    fs::remove(game_log);
    fs::remove(registry);
    boxes.clear();
    if (studio) install_studio();
    profile_write_string(registry.c_str(), LOADER_MAIN_KEY, "projects", (dir / "main_projects").c_str());
    EXPECT_EQ(run(make_package(), "-x NI"), 0);
    EXPECT_EQ(game_runs(), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(fs::exists(dir / "setup.log"));
    EXPECT_FALSE(fs::exists(dir / "studio" / "projects"));
    EXPECT_FALSE(fs::exists(dir / "main_projects"));
    EXPECT_TRUE(names_in(dir / "tmp").empty());
  }
}

// The second run finds the package's guid already installed, so it adds nothing, but the game
// still plays twice. File names are stored in lower case, so "@Title.txt" becomes "@title.txt".
TEST_F(LoaderTest, InstallsOnceIntoTheStudioWithLowerCaseNames) {
  install_studio();
  fs::path pkg = make_package();
  EXPECT_EQ(run(pkg), 0);
  EXPECT_EQ(run(pkg), 0);
  EXPECT_EQ(game_runs(), 2);
  EXPECT_EQ(names_in(dir / "studio" / "projects"), std::vector<std::string>{"game_0"});
  EXPECT_EQ(names_in(dir / "studio" / "projects" / "game_0"),
            (std::vector<std::string>{"@title.txt", "create.ini", "gsetup.ini"}));
  EXPECT_TRUE(boxes.empty());  // studio installed: no setup, no info dialog
  EXPECT_FALSE(fs::exists(dir / "setup.log"));
  EXPECT_TRUE(names_in(dir / "tmp").empty());
}

// The friend's save gives the received project a new guid; the guid it was received with stays in its
// project file, so opening the same file again still adds nothing.
TEST_F(LoaderTest, ReceivedGuidIsRememberedThroughTheFriendsSave) {
  install_studio();
  const fs::path pkg = make_package();
  EXPECT_EQ(run(pkg), 0);
  const std::string installed = (dir / "studio" / "projects" / "game_0" / "create.ini").string();
  char value[64];
  // Installing records the package's guid as "received" in the installed create.ini.
  profile_get_string(installed.c_str(), "MAIN", "received", "", value, sizeof value);
  EXPECT_STREQ(value, "{0A1B2C3D-0000-4000-8000-00000000CAFE}");
  // What the studio's save writes: a new guid, the received one kept.
  write_all(installed, "[MAIN]\r\nguid={11111111-2222-4333-8444-555555555555}\r\ntype=0\r\n"
                       "received={0A1B2C3D-0000-4000-8000-00000000CAFE}\r\n");
  EXPECT_EQ(run(pkg), 0);
  EXPECT_EQ(names_in(dir / "studio" / "projects"), std::vector<std::string>{"game_0"});
  EXPECT_EQ(game_runs(), 2);
}

// With no studio key, the projects folder of the main key is used, and showinfo 0 keeps the info
// dialog away.
TEST_F(LoaderTest, ProjectsOfTheMainKeyAndPackagesWithoutGuidOrProjectFile) {
  profile_write_string(registry.c_str(), LOADER_MAIN_KEY, "projects", (dir / "projects").c_str());
  profile_write_string(registry.c_str(), LOADER_MAIN_KEY, "showinfo", "0");
  // A package whose project file has no guid is installed every time.
  write_all(dir / "src" / "create.ini", "[MAIN]\r\nname=x\r\n");
  run(make_package());
  run(make_package());
  EXPECT_EQ(names_in(dir / "projects"), (std::vector<std::string>{"game_0", "game_1"}));
  // One without a project file leaves no folder behind that would list as a broken project.
  run(make_package(false));
  EXPECT_EQ(names_in(dir / "projects"), (std::vector<std::string>{"game_0", "game_1"}));
  EXPECT_EQ(game_runs(), 3);
}

// showinfo absent or "1" shows the dialog, while "0" and "01" both suppress it. In the last case
// setup.exe writes an execute value under the studio key, so after setup the studio exists and no
// info dialog comes.
TEST_F(LoaderTest, InfoDialogAfterTheGameUnlessSuppressedOrStudioAppears) {
  struct Case {
    const char *name, *showinfo;
    bool setup_registers, shown;
  } cases[] = {
      {"showinfo absent", nullptr, false, true},
      {"showinfo 0", "0", false, false},
      {"showinfo 01", "01", false, false},
      {"showinfo 1", "1", false, true},
      {"setup registers the studio", nullptr, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(registry);
    fs::remove(game_log);
    fs::remove(dir / "setup.log");
    boxes.clear();
    if (c.showinfo) profile_write_string(registry.c_str(), LOADER_MAIN_KEY, "showinfo", c.showinfo);
    std::string setup = "#!/bin/sh\necho setup >> '" + (dir / "setup.log").string() + "'\n";
    // This overwrites the whole registry with "[key]", a newline, and "execute=<path to Crafton>".
    if (c.setup_registers)
      setup += "printf '[" + std::string(LOADER_STUDIO_KEY) +
               "]\\nexecute=" + (dir / "studio" / "Crafton").string() + "\\n' > '" + registry + "'\n";
    write_all(dir / "src" / "setup.exe", setup);
    make_cabinet({"game.exe", "setup.exe"});
    EXPECT_EQ(run(make_package()), 0);
    EXPECT_TRUE(fs::exists(dir / "setup.log"));  // no studio at the start: setup.exe runs
    ASSERT_EQ(boxes.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(boxes[0].caption, "Orv Fotoplay");
      EXPECT_EQ(boxes[0].text, LOADER_INFO_TEXT);
      EXPECT_EQ(boxes[0].text.find("Windows"), std::string::npos);
      // The info dialog must come only after the game has played.
      EXPECT_TRUE(boxes[0].game_ran_before);
    }
  }
}

// execute is written under the main key, not the studio key, so the studio counts as not installed
// and the info dialog appears.
TEST_F(LoaderTest, InfoDialogButtons) {
  profile_write_string(registry.c_str(), LOADER_MAIN_KEY, "execute", (dir / "studio" / "Crafton").c_str());
  fs::path pkg = make_package();
  info_answer = 0;  // OK: nothing happens, nothing is started (the studio is not installed)
  run(pkg);
  char value[16];
  // Answer 0 (OK) leaves showinfo unwritten.
  EXPECT_EQ(profile_get_string(registry.c_str(), LOADER_MAIN_KEY, "showinfo", "", value, sizeof value), 0);
  // The 100 ms pause gives a studio, had one been started, time to create studio_started before
  // the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(dir / "studio_started"));
  // Answer 1 stores showinfo=0, so the third run shows no box.
  info_answer = 1;  // "Don't show this message next time": ticked + OK writes showinfo
  run(pkg);
  profile_get_string(registry.c_str(), LOADER_MAIN_KEY, "showinfo", "", value, sizeof value);
  EXPECT_STREQ(value, "0");
  boxes.clear();
  run(pkg);
  EXPECT_TRUE(boxes.empty());
}

// ksorv0 is fresh and stays, so the game runs in ksorv1. ksorv7 and ksfBEEF.tmp are made 48 hours
// old and are removed. The symbolic link ksorv9 stays, and its target, keep, is not touched.
TEST_F(LoaderTest, GameFolderNumbersAndLeftovers) {
  install_studio();
  fs::create_directories(dir / "tmp" / "ksorv0");  // a fresh leftover: kept, and the next number is used
  // Leftovers older than a day go; symbolic links are never followed or removed.
  fs::create_directories(dir / "tmp" / "ksorv7" / "inner");
  write_all(dir / "tmp" / "ksfBEEF.tmp", "old copy");
  fs::create_directories(dir / "keep");
  fs::create_directory_symlink(dir / "keep", dir / "tmp" / "ksorv9");
  auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  fs::last_write_time(dir / "tmp" / "ksorv7", old);
  fs::last_write_time(dir / "tmp" / "ksfBEEF.tmp", old);
  EXPECT_EQ(run(make_package()), 0);
  EXPECT_EQ(read_all(game_log), (dir / "tmp" / "ksorv1").string() + "\n");
  EXPECT_EQ(names_in(dir / "tmp"), (std::vector<std::string>{"ksorv0", "ksorv9"}));
  EXPECT_TRUE(fs::exists(dir / "keep"));
}

// A cabinet without game.exe plays nothing. It shows one "file not found" box naming the expected
// path under ksorv0, still exits 0, and tmp ends up empty.
TEST_F(LoaderTest, PackageWithoutGameShowsThePathAndCleansUp) {
  install_studio();
  make_cabinet({"setup.exe"});
  EXPECT_EQ(run(make_package()), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "file not found");
  EXPECT_EQ(boxes[0].text, (dir / "tmp" / "ksorv0" / "game.exe").string());
  EXPECT_TRUE(names_in(dir / "tmp").empty());
}

// Bad packages: one clear box, exit code 1, nothing played or installed, nothing left in the temporary
// folder.
TEST_F(LoaderTest, BadPackagesGiveOneBoxAndLeaveNothing) {
  install_studio();
  make_package();
  std::string good = read_all(dir / "sunset.exe");
  std::string image = read_all(dir / "src" / "loader.dat");
  // Builds a raw entry: "LMPF", the name length as 4 bytes in host order, the name, the data size
  // as 4 bytes, then the data. On a little-endian host, entry("..", "x") is "LMPF" 02 00 00 00
  // ".." 01 00 00 00 "x", which is 15 bytes.
  auto entry = [](const std::string &name, const std::string &data) {
    uint32_t n = name.size(), s = data.size();
    return std::string("LMPF") + std::string((const char *)&n, 4) + name + std::string((const char *)&s, 4) +
           data;
  };
  // A stored cabinet with one byte of game.exe changed: its block checksum no longer matches.
  make_cabinet({"game.exe", "setup.exe"}, false);
  std::string cab = read_all(dir / "src" / "jp.cab");
  size_t at = cab.find("pwd >>");
  ASSERT_NE(at, std::string::npos);
  cab[at] = 'q';
  char marker[PACKAGE_MARKER_LEN + 1];
  package_marker(marker);
  struct Case {
    const char *name;
    std::string bytes, text;
  } cases[] = {
      {"only the launcher", image, "Coupler not found."},
      {"truncated", good.substr(0, good.size() - 3), LOADER_DAMAGED_TEXT},
      {"cut inside the cabinet", good.substr(0, image.size() + 26 + 200), LOADER_DAMAGED_TEXT},
      {"name with ..", good + entry("..", "x"), LOADER_DAMAGED_TEXT},
      {"name with a folder", good + entry("a/b", "x"), LOADER_DAMAGED_TEXT},
      {"bad cabinet checksum", image + marker + entry("jp.cab", cab), LOADER_DAMAGED_TEXT},
      {"only the marker", image + marker, LOADER_DAMAGED_TEXT},
  };
  // Only the bare launcher gives "Coupler not found."; every other case gives the damaged text.
  // Each must exit 1 with exactly one box, no game, no game_0 and an empty tmp.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    fs::remove(game_log);
    write_all(dir / "bad.exe", c.bytes);
    EXPECT_EQ(run(dir / "bad.exe"), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_FALSE(fs::exists(game_log));
    EXPECT_FALSE(fs::exists(dir / "studio" / "projects" / "game_0"));
    EXPECT_TRUE(names_in(dir / "tmp").empty());
  }
}

// Project files above the project-file limit, and FIFOs or devices where the launcher reads files, in
// the package, the projects folder and the registry. A read that would hang is ended by the alarm.
TEST_F(LoaderTest, ProjectFilesAreBoundedAndRegularOnly) {
  const std::string guid = "[MAIN]\r\nguid={0A1B2C3D-0000-4000-8000-00000000CAFE}\r\n";
  // FILES_DATA_MAX_BYTES newlines put the guid beyond the limit.
  const std::string huge = std::string(FILES_DATA_MAX_BYTES, '\n') + guid;
  const fs::path projects = dir / "studio" / "projects";
  struct Case {
    const char *name;
    std::string create_ini;      // in the package
    const char *planted;         // in projects/game_7/create.ini: "huge", "fifo", "device" or ""
    bool registry_fifo;          // the registry file is a FIFO
    int code;
    bool installed;              // a game_<N> beside game_7 holds the package's project
    size_t boxes;                // the damaged box, or the info dialog of a friend without the studio
  } cases[] = {
      {"create.ini above the limit in the package", huge, "", false, 1, false, 1},
      {"huge create.ini with the guid in the projects", guid, "huge", false, 0, true, 0},
      {"FIFO create.ini in the projects", guid, "fifo", false, 0, true, 0},
      {"create.ini linked to /dev/zero in the projects", guid, "device", false, 0, true, 0},
      {"registry file a FIFO", guid, "", true, 0, false, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    fs::remove_all(projects);
    fs::remove(registry);
    install_studio();
    fs::create_directories(projects / "game_7");
    const std::string planted = c.planted;
    const fs::path planted_ini = projects / "game_7" / "create.ini";
    if (planted == "huge") write_all(planted_ini, huge);
    if (planted == "fifo") ASSERT_EQ(mkfifo(planted_ini.c_str(), 0600), 0);
    if (planted == "device") fs::create_symlink("/dev/zero", planted_ini);
    if (c.registry_fifo) {
      fs::remove(registry);
      ASSERT_EQ(mkfifo(registry.c_str(), 0600), 0);
    }
    write_all(dir / "src" / "create.ini", c.create_ini);
    // If a read blocks on a FIFO, SIGALRM's default action ends the test process after 60 s
    // instead of leaving it hanging.
    alarm(60);
    EXPECT_EQ(run(make_package()), c.code);
    alarm(0);
    ASSERT_EQ(boxes.size(), c.boxes);
    if (c.code) EXPECT_EQ(boxes[0].text, LOADER_DAMAGED_TEXT);
    EXPECT_EQ(fs::exists(projects / "game_0" / "create.ini"), c.installed);
    EXPECT_TRUE(names_in(dir / "tmp").empty());
  }
  // The registry may still be a FIFO from the last case.
  fs::remove(registry);
}

// The stale clean-up takes only the launcher's own numbered names; a deep temporary folder plays a good
// file; a projects folder that cannot take the project is told once and leaves nothing; launchers
// started at once on one file install it once.
TEST_F(LoaderTest, OwnNamesDeepTempFoldersAndInstallsThatFail) {
  install_studio();
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  // Only the names in `mine` are the launcher's: ksorv followed by digits, or ksf, hex digits and
  // .tmp. "ksorv1x" and "ksfZZ.tmp" are not, and neither is the bare "ksorv".
  const std::vector<std::string> mine = {"ksorv12", "ksfBEEF.tmp", "ksf0a1b.tmp"};
  const std::vector<std::string> others = {"ksorv_my_photos", "ksorv", "ksf_notes.tmp", "ksfZZ.tmp", "ksorv1x"};
  for (const auto &name : mine) fs::create_directories(dir / "tmp" / name);
  for (const auto &name : others) fs::create_directories(dir / "tmp" / name);
  // Every entry is made 48 hours old, so age alone would not spare any of them.
  for (const auto &e : fs::directory_iterator(dir / "tmp")) fs::last_write_time(e.path(), old);
  EXPECT_EQ(run(make_package()), 0);
  EXPECT_EQ(names_in(dir / "tmp"), (std::vector<std::string>{"ksfZZ.tmp", "ksf_notes.tmp", "ksorv", "ksorv1x",
                                                             "ksorv_my_photos"}));
  // The other names are removed so the check below sees only what a run leaves behind.
  for (const auto &name : others) fs::remove_all(dir / "tmp" / name);

  struct Case {
    const char *name;
    fs::path temp;             // TMPDIR
    bool projects_is_a_file;
    size_t boxes;
  } cases[] = {
      {"temporary folder of over 300 characters", dir / "tmp" / std::string(150, 'd') / std::string(150, 'e'),
       false, 0},
      {"projects folder that cannot be made", dir / "tmp", true, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    fs::remove(game_log);
    fs::remove_all(dir / "studio" / "projects");
    if (c.projects_is_a_file) write_all(dir / "studio" / "projects", "a file");
    fs::create_directories(c.temp);
    setenv("TMPDIR", c.temp.c_str(), 1);
    EXPECT_EQ(run(make_package()), 0);
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    EXPECT_EQ(game_runs(), 1);
    ASSERT_EQ(boxes.size(), c.boxes);
    if (c.boxes) EXPECT_NE(boxes[0].text.find("could not be added"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(fs::is_directory(dir / "studio" / "projects" / "game_0"), !c.projects_is_a_file);
    // No name starting with "ks" may remain in the temporary folder used.
    for (const auto &name : names_in(c.temp)) EXPECT_EQ(name.rfind("ks", 0), std::string::npos) << name;
    fs::remove_all(dir / "studio" / "projects");
  }

  // Two launchers at once on one file.
  const fs::path pkg = make_package();
  // Two children run the same package at the same time, and only one game_0 may result. _exit
  // skips atexit handlers and static destructors, so a child leaves the test process's state
  // alone.
  pid_t children[2];
  for (pid_t &child : children) {
    child = fork();
    if (child == 0) _exit(run(pkg));
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_EQ(names_in(dir / "studio" / "projects"), std::vector<std::string>{"game_0"});
}

// ---- The built program

struct Ran {
  // This is the exit status, or -1 when the shell did not exit normally.
  int code;
  std::string err;
};

// Runs the program from `dir` with DISPLAY and WAYLAND_DISPLAY removed, so it is headless unless
// `env` adds one back. Standard error goes to stderr.txt.
Ran run_program(const fs::path &program, const std::string &env, const fs::path &dir) {
  std::string cmd = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " + env + " '" +
                    program.string() + "' 2> '" + (dir / "stderr.txt").string() + "'";
  int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_all(dir / "stderr.txt")};
}

// The built launcher image must hold no package marker and no .symtab section. Its NEEDED
// libraries may only be the C and math libraries, the dynamic loader, or sanitizer runtimes.
TEST_F(LoaderTest, ProgramDependsOnTheCLibraryOnlyAndHoldsNoMarker) {
  char marker[PACKAGE_MARKER_LEN + 1];
  package_marker(marker);
  std::string dat = read_all(LOADER_DAT_FILE);
  ASSERT_GT(dat.size(), 10000u);
  EXPECT_EQ(dat.find(marker), std::string::npos);
  EXPECT_EQ(dat.find(".symtab"), std::string::npos);  // stripped
  std::string cmd =
      std::string("readelf -d '") + LOADER_DAT_FILE + "' | grep NEEDED > '" + (dir / "needed").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(dir / "needed");
  for (std::string line; std::getline(in, line);) {
    // readelf prints lines such as "(NEEDED) Shared library: [libc.so.6]"; the text between the
    // brackets, libc.so.6, is kept.
    std::string lib = line.substr(line.find('[') + 1);
    lib.resize(lib.find(']'));
    bool allowed = lib == "libc.so.6" || lib == "libm.so.6" || lib.rfind("ld-linux", 0) == 0 ||
                   lib.rfind("libasan.so", 0) == 0 || lib.rfind("libubsan.so", 0) == 0;
    EXPECT_TRUE(allowed) << lib;
  }
}

TEST_F(LoaderTest, ProgramBoxesHeadlessAndThroughTheDialogProgram) {
  fs::path env_dirs =
      "TMPDIR='" + (dir / "tmp").string() + "' XDG_CONFIG_HOME='" + (dir / "cfg").string() + "'";
  // Only the launcher: the box goes to standard error, exit code 1.
  fs::copy_file(LOADER_DAT_FILE, dir / "bare.exe");
  Ran bare = run_program(dir / "bare.exe", env_dirs.string(), dir);
  EXPECT_EQ(bare.code, 1);
  EXPECT_NE(bare.err.find("Coupler not found."), std::string::npos) << bare.err;

  // A real game file made by mkpackage; a stand-in zenity answers the info dialog with its second button.
  fs::create_directories(dir / "bin");
  // This zenity writes one argument per line, prints the label of the "Don't show" button and
  // exits 1. The launcher must take that as the second button and store showinfo=0.
  write_all(dir / "bin" / "zenity", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> '" +
                                        (dir / "zenity.args").string() +
                                        "'\necho \"Don't show this message next time\"\nexit 1\n");
  fs::permissions(dir / "bin" / "zenity", fs::perms::owner_all);
  std::string cmd = std::string("'") + MKPACKAGE_FILE + "' '" + (dir / "sunset.exe").string() + "' '" +
                    LOADER_DAT_FILE + "' '" + (dir / "src" / "jp.cab").string() + "' '" +
                    (dir / "src" / "create.ini").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // bin comes first in PATH, and /usr/bin:/bin stay so the scripts can find sh and printf.
  Ran game = run_program(
      dir / "sunset.exe",
      env_dirs.string() + " DISPLAY=:97 PATH='" + (dir / "bin").string() + ":/usr/bin:/bin'", dir);
  EXPECT_EQ(game.code, 0) << game.err;
  EXPECT_EQ(game_runs(), 1);
  std::string args = read_all(dir / "zenity.args");
  EXPECT_NE(args.find("--title=Orv Fotoplay\n"), std::string::npos) << args;
  EXPECT_NE(args.find("--ok-label=OK\n"), std::string::npos) << args;
  EXPECT_NE(args.find("--cancel-label=Don't show this message next time\n"), std::string::npos) << args;
  EXPECT_EQ(args.find("--extra-button"), std::string::npos) << args;
  char value[16];
  profile_get_string(registry.c_str(), LOADER_MAIN_KEY, "showinfo", "", value, sizeof value);
  EXPECT_STREQ(value, "0");
  EXPECT_TRUE(names_in(dir / "tmp").empty());
}

// SIGTERM or SIGHUP to the launcher while the game runs: the game ends with it and nothing is left.
TEST_F(LoaderTest, ProgramEndedFromOutsideEndsTheGameAndCleansUp) {
  // exec sleep keeps the game process alive for 60 s, so the signal arrives while the game runs.
  write_all(dir / "src" / "game.exe", "#!/bin/sh\npwd >> '" + game_log.string() + "'\nexec sleep 60\n");
  make_cabinet({"game.exe", "setup.exe"});
  std::string cmd = std::string("'") + MKPACKAGE_FILE + "' '" + (dir / "sunset.exe").string() + "' '" +
                    LOADER_DAT_FILE + "' '" + (dir / "src" / "jp.cab").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    fs::remove(game_log);
    pid_t launcher = fork();
    if (launcher == 0) {
      // execl replaces the child with the built launcher, passing NI as its argument. _exit(127)
      // is reached only if execl fails.
      execl((dir / "sunset.exe").c_str(), "sunset.exe", "NI", (char *)nullptr);
      _exit(127);
    }
    // Polls for up to 600 × 100 ms, which is 60 s, for the game to start.
    for (int i = 0; i < 600 && !fs::exists(game_log); i++) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(game_log)) << "the game did not start";
    ASSERT_EQ(kill(launcher, sig), 0);
    int status = 0;
    pid_t ended = 0;
    // Waits up to 60 s more without blocking. If the launcher has not ended, it is killed so the
    // test does not leave it running.
    for (int i = 0; i < 600 && (ended = waitpid(launcher, &status, WNOHANG)) == 0; i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (ended == 0) kill(launcher, SIGKILL);
    ASSERT_EQ(ended, launcher) << "the launcher did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    // The launcher must catch the signal and exit on its own with 128 + signal: SIGTERM (15) gives
    // 143 and SIGHUP (1) gives 129.
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    EXPECT_TRUE(names_in(dir / "tmp").empty());
  }
}

// mkpackage must not leave a partial game file when it fails, nor spoil one that was there before.
TEST_F(LoaderTest, MkpackageFailsWithoutPartialOutput) {
  // The first call names a missing create.ini and must not create new.exe. The second call names a
  // missing launcher and must leave old.exe's contents as they were.
  std::string mk = std::string("'") + MKPACKAGE_FILE + "' ";
  std::string cmd = mk + "'" + (dir / "new.exe").string() + "' '" + LOADER_DAT_FILE + "' '" +
                    (dir / "src" / "jp.cab").string() + "' '" + (dir / "missing").string() + "' 2>/dev/null";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  EXPECT_FALSE(fs::exists(dir / "new.exe"));
  write_all(dir / "old.exe", "the earlier game file");
  cmd = mk + "'" + (dir / "old.exe").string() + "' '" + (dir / "missing").string() + "' 2>/dev/null";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  EXPECT_EQ(read_all(dir / "old.exe"), "the earlier game file");
  // Only the five entries may remain, so no temporary file is left beside the output.
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"cfg", "old.exe", "src", "studio", "tmp"}));
}

}  // namespace
