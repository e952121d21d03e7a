// Exporting a jigsaw project whose picture is a 12-megapixel JPEG, and ImageMagick's convert doing only the
// picture part of that export (decode, Hermite shrink to 800 x 600, JPEG quality 80) on one thread.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_photo.h"
#include "studio/distribution/export.h"
#include "studio/projects/codec.h"
#include "studio/projects/picture.h"
#include "studio/projects/project.h"

namespace fs = std::filesystem;

namespace {

const int SOURCE_W = 4000, SOURCE_H = 3000;

struct bench_setup {
  fs::path root, picture, studio;
  double picture_mb = 0;
  bool ready = false;
};

// A scratch tree: a photo-like 4000 x 3000 JPEG (quality 90), a studio folder with the built launcher and
// game cabinet when they exist (else stand-ins of their size), and the project folders.
bench_setup &setup() {
  static bench_setup s;
  if (s.ready) return s;
  const char *tmp = std::getenv("TMPDIR");
  s.root = fs::path(tmp && *tmp ? tmp : "/tmp") / ("studio_export_bench_" + std::to_string(getpid()));
  s.studio = s.root / "studio";
  fs::create_directories(s.studio);
  pic_codec_set_library_name(SUITE_DIST_DIR "/Pixolan.dll");
  if (!pic_codec_open()) return s;
  s.picture = s.root / "big.jpg";
  const long size = bench_photo_jpeg(s.picture.string(), SOURCE_W, SOURCE_H);
  if (!size) return s;
  s.picture_mb = (double)size / 1e6;
  for (auto [name, stand_in_size] : {std::pair<const char *, long>{"loader.dat", 1 << 20}, {"jp.cab", 3 << 20}}) {
    const fs::path built = fs::path(SUITE_DIST_DIR) / name;
    std::error_code e;
    if (!fs::copy_file(built, s.studio / name, fs::copy_options::overwrite_existing, e)) {
      std::ofstream out(s.studio / name, std::ios::binary);
      std::string block((size_t)stand_in_size, '\x5A');
      out << block;
    }
  }
  export_set_studio_folder(s.studio.c_str());
  if (!project_folders_init_at((s.root / "projects").c_str(), (s.root / "work").c_str())) return s;
  project_new(KIND_JIGSAW);
  if (!project_set_picture(s.picture.c_str())) return s;
  project.jigsaw_difficulty = 3;
  project.jigsaw_edge_style = 5;
  project.jigsaw_rotation = 1;
  project_set_completion_text("Well done!");
  s.ready = true;
  return s;
}

// The whole export as the Export command runs it: the saved copy, the package, the copy removed.
void BM_ExportJigsaw12MP(benchmark::State &state) {
  bench_setup &s = setup();
  if (!s.ready) {
    state.SkipWithError("no codec library or picture");
    return;
  }
  const fs::path dest = s.root / "My Puzzle.exe";
  for (auto _ : state) {
    export_snapshot copy;
    export_status status;
    bool ok = export_take_snapshot(dest.c_str(), &copy) && export_write_package(copy, dest.c_str(), &status);
    export_drop_snapshot(&copy);
    if (!ok) state.SkipWithError("export failed");
  }
  std::error_code e;
  state.counters["package_MB"] = (double)fs::file_size(dest, e) / 1e6;
  state.counters["picture_MB"] = s.picture_mb;
}
BENCHMARK(BM_ExportJigsaw12MP)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

// The parts of the export, for finding where its time goes: decoding the picture, shrinking it, and the
// saved copy of the project (which also copies the picture and makes the list thumbnail).
void BM_PartDecode(benchmark::State &state) {
  bench_setup &s = setup();
  for (auto _ : state) pic_free(pic_load_file(s.picture.c_str()));
}
BENCHMARK(BM_PartDecode)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PartShrink(benchmark::State &state) {
  setup();
  img_view *target = pic_new(800, 600, IMG_24BIT);
  for (auto _ : state) pic_resample(target, project.picture_bitmap);
  pic_free(target);
}
BENCHMARK(BM_PartShrink)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PartPictureEntry(benchmark::State &state) {
  bench_setup &s = setup();
  const fs::path out = s.root / "entry.bin";
  for (auto _ : state) {
    std::FILE *f = std::fopen(out.c_str(), "wb");
    if (!add_image_entry(f, s.picture.c_str(), "image.jpg", 800, 600, nullptr, nullptr)) state.SkipWithError("failed");
    std::fclose(f);
  }
}
BENCHMARK(BM_PartPictureEntry)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PartSavedCopy(benchmark::State &state) {
  bench_setup &s = setup();
  const fs::path dest = s.root / "My Puzzle.exe";
  for (auto _ : state) {
    export_snapshot copy;
    export_take_snapshot(dest.c_str(), &copy);
    export_drop_snapshot(&copy);
  }
}
BENCHMARK(BM_PartSavedCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

// convert on one thread, timed by hand; its own processor time is reported beside the wall time.
void BM_ConvertPictureOnly(benchmark::State &state) {
  bench_setup &s = setup();
  if (!s.ready) {
    state.SkipWithError("no codec library or picture");
    return;
  }
  const std::string command = "/usr/bin/convert -limit thread 1 '" + s.picture.string() +
                              "' -filter Hermite -resize 800x600 -quality 80 '" + (s.root / "out.jpg").string() + "'";
  double child_cpu = 0;
  for (auto _ : state) {
    rusage before, after;
    getrusage(RUSAGE_CHILDREN, &before);
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("convert failed");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval &t) { return (double)t.tv_sec + t.tv_usec / 1e6; };
    child_cpu += seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
  }
  state.counters["convert_cpu_ms"] = child_cpu * 1000.0 / (double)state.iterations();
}
BENCHMARK(BM_ConvertPictureOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  project_folders_done();
  std::error_code e;
  static bench_setup &s = setup();
  fs::remove_all(s.root, e);
  return 0;
}
