// Pair Match: 50 card pictures of 12 megapixels added one after the other (MD5 of the file, the copy into
// the work folder, the 128 x 128 thumbnail), its parts, and for comparison a thumbnail decoded at full size.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "studio/pairmatch/cards.h"
#include "studio/projects/codec.h"
#include "studio/projects/picture.h"
#include "studio/projects/project.h"

namespace fs = std::filesystem;

namespace {

// A scratch studio with fifty different 4000 x 3000 JPEG files: one photo-like picture, each copy with
// its own byte after the end marker (other digests, same decoding).
struct Scratch {
  fs::path root;
  std::vector<std::string> cards;
  Scratch() {
    root = fs::temp_directory_path() / ("studio_pairmatch_bench_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    pic_codec_set_library_name(SUITE_DIST_DIR "/Pixolan.dll");
    if (!pic_codec_open()) std::fprintf(stderr, "codec: %s\n", pic_codec_error());
    project_folders_init_at((root / "projects").c_str(), (root / "work").c_str());
    const int w = 4000, h = 3000;
    img_view *p = pic_new(w, h, IMG_24BIT);
    uint32_t noise = 12345;
    for (int y = 0; y < h; y++) {
      uint8_t *row = p->pixels + (long)y * p->stride;
      for (int x = 0; x < w; x++, row += 3) {
        noise = noise * 1103515245u + 12345u;
        row[0] = (uint8_t)(x * 255 / w + (noise >> 28));
        row[1] = (uint8_t)(y * 255 / h + (noise >> 27 & 7));
        row[2] = (uint8_t)(((x / 40 ^ y / 40) & 7) * 20 + 60);
      }
    }
    const fs::path base = root / "base.jpg";
    pic_save_jpg(p, base.c_str(), 90);
    pic_free(p);
    std::ifstream in(base, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int i = 0; i < CARDS_MAX; i++) {
      cards.push_back((root / ("card" + std::to_string(i) + ".jpg")).string());
      std::ofstream(cards.back(), std::ios::binary) << bytes << (char)i;
    }
  }
  ~Scratch() {
    project_folders_done();
    fs::remove_all(root);
  }
};

void BM_AddFiftyCards12MP(benchmark::State &state) {
  Scratch s;
  for (auto _ : state) {
    state.PauseTiming();
    project_new(KIND_PAIR_MATCH);
    state.ResumeTiming();
    for (const std::string &card : s.cards)
      if (cards_add(card.c_str()) < 0) state.SkipWithError("a card was refused");
  }
  state.SetItemsProcessed(state.iterations() * CARDS_MAX);
  state.counters["MB"] = (double)fs::file_size(s.cards[0]) / 1e6;
}
BENCHMARK(BM_AddFiftyCards12MP)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The parts of one card: its digest, and its thumbnail through the reduced-scale decoding.
void BM_CardDigest12MP(benchmark::State &state) {
  Scratch s;
  char digest[33];
  for (auto _ : state) benchmark::DoNotOptimize(cards_md5_text(s.cards[0].c_str(), digest));
}
BENCHMARK(BM_CardDigest12MP)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

void BM_CardThumbnail12MP(benchmark::State &state) {
  Scratch s;
  for (auto _ : state) {
    img_view *fitted = cards_load_fitted(s.cards[0].c_str(), 128, 128);
    img_view *thumbnail = cards_make_thumbnail(fitted);
    benchmark::DoNotOptimize(thumbnail);
    pic_free(fitted);
    pic_free(thumbnail);
  }
}
BENCHMARK(BM_CardThumbnail12MP)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

// For comparison: one thumbnail with the picture decoded at full size and then resampled.
void BM_CardThumbnailFullDecode(benchmark::State &state) {
  Scratch s;
  for (auto _ : state) {
    img_view *thumbnail = project_card_thumbnail(s.cards[0].c_str());
    benchmark::DoNotOptimize(thumbnail);
    pic_free(thumbnail);
  }
}
BENCHMARK(BM_CardThumbnailFullDecode)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

}   // namespace

BENCHMARK_MAIN();
