// The launcher from its start to the moment "game.exe" starts (copy, game folder, extract pass, in test
// mode), for a package with a 12-megapixel JPEG and the real "jp.cab", next to cabextract plus a copy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_photo.h"
#include "launcher/loader.h"
#include "shared/package.h"

namespace fs = std::filesystem;

namespace {

const int picture_w = 4000, picture_h = 3000;  // 12 megapixels

fs::path work_dir() {
  static const fs::path dir = fs::temp_directory_path() / "loader_bench";
  return dir;
}

fs::path package() {
  static bool made = false;
  fs::path pkg = work_dir() / "game.exe";
  if (made) return pkg;
  fs::remove_all(work_dir());
  fs::create_directories(work_dir() / "src");
  fs::path dist = SUITE_DIST_DIR;
  if (!fs::exists(dist / "jp.cab") || !fs::exists(dist / "loader.dat")) {
    std::fprintf(stderr, "loader_bench: build jp.cab and loader first\n");
    std::exit(1);
  }
  if (!bench_photo_jpeg((work_dir() / "src" / "image.jpg").string(), picture_w, picture_h)) {
    std::fprintf(stderr, "loader_bench: cannot encode the picture\n");
    std::exit(1);
  }
  std::FILE *f = std::fopen((work_dir() / "src" / "gsetup.ini").c_str(), "wb");
  std::fputs("[MAIN]\r\ntype=0\r\nimage=image.jpg\r\n", f);
  std::fclose(f);
  f = std::fopen(pkg.c_str(), "wb");
  bool ok = package_copy_raw(f, (dist / "loader.dat").c_str()) && package_write_marker(f) &&
            package_add_file(f, (dist / "jp.cab").c_str(), nullptr) &&
            package_add_file(f, (work_dir() / "src" / "image.jpg").c_str(), nullptr) &&
            package_add_file(f, (work_dir() / "src" / "gsetup.ini").c_str(), nullptr);
  std::fclose(f);
  if (!ok) {
    std::fprintf(stderr, "loader_bench: cannot write the package\n");
    std::exit(1);
  }
  made = true;
  return pkg;
}

void BM_loader(benchmark::State &state) {
  fs::path pkg = package();
  fs::create_directories(work_dir() / "tmp");
  setenv("TMPDIR", (work_dir() / "tmp").c_str(), 1);
  for (auto _ : state) {
    loader_session s;
    if (loader_prepare(&s, pkg.c_str(), "NI") >= 0) {
      state.SkipWithError("the launcher stopped before the game");
      break;
    }
    state.PauseTiming();
    loader_remove_game_folder(&s);
    state.ResumeTiming();
  }
  state.counters["MB"] = (double)fs::file_size(pkg) / (1 << 20);
}
BENCHMARK(BM_loader)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_cabextract_copy(benchmark::State &state) {
  fs::path pkg = package();
  fs::path out = work_dir() / "cabextract";
  std::string cmd = "cabextract -q -d '" + out.string() + "' '" +
                    (fs::path(SUITE_DIST_DIR) / "jp.cab").string() + "' > /dev/null";
  for (auto _ : state) {
    fs::create_directories(out);
    fs::copy_file(work_dir() / "src" / "image.jpg", out / "image.jpg");
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("cabextract failed");
      break;
    }
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_cabextract_copy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// setup.exe in a game folder that holds the built game and codec library, on a system that has all their
// libraries: from its start to its silent end (the dynamic loader lists each program's libraries).
void BM_SetupCheck(benchmark::State &state) {
  const fs::path folder = work_dir() / "setup";
  fs::create_directories(folder);
  std::error_code failed;
  fs::copy_file(SETUP_FILE, folder / "setup.exe", fs::copy_options::overwrite_existing, failed);
  for (const char *name : {"game.exe", "Pixolan.dll"})
    if (!failed) fs::copy_file(fs::path(SUITE_DIST_DIR) / name, folder / name, fs::copy_options::overwrite_existing, failed);
  if (failed) {
    state.SkipWithError("build setup.exe, game.exe and Pixolan.dll first");
    return;
  }
  // No display: a box would go to standard error instead, and the run must be silent.
  const std::string cmd = "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY ./setup.exe 2> err.txt";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0 || fs::file_size(folder / "err.txt") != 0) {
      state.SkipWithError("setup.exe found missing libraries or failed: see err.txt");
      break;
    }
  }
}
BENCHMARK(BM_SetupCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
