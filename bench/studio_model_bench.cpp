// The studio model: a save with a 12 MP picture (copy + list thumbnail), the memory kept after inserting a
// 108 MP photo, opening a Pair Match project of
// 12 cards of 12 MP, pic_blur of the completion preview's shadow, and reading a list of 200 projects
// (title, kind and thumbnail each).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "studio/projects/codec.h"
#include "studio/projects/picture.h"
#include "studio/projects/project.h"

namespace fs = std::filesystem;

namespace {

// A scratch studio: projects and work folder under the temporary folder, the codec from the build.
struct Scratch {
  fs::path root;
  Scratch() {
    root = fs::temp_directory_path() / ("studio_model_bench_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    pic_codec_set_library_name(SUITE_DIST_DIR "/Pixolan.dll");
    if (!pic_codec_open()) std::fprintf(stderr, "codec: %s\n", pic_codec_error());
    project_folders_init_at((root / "projects").c_str(), (root / "work").c_str());
  }
  ~Scratch() {
    project_folders_done();
    fs::remove_all(root);
  }
};

// A photo-like picture: smooth gradients with a little texture, so the JPEG has a realistic size.
std::string make_photo(const fs::path &path, int w, int h) {
  img_view *p = pic_new(w, h, IMG_24BIT);
  for (int y = 0; y < h; y++) {
    uint8_t *row = p->pixels + (long)y * p->stride;
    for (int x = 0; x < w; x++, row += 3) {
      row[0] = (uint8_t)(x * 255 / w);
      row[1] = (uint8_t)(y * 255 / h);
      row[2] = (uint8_t)(((x ^ y) & 31) * 4 + 64);
    }
  }
  pic_save_jpg(p, path.c_str(), 90);
  pic_free(p);
  return path.string();
}

void BM_SaveProject12MP(benchmark::State &state) {
  Scratch s;
  const std::string photo = make_photo(s.root / "photo.jpg", 4000, 3000);
  project_new(KIND_JIGSAW);
  if (!project_set_picture(photo.c_str())) state.SkipWithError("picture not set");
  for (auto _ : state) benchmark::DoNotOptimize(project_save_into("game_0"));
  state.counters["MB"] = (double)fs::file_size(photo) / 1e6;
}
// Resident memory of this process in MB (VmRSS).
double rss_mb(void) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// Inserting a 108 MP photo (12000 x 9000): what the studio still holds afterwards, against before.
void BM_InsertPhoto108MP(benchmark::State &state) {
  Scratch s;
  const std::string photo = make_photo(s.root / "photo.jpg", 12000, 9000);
  project_new(KIND_JIGSAW);
  double before = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    project_clear();
    before = rss_mb();
    state.ResumeTiming();
    if (!project_set_picture(photo.c_str())) state.SkipWithError("picture not set");
    after = rss_mb();
  }
  state.counters["rss_before_mb"] = before;
  state.counters["rss_after_mb"] = after;
  state.counters["rss_kept_mb"] = after - before;
  project_clear();
}
BENCHMARK(BM_InsertPhoto108MP)->Unit(benchmark::kMillisecond)->Iterations(3);

// For comparison, the cost before: the photo decoded and kept at full size.
void BM_KeepFullPhoto108MP(benchmark::State &state) {
  Scratch s;
  const std::string photo = make_photo(s.root / "photo.jpg", 12000, 9000);
  double before = 0, after = 0;
  for (auto _ : state) {
    before = rss_mb();
    img_view *full = pic_load_file(photo.c_str());
    after = rss_mb();
    pic_free(full);
  }
  state.counters["rss_kept_mb"] = after - before;
}
BENCHMARK(BM_KeepFullPhoto108MP)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_SaveProject12MP)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

