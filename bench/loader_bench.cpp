// The launcher from its start to the moment "game.exe" starts (copy, game folder, extract pass, in test
// mode), for a package with a 12-megapixel JPEG and the real "jp.cab", next to cabextract plus a copy.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/loader.h"
#include "shared/package.h"

namespace fs = std::filesystem;

namespace {

const int picture_w = 4000, picture_h = 3000;  // 12 megapixels

fs::path work_dir() {
  static const fs::path dir = fs::temp_directory_path() / "loader_bench";
  return dir;
}

// A photo-like picture (smooth gradients with fine noise) so the JPEG has a photo's size.
void make_picture(const fs::path &path) {
  std::vector<unsigned char> rgb((size_t)picture_w * picture_h * 3);
  uint32_t state = 0x9E3779B9u;
  for (int y = 0; y < picture_h; y++) {
    for (int x = 0; x < picture_w; x++) {
      state = state * 1664525u + 1013904223u;
      int noise = (int)(state >> 27) - 16;
      unsigned char *p = &rgb[((size_t)y * picture_w + x) * 3];
      p[0] = (unsigned char)std::clamp(x * 255 / picture_w + noise, 0, 255);
      p[1] = (unsigned char)std::clamp(y * 255 / picture_h + noise, 0, 255);
      p[2] = (unsigned char)std::clamp(((x ^ y) & 255) / 2 + 64 + noise, 0, 255);
    }
  }
  tjhandle tj = tjInitCompress();
  unsigned char *jpeg = nullptr;
  unsigned long size = 0;
  if (!tj ||
      tjCompress2(tj, rgb.data(), picture_w, 0, picture_h, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0) != 0) {
    std::fprintf(stderr, "loader_bench: cannot encode the picture\n");
    std::exit(1);
  }
  std::FILE *f = std::fopen(path.c_str(), "wb");
  std::fwrite(jpeg, 1, size, f);
  std::fclose(f);
  tjFree(jpeg);
  tjDestroy(tj);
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
  make_picture(work_dir() / "src" / "image.jpg");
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

}  // namespace

BENCHMARK_MAIN();
