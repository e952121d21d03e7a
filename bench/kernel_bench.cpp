// Idle cost of the game's main loop: the CPU time a started game uses per second while nothing changes, as
// it starts and with the picture window shown at its largest zoom over the ghost picture.
#include <benchmark/benchmark.h>

#include <dirent.h>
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
#include <thread>

extern char **environ;

namespace {

// Time every thread of a process has spent on a CPU, in nanoseconds (the scheduler's own account, far finer
// than the clock ticks of /proc/<pid>/stat); -1 once the process is gone.
double cpu_ns(pid_t pid) {
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR *dir = opendir(tasks.c_str());
  if (!dir) return -1;
  double total = 0;
  while (dirent *entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
    double ns = 0;
    if (stat >> ns) total += ns;
  }
  closedir(dir);
  return total;
}

// A game folder as the launcher leaves it (the program as "game.exe" beside its pack and codec), plus the
// settings a player left behind (empty: none). pairs > 0: that many Pair Match cards, every card the sample
// picture, named in the setup.
std::string make_game_folder(const std::string &settings, const char *program, const std::string &setup,
                             int pairs = 0) {
  char folder[] = "/tmp/kernel-bench.XXXXXX";
  if (!mkdtemp(folder)) return "";
  namespace fs = std::filesystem;
  std::error_code failed;
  const std::string dist = SUITE_DIST_DIR;
  fs::copy_file(dist + "/" + program, std::string(folder) + "/game.exe", failed);
  for (const char *name : {"data.pck", "Pixolan.dll"})
    if (!failed) fs::copy_file(dist + "/" + name, std::string(folder) + "/" + name, failed);
  if (!failed)
    fs::copy_file(std::string(SUITE_SOURCE_DIR) + "/assets/sample/sample.jpg", std::string(folder) + "/image.jpg",
                  failed);
  std::string cards;
  for (int i = 0; i < pairs && !failed; i++) {
    const std::string name = "mem_" + std::to_string(i) + ".jpg";
    fs::copy_file(std::string(folder) + "/image.jpg", std::string(folder) + "/" + name, failed);
    cards += "mem_image_" + std::to_string(i) + "=" + name + "\n";
  }
  if (!failed && !settings.empty()) fs::create_directory(std::string(folder) + "/sfiles", failed);
  if (failed) {
    fs::remove_all(folder, failed);
    return "";
  }
  std::ofstream(std::string(folder) + "/gsetup.ini")
      << setup << (pairs ? "mem_n=" + std::to_string(pairs) + "\n" + cards : std::string());
  if (!settings.empty()) std::ofstream(std::string(folder) + "/sfiles/config.ini") << settings;
  return folder;
}

const char jigsaw_setup[] = "[MAIN]\ntype=0\nname=Idle Game\nimage=image.jpg\nimage_w=800\nimage_h=600\njp_diff=9\n";

// Starts a copy of the game program (dist/game.exe, or another game's under dist) in the folder (headless unless
// DISPLAY is given), lets it settle past the loading box, then measures its CPU time over a stretch in which
// the player does nothing.
void idle_game(benchmark::State &state, const std::string &settings, const char *program = "game.exe",
               const std::string &setup = jigsaw_setup, int pairs = 0) {
  const std::string folder = make_game_folder(settings, program, setup, pairs);
  if (folder.empty()) {
    state.SkipWithError("cannot fill the game folder: are the program, data.pck and Pixolan.dll built?");
    return;
  }
  if (!getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string game = folder + "/game.exe";
  const double seconds = 6.0;
  double cpu_ms_per_s = -1;
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    char *argv[] = {const_cast<char *>(game.c_str()), nullptr};
    int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      state.SkipWithError("cannot start game.exe");
      break;
    }
    // Start-up: the loading box stays 4 s, then the cut and the first frames.
    std::this_thread::sleep_for(std::chrono::seconds(7));
    double before = cpu_ns(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    double after = cpu_ns(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (before < 0 || after < 0) {
      state.SkipWithError("the game ended early");
      break;
    }
    cpu_ms_per_s = (after - before) / 1e6 / seconds;
  }
  state.counters["cpu_ms_per_s"] = cpu_ms_per_s;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void BM_IdleGameCpu(benchmark::State &state) {
  idle_game(state, "");
}
BENCHMARK(BM_IdleGameCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// The picture window at its largest zoom, shown and open, over the ghost picture.
void BM_IdleGameCpuZoomedGhost(benchmark::State &state) {
  idle_game(state, "[PLAYROOM]\nGhostVisible=1\nPictureIZoom=4\n");
}
BENCHMARK(BM_IdleGameCpuZoomedGhost)->Iterations(1)->Unit(benchmark::kMillisecond);

// The Pair Match game at rest: 12 pairs face down, only the time line changes once a second.
void BM_IdlePairsCpu(benchmark::State &state) {
  idle_game(state, "", "pairs/game.exe", "[MAIN]\ntype=2\nname=Idle Game\nimage=image.jpg\n", 12);
}
BENCHMARK(BM_IdlePairsCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// The Tile Shuffle game, 4 x 4, untouched (its clock line changes once a second).
void BM_IdleTilesCpu(benchmark::State &state) {
  idle_game(state, "", "tiles/game.exe",
            "[MAIN]\ntype=1\nname=Idle Tiles\nimage=image.jpg\nimage_w=800\nimage_h=600\nscr_cx=4\nscr_cy=4\n");
}
BENCHMARK(BM_IdleTilesCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