// Opening a Pair Match project of 12 cards, each a 12 MP photo: every card is copied into the work folder
// and made into its 128 x 128 thumbnail.
void BM_LoadPairMatch12Cards12MP(benchmark::State &state) {
  Scratch s;
  project_new(KIND_PAIR_MATCH);
  for (int i = 0; i < 12; i++) {
    const std::string name = "mem_" + std::to_string(i) + ".jpg";
    const std::string photo = make_photo(s.root / name, 4000 - i, 3000);   // 12 different files
    fs::copy_file(photo, s.root / "work" / name);
    project.cards[i].thumbnail = project_card_thumbnail(photo.c_str());
    std::snprintf(project.cards[i].digest, PROJECT_DIGEST_SIZE, "%032x", i + 1);
  }
  if (!project_save_into("game_0")) state.SkipWithError("project not saved");
  for (auto _ : state) {
    if (!project_load("game_0") || !project.cards[11].thumbnail) state.SkipWithError("project not loaded");
  }
}
BENCHMARK(BM_LoadPairMatch12Cards12MP)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);

// One card's thumbnail picture from a 12 MP JPEG: decoded at a reduced scale, and, for comparison, decoded
// at full size and shrunk (what loading a card cost before).
void BM_CardThumbnail12MP(benchmark::State &state) {
  Scratch s;
  const std::string photo = make_photo(s.root / "photo.jpg", 4000, 3000);
  const bool reduced = state.range(0) == 1;
  for (auto _ : state) {
    img_view *fitted = reduced ? pic_load_reduced(photo.c_str(), PROJECT_THUMB_SIZE, PROJECT_THUMB_SIZE, 1)
                               : pic_load_fitted(photo.c_str(), PROJECT_THUMB_SIZE, PROJECT_THUMB_SIZE, 1);
    if (!fitted) state.SkipWithError("not decoded");
    pic_free(fitted);
  }
  state.SetLabel(reduced ? "reduced-scale decode" : "full decode");
}
BENCHMARK(BM_CardThumbnail12MP)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

// The completion preview's shadow mask at 600 x 450: zero with a rectangle of 114, sigma 10.
void BM_BlurShadowMask(benchmark::State &state) {
  img_view *mask = pic_new(600, 450, IMG_8BIT);
  for (auto _ : state) {
    state.PauseTiming();
    pic_fill(mask, 0);
    img_view box = pic_view(mask, 34, 34);
    box.w = 532;
    box.h = 382;
    pic_fill(&box, 114);
    state.ResumeTiming();
    benchmark::DoNotOptimize(pic_blur(mask, 10.0));
  }
  pic_free(mask);
}
BENCHMARK(BM_BlurShadowMask)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

// For comparison only: a 24-bit photo, where every pixel differs from its neighbours.
void BM_BlurPhoto(benchmark::State &state) {
  img_view *photo = pic_new(600, 450, IMG_24BIT);
  for (auto _ : state) {
    state.PauseTiming();
    for (int y = 0; y < 450; y++)
      for (int x = 0; x < 1800; x++) photo->pixels[(long)y * photo->stride + x] = (uint8_t)((x * 7 + y * 13) & 255);
    state.ResumeTiming();
    benchmark::DoNotOptimize(pic_blur(photo, 10.0));
  }
  pic_free(photo);
}
BENCHMARK(BM_BlurPhoto)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

struct ListRead {
  int titles, previews;
};

void BM_ListProjects200(benchmark::State &state) {
  Scratch s;
  project_new(KIND_JIGSAW);
  project_set_picture(make_photo(s.root / "photo.jpg", 1024, 768).c_str());
  project_save_into("game_0");
  for (int i = 1; i < 200; i++) {
    const std::string folder = "game_" + std::to_string(i);
    fs::copy(s.root / "projects" / "game_0", s.root / "projects" / folder);
    project_write_title(folder.c_str(), ("Project " + std::to_string(i)).c_str());
  }
  for (auto _ : state) {
    ListRead read = {0, 0};
    project_enumerate(
        [](void *c, const char *folder) {
          ListRead *r = static_cast<ListRead *>(c);
          char title[PROJECT_TITLE_MAX];
          if (project_read_title(folder, title, (int)sizeof title) && project_read_kind(folder) >= 0) r->titles++;
          img_view *preview = project_load_preview(folder);
          r->previews += preview != nullptr;
          pic_free(preview);
          return 1;
        },
        &read);
    if (read.titles != 200 || read.previews != 200) state.SkipWithError("not every project was read");
  }
}
BENCHMARK(BM_ListProjects200)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
