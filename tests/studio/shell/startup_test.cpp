// Crafton as a process, offscreen: screen sizes, one copy per user, the studio folder's files, the
// installer values, and files handed over by a later start.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "studio/shell/startup.h"

extern char **environ;
namespace fs = std::filesystem;

// A studio folder of its own: the built program and codec, an empty launcher stub.
struct StudioFolder {
  fs::path dir;
  StudioFolder(bool with_loader = true) {
    char name[] = "/tmp/crafton-test.XXXXXX";
    dir = mkdtemp(name);
    fs::copy_file(SUITE_DIST_DIR "/Crafton", dir / "Crafton");
    fs::copy_file(SUITE_DIST_DIR "/Pixolan.dll", dir / "Pixolan.dll");
    if (with_loader) std::ofstream(dir / "loader.dat") << "stub";
  }
  ~StudioFolder() { fs::remove_all(dir); }
};

// A running Crafton with the probe on: its standard output read line by line, standard input held open.
struct Crafton {
  pid_t pid = -1;
  int out = -1, in = -1;
  std::string seen, errors_file;
  Crafton(const fs::path &folder, int width, int height, std::vector<std::string> args = {}) {
    const std::string screen = (folder / ("screen" + std::to_string(width) + ".json")).string();
    std::ofstream(screen) << R"({"screens": [{"name": "t", "x": 0, "y": 0, "width": )" << width << R"(, "height": )"
                          << height << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    int to_child[2], from_child[2];
    if (pipe(to_child) || pipe(from_child)) return;
    errors_file = (folder / ("stderr" + std::to_string(width) + "x" + std::to_string(height))).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen:configfile=" + screen, "CRAFTON_PROBE=1"};
    for (char **e = environ; *e; e++)
      if (strncmp(*e, "QT_QPA_PLATFORM=", 16) && strncmp(*e, "CRAFTON_PROBE=", 14)) env.push_back(*e);
    std::vector<char *> envp, argv;
    for (auto &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = (folder / "Crafton").string();
    argv.push_back(program.data());
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    in = to_child[1];
    out = from_child[0];
  }
  // Waits until the output holds `text` (true) or the program ends or 30 s pass (false).
  bool waitFor(const std::string &text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (seen.find(text) == std::string::npos) {
      const int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
      pollfd p = {out, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, left) <= 0) return false;
      char buffer[512];
      ssize_t n = read(out, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen.append(buffer, (size_t)n);
    }
    return true;
  }
  // Closes standard input (the probe then closes the window) and returns the exit code, -1 on a crash.
  int finish() {
    if (in >= 0) close(in);
    in = -1;
    waitFor("ended");
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string errors() const {
    std::ifstream f(errors_file);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  ~Crafton() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (in >= 0) close(in);
    if (out >= 0) close(out);
  }
};

TEST(Startup, ScreenOf800x600StartsAndSmallerIsRefused) {
  StudioFolder studio;
  const struct {
    int w, h;
    bool starts;
  } cases[] = {{800, 600, true}, {799, 600, false}, {800, 599, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    Crafton run(studio.dir, c.w, c.h);
    EXPECT_EQ(run.waitFor("home page shown"), c.starts);
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(run.errors().find(TEXT_SCREEN_TOO_SMALL) != std::string::npos, !c.starts) << run.errors();
  }
}

TEST(Startup, SecondStartRaisesTheFirstAndHandsOverItsFiles) {
  StudioFolder studio;
  Crafton first(studio.dir, 1024, 768);
  ASSERT_TRUE(first.waitFor("home page shown"));
  Crafton second(studio.dir, 1024, 768, {"photo.jpg"});
  EXPECT_EQ(second.finish(), 0);
  EXPECT_EQ(second.seen.find("home page shown"), std::string::npos) << "the second start shows nothing";
  EXPECT_TRUE(first.waitFor("raised"));
  // The name arrives made absolute; a picture that is not there is not taken.
  EXPECT_TRUE(first.waitFor("offered " + (fs::current_path() / "photo.jpg").string() + " refused")) << first.seen;
  EXPECT_EQ(first.finish(), 0);

  // With the first one gone, the next start is a first start again.
  Crafton again(studio.dir, 1024, 768);
  EXPECT_TRUE(again.waitFor("home page shown"));
  EXPECT_EQ(again.finish(), 0);
}

// A picture named at the first start (as the file manager does through the desktop file) starts a Jigsaw
// Puzzle with it once the home page is shown.
TEST(Startup, PictureNamedAtStartStartsAJigsawPuzzle) {
  StudioFolder studio;
  std::ofstream(studio.dir / "jp.cab") << "stub";   // the Jigsaw Puzzle counts as installed
  const fs::path photo = studio.dir / "holiday photo.jpg";
  const std::string make = "convert -size 800x600 xc:'#8090a0' '" + photo.string() + "'";   // ImageMagick
  ASSERT_EQ(std::system(make.c_str()), 0);
  Crafton run(studio.dir, 1024, 768, {photo.string()});
  EXPECT_TRUE(run.waitFor("offered " + photo.string() + " taken")) << run.seen << run.errors();
  EXPECT_TRUE(run.waitFor("page 2")) << run.seen;
  EXPECT_EQ(run.finish(), 0);
}

// The work folders in the temporary folder: kso0, kso1, ...
static int work_folders() {
  const char *tmp = getenv("TMPDIR");
  int n = 0;
  std::error_code e;
  for (const auto &entry : fs::directory_iterator(tmp && *tmp ? tmp : "/tmp", e))
    if (entry.path().filename().string().rfind("kso", 0) == 0 && entry.is_directory()) n++;
  return n;
}

TEST(Startup, EndOfSessionSignalsEndTheStudioThroughItsCleanUp) {
  StudioFolder studio;
  const int before = work_folders();
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    Crafton run(studio.dir, 1024, 768);
    ASSERT_TRUE(run.waitFor("home page shown"));
    EXPECT_EQ(work_folders(), before + 1);
    kill(run.pid, sig);
    EXPECT_TRUE(run.waitFor("ended")) << run.seen;
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(work_folders(), before) << "the work folder goes with the studio";
  }
  // The one-copy lock went too: the next start is a first start.
  Crafton again(studio.dir, 1024, 768);
  EXPECT_TRUE(again.waitFor("home page shown"));
  EXPECT_EQ(again.finish(), 0);
}

TEST(Startup, MissingStudioFilesEndTheStartWithTheirBox) {
  StudioFolder studio(false);
  Crafton run(studio.dir, 1024, 768);
  EXPECT_FALSE(run.waitFor("home page shown"));
  EXPECT_EQ(run.finish(), 0);
  const std::string text = startup_missing_text(studio.dir.string() + "/", "loader.dat");
  EXPECT_NE(run.errors().find("is not file:\nloader.dat."), std::string::npos) << run.errors();
  EXPECT_EQ(text, "In directory:\r\n" + studio.dir.string() + "/\r\nis not file:\r\nloader.dat.");
}

TEST(Startup, InstallerValuesAreWrittenWhereMissingOrStale) {
  const fs::path folder = fs::temp_directory_path() / "installer-values";
  fs::create_directories(folder / "projects");
  std::ofstream(folder / "Crafton") << "";
  registry_set(REGISTRY_KEY_STUDIO, "projects", "/no/such/folder");
  registry_set(REGISTRY_KEY_PRODUCT, "execute", "/bin/sh");   // exists: kept
  startup_write_installer_values((folder / "Crafton").c_str(), (folder / "projects").c_str());
  char value[512];
  ASSERT_TRUE(registry_get(REGISTRY_KEY_PRODUCT, "execute", value, sizeof value));
  EXPECT_STREQ(value, "/bin/sh");
  ASSERT_TRUE(registry_get(REGISTRY_KEY_STUDIO, "execute", value, sizeof value));
  EXPECT_EQ(std::string(value), (folder / "Crafton").string());
  ASSERT_TRUE(registry_get(REGISTRY_KEY_STUDIO, "projects", value, sizeof value));
  EXPECT_EQ(std::string(value), (folder / "projects").string());
  EXPECT_FALSE(registry_get(REGISTRY_KEY_PRODUCT, "endalert", value, sizeof value));
  EXPECT_FALSE(registry_get(REGISTRY_KEY_PRODUCT, "showinfo", value, sizeof value));
  fs::remove_all(folder);
}

TEST(Startup, PlugInsAreTheCabinetsBesideTheStudio) {
  const fs::path folder = fs::temp_directory_path() / "plugins";
  fs::create_directories(folder);
  std::ofstream(folder / "jp.cab") << "";
  std::ofstream(folder / "memory.cab") << "";
  bool installed[STUDIO_KIND_COUNT];
  startup_detect_plugins(folder.string() + "/", installed);
  EXPECT_TRUE(installed[KIND_JIGSAW]);
  EXPECT_FALSE(installed[KIND_TILE_SHUFFLE]);
  EXPECT_TRUE(installed[KIND_PAIR_MATCH]);
  fs::remove_all(folder);
}
