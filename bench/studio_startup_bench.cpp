// Start-up of the studio: wall time from starting Crafton to its home page painted, as the probe
// (CRAFTON_PROBE=1) reports it on standard output. Offscreen on a 1024 x 768 screen, in a studio folder
// of its own, with its own configuration and runtime folders, warm font cache (the first, untimed run).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char **environ;
namespace fs = std::filesystem;

namespace {

std::string make_studio_folder() {
  char folder[] = "/tmp/studio-startup-bench.XXXXXX";
  if (!mkdtemp(folder)) return "";
  std::error_code failed;
  for (const char *name : {"Crafton", "Pixolan.dll"})
    if (!failed) fs::copy_file(std::string(SUITE_DIST_DIR) + "/" + name, std::string(folder) + "/" + name, failed);
  if (failed) {
    fs::remove_all(folder, failed);
    return "";
  }
  std::ofstream(std::string(folder) + "/loader.dat") << "stub";
  std::ofstream(std::string(folder) + "/jp.cab") << "stub";
  std::ofstream(std::string(folder) + "/screen.json")
      << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96,)"
         R"( "logicalBaseDpi": 96, "dpr": 1}]})";
  fs::create_directories(std::string(folder) + "/config");
  fs::create_directories(std::string(folder) + "/runtime");
  fs::permissions(std::string(folder) + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
  return folder;
}

// Seconds from the start to "home page shown", or negative when it ended or said nothing in a minute.
double time_to_home_page(const std::string &folder) {
  int out[2], in[2];
  if (pipe(out) != 0 || pipe(in) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  const std::string program = folder + "/Crafton";
  char *argv[] = {const_cast<char *>(program.c_str()), nullptr};
  pid_t pid = 0;
  auto start = std::chrono::steady_clock::now();
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(in[0]);
  double seconds = -1;
  if (spawned == 0) {
    std::string seen;
    char buffer[256];
    for (;;) {
      ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      seen.append(buffer, (size_t)n);
      if (seen.find("home page shown") != std::string::npos) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        break;
      }
    }
  }
  close(in[1]);   // the probe closes the window: an orderly end, so the next run is a first start again
  if (spawned == 0) {
    char buffer[256];
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    waitpid(pid, nullptr, 0);
  }
  close(out[0]);
  return seconds;
}

void BM_StudioStartup(benchmark::State &state) {
  const std::string folder = make_studio_folder();
  if (folder.empty()) {
    state.SkipWithError("cannot make the studio folder: are Crafton and Pixolan.dll built?");
    return;
  }
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + folder + "/screen.json").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (folder + "/runtime").c_str(), 1);
  setenv("CRAFTON_PROBE", "1", 1);
  time_to_home_page(folder);   // warms the font cache and the page cache
  for (auto _ : state) {
    double seconds = time_to_home_page(folder);
    if (seconds < 0) {
      state.SkipWithError("the studio did not report its home page");
      break;
    }
    state.SetIterationTime(seconds);
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_StudioStartup)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
