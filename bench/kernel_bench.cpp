// Idle cost of the game's main loop: the CPU time a started game uses per second while nothing changes.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char **environ;

namespace {

// User plus system CPU time of a process, in clock ticks.
long cpu_ticks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t close = line.rfind(')');
  if (close == std::string::npos)
    return -1;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; i++) {
    if (i == 14)
      utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime + stime;
}

// Starts dist/game.exe in a fresh game folder (headless unless DISPLAY is given), lets it settle,
// then measures its CPU time over a few seconds in which the player does nothing.
void BM_IdleGameCpu(benchmark::State &state) {
  char folder[] = "/tmp/kernel-bench.XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string setup = std::string(folder) + "/gsetup.ini";
  FILE *file = fopen(setup.c_str(), "w");
  fputs("[MAIN]\ntype=0\nname=Idle Game\nimage=image.jpg\nimage_w=800\nimage_h=600\n", file);
  fclose(file);
  // The game folder as the launcher leaves it: data pack, codec library and the picture beside the setup.
  std::error_code error;
  const std::string dist = SUITE_DIST_DIR;
  std::filesystem::copy_file(dist + "/data.pck", std::string(folder) + "/data.pck", error);
  if (!error) std::filesystem::copy_file(dist + "/Pixolan.dll", std::string(folder) + "/Pixolan.dll", error);
  if (!error)
    std::filesystem::copy_file(std::string(SUITE_SOURCE_DIR) + "/assets/sample/sample.jpg",
                               std::string(folder) + "/image.jpg", error);
  if (error) {
    state.SkipWithError("cannot fill the game folder");
    return;
  }
  if (!getenv("DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  std::string game = std::string(SUITE_DIST_DIR) + "/game.exe";
  const double seconds = 4.0;
  double cpu_ms_per_s = 0;
  for (auto _ : state) {
    if (chdir(folder) != 0) {
      state.SkipWithError("chdir");
      return;
    }
    pid_t pid = 0;
    char *argv[] = {const_cast<char *>(game.c_str()), nullptr};
    if (posix_spawn(&pid, game.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start game.exe");
      return;
    }
    // Start-up: the loading box stays 4 s, then the cut and the first frames.
    std::this_thread::sleep_for(std::chrono::seconds(7));
    long before = cpu_ticks(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    long after = cpu_ticks(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (before < 0 || after < 0) {
      state.SkipWithError("the game ended early");
      return;
    }
    cpu_ms_per_s = (after - before) * 1000.0 / sysconf(_SC_CLK_TCK) / seconds;
  }
  state.counters["cpu_ms_per_s"] = cpu_ms_per_s;
  std::string cleanup = std::string("rm -rf ") + folder;
  if (system(cleanup.c_str()) != 0)
    state.SkipWithError("cleanup");
}
BENCHMARK(BM_IdleGameCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
