// Start-up of the finished game: wall time from starting dist/game.exe to its first frame of a difficulty-9
// game on the sample picture, without the loading box's minimum time (GAME_STARTUP_PROBE drops it and makes
// the game say "first frame" on standard output). The game runs headless on a screen of 1706 x 1309, which
// gives a play room of 1280 x 960, so the figure does not depend on the machine's display.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char **environ;

namespace {

// A game folder beside nothing else: the built game, pack and codec, the sample picture and a setup file.
std::string make_game_folder() {
  char folder[] = "/tmp/startup-bench.XXXXXX";
  if (!mkdtemp(folder)) return "";
  namespace fs = std::filesystem;
  const std::string dist = SUITE_DIST_DIR;
  std::error_code failed;
  for (const char *name : {"game.exe", "data.pck", "Pixolan.dll"})
    if (!failed) fs::copy_file(dist + "/" + name, std::string(folder) + "/" + name, failed);
  if (!failed)
    fs::copy_file(std::string(SUITE_SOURCE_DIR) + "/assets/sample/sample.jpg", std::string(folder) + "/image.jpg", failed);
  if (failed) {
    fs::remove_all(folder, failed);
    return "";
  }
  std::ofstream(std::string(folder) + "/gsetup.ini", std::ios::binary)
      << "[MAIN]\r\ntype=0\r\nname=Startup Game\r\nimage=image.jpg\r\njp_diff=9\r\njp_curve=5\r\njp_rotate=1\r\n";
  std::ofstream(std::string(folder) + "/screen.json")
      << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1706, "height": 1309, "logicalDpi": 96,)"
         R"( "logicalBaseDpi": 96, "dpr": 1}]})";
  return folder;
}

// Starts the game with its standard output on a pipe; returns the seconds until it reported its first frame,
// or a negative value when it ended or said nothing within a minute.
double time_to_first_frame(const std::string &folder) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const std::string game = folder + "/game.exe";
  char *argv[] = {const_cast<char *>(game.c_str()), nullptr};
  pid_t pid = 0;
  auto start = std::chrono::steady_clock::now();
  int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return -1;
  }
  double seconds = -1;
  std::string seen;
  char buffer[256];
  for (;;) {
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;   // the game ended without a frame
    seen.append(buffer, (size_t)n);
    if (seen.find("first frame\n") != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
  }
  close(out[0]);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return seconds;
}

void BM_GameStartup(benchmark::State &state) {
  const std::string folder = make_game_folder();
  if (folder.empty()) {
    state.SkipWithError("cannot make the game folder: are game.exe, data.pck and Pixolan.dll built?");
    return;
  }
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + folder + "/screen.json").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("GAME_STARTUP_PROBE", "1", 1);
  for (auto _ : state) {
    // Every run starts as a first run: no settings left by the one before.
    std::filesystem::remove_all(folder + "/sfiles");
    double seconds = time_to_first_frame(folder);
    if (seconds < 0) {
      state.SkipWithError("the game did not report its first frame");
      break;
    }
    state.SetIterationTime(seconds);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GameStartup)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
