// Start-up of the finished games: wall time from starting dist/game.exe to its first frame of a difficulty-9
// game on the sample picture (and dist/pairs/game.exe to its dealt board of 12 or 50 pairs), without the loading box's minimum time (GAME_STARTUP_PROBE drops it and makes
// the game say "first frame" on standard output). The game runs headless on a screen of 1706 x 1309, which
// gives a play room of 1280 x 960, so the figure does not depend on the machine's display. Besides the time,
// the game's peak resident memory up to its first frames. The sample picture is 768 x 1024; the large case
// is the same picture stretched to 1600 x 1200.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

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
#include <vector>

extern char **environ;

namespace {

// The sample picture stretched to width x height and stored as a JPEG at the path; false when it fails.
bool write_stretched_sample(const std::string &path, int width, int height) {
  std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/assets/sample/sample.jpg", std::ios::binary);
  std::vector<unsigned char> jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tjhandle decoder = tjInitDecompress();
  int sw = 0, sh = 0, sub = 0, space = 0;
  bool ok = decoder && !jpeg.empty() &&
            tjDecompressHeader3(decoder, jpeg.data(), jpeg.size(), &sw, &sh, &sub, &space) == 0;
  std::vector<unsigned char> source(ok ? (size_t)sw * sh * 3 : 0);
  ok = ok && tjDecompress2(decoder, jpeg.data(), jpeg.size(), source.data(), sw, 0, sh, TJPF_RGB, 0) == 0;
  if (decoder) tjDestroy(decoder);
  if (!ok) return false;
  std::vector<unsigned char> stretched((size_t)width * height * 3);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      for (int c = 0; c < 3; c++)
        stretched[((size_t)y * width + x) * 3 + c] = source[((size_t)(y * sh / height) * sw + x * sw / width) * 3 + c];
  tjhandle encoder = tjInitCompress();
  unsigned char *out = nullptr;
  unsigned long size = 0;
  ok = encoder && tjCompress2(encoder, stretched.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 90,
                              0) == 0;
  if (ok) std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(out), (std::streamsize)size);
  tjFree(out);
  if (encoder) tjDestroy(encoder);
  return ok;
}

const char jigsaw_setup[] = "[MAIN]\r\ntype=0\r\nname=Startup Game\r\nimage=image.jpg\r\njp_diff=9\r\njp_curve=5\r\njp_rotate=1\r\n";
const char pairs_setup[] = "[MAIN]\r\ntype=2\r\nname=Startup Game\r\nimage=image.jpg\r\n";

// A game folder beside nothing else: the built game (`program` under dist), pack and codec, the picture and a
// setup file. width 0: the sample picture as it is. pairs > 0: that many Pair Match cards as well (the sample
// fitted into a card of the export's size on the 800 x 600 table, as the studio writes them), named in the setup.
std::string make_game_folder(int width, int height, const char *program, const char *setup, int pairs = 0) {
  char folder[] = "/tmp/startup-bench.XXXXXX";
  if (!mkdtemp(folder)) return "";
  namespace fs = std::filesystem;
  const std::string dist = SUITE_DIST_DIR;
  std::error_code failed;
  fs::copy_file(dist + "/" + program, std::string(folder) + "/game.exe", failed);
  for (const char *name : {"data.pck", "Pixolan.dll"})
    if (!failed) fs::copy_file(dist + "/" + name, std::string(folder) + "/" + name, failed);
  std::string cards;
  for (int i = 0; i < pairs && !failed; i++) {
    const int edge = pairs <= 12 ? 127 : 56;
    if (!write_stretched_sample(std::string(folder) + "/mem_" + std::to_string(i) + ".jpg", edge, edge))
      failed = std::make_error_code(std::errc::io_error);
    cards += "mem_image_" + std::to_string(i) + "=mem_" + std::to_string(i) + ".jpg\r\n";
  }
  const std::string picture = std::string(folder) + "/image.jpg";
  if (!failed && width == 0)
    fs::copy_file(std::string(SUITE_SOURCE_DIR) + "/assets/sample/sample.jpg", picture, failed);
  if (!failed && width > 0 && !write_stretched_sample(picture, width, height))
    failed = std::make_error_code(std::errc::io_error);
  if (failed) {
    fs::remove_all(folder, failed);
    return "";
  }
  std::ofstream(std::string(folder) + "/gsetup.ini", std::ios::binary)
      << setup << (pairs ? "mem_n=" + std::to_string(pairs) + "\r\n" + cards : std::string());
  std::ofstream(std::string(folder) + "/screen.json")
      << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1706, "height": 1309, "logicalDpi": 96,)"
         R"( "logicalBaseDpi": 96, "dpr": 1}]})";
  return folder;
}

// Peak resident memory of a process in MB (VmHWM), or -1.
double peak_rss_mb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kb = -1;
      status >> kb;
      return kb < 0 ? -1 : kb / 1024.0;
    }
    status.ignore(1 << 16, '\n');
  }
  return -1;
}

// Starts the game with its standard output on a pipe; returns the seconds until it reported its first frame,
// or a negative value when it ended or said nothing within a minute. *peak_mb: its peak resident memory half
// a second after that frame.
double time_to_first_frame(const std::string &folder, double *peak_mb) {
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
  if (seconds >= 0) {
    usleep(500 * 1000);
    *peak_mb = peak_rss_mb(pid);
  }
  close(out[0]);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return seconds;
}

void game_startup(benchmark::State &state, int width, int height, const char *program = "game.exe",
                  const char *setup = jigsaw_setup, int pairs = 0) {
  const std::string folder = make_game_folder(width, height, program, setup, pairs);
  if (folder.empty()) {
    state.SkipWithError("cannot make the game folder: are game.exe, data.pck and Pixolan.dll built?");
    return;
  }
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + folder + "/screen.json").c_str(), 1);
  setenv("PLATFORM_NULL_SCREEN", "1706x1309", 1);   // the GTK game's screen without a display
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("GAME_STARTUP_PROBE", "1", 1);
  double peak_mb = -1;
  for (auto _ : state) {
    // Every run starts as a first run: no settings left by the one before.
    std::filesystem::remove_all(folder + "/sfiles");
    double seconds = time_to_first_frame(folder, &peak_mb);
    if (seconds < 0) {
      state.SkipWithError("the game did not report its first frame");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["peak_rss_mb"] = peak_mb;
  std::filesystem::remove_all(folder);
}

void BM_GameStartup(benchmark::State &state) {
  game_startup(state, 0, 0);
}
BENCHMARK(BM_GameStartup)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GameStartup1600x1200(benchmark::State &state) {
  game_startup(state, 1600, 1200);
}
BENCHMARK(BM_GameStartup1600x1200)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The Pair Match game (dist/pairs/game.exe) with 12 and 50 pairs: start to the first frame of the dealt board.
void BM_PairsStartup12(benchmark::State &state) {
  game_startup(state, 0, 0, "pairs/game.exe", pairs_setup, 12);
}
BENCHMARK(BM_PairsStartup12)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PairsStartup50(benchmark::State &state) {
  game_startup(state, 0, 0, "pairs/game.exe", pairs_setup, 50);
}
BENCHMARK(BM_PairsStartup50)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The Tile Shuffle game, 4 x 4, on the sample picture.
void BM_TilesStartup(benchmark::State &state) {
  game_startup(state, 0, 0, "tiles/game.exe",
               "[MAIN]\r\ntype=1\r\nname=Startup Tiles\r\nimage=image.jpg\r\nscr_cx=4\r\nscr_cy=4\r\n");
}
BENCHMARK(BM_TilesStartup)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
