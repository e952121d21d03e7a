// The resampler: a 12-megapixel photo-like picture shrunk to 800 x 600 (Hermite) and to 1600 x 1200 (Lanczos-3),
// and the same shrink by ImageMagick's convert on one thread, on the same picture, for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "shared/resample.h"

namespace {

const int SOURCE_W = 4000, SOURCE_H = 3000;

// Smooth shading with fine noise, so neither the resampler nor the file reader meets flat runs.
const std::vector<uint8_t> &source_pixels() {
  static std::vector<uint8_t> pixels;
  if (pixels.empty()) {
    pixels.resize((size_t)SOURCE_W * SOURCE_H * 3);
    uint32_t state = 12345;
    for (int y = 0; y < SOURCE_H; y++)
      for (int x = 0; x < SOURCE_W; x++) {
        state = state * 1103515245u + 12345u;
        int noise = (int)((state >> 16) & 31) - 16;
        uint8_t *p = &pixels[((size_t)y * SOURCE_W + x) * 3];
        p[0] = (uint8_t)std::max(0, std::min(255, 128 + (int)(100 * std::sin(x * 0.003)) + noise));
        p[1] = (uint8_t)std::max(0, std::min(255, (x + y) * 255 / (SOURCE_W + SOURCE_H) + noise));
        p[2] = (uint8_t)std::max(0, std::min(255, 128 + (int)(100 * std::cos(y * 0.005)) + noise));
      }
  }
  return pixels;
}

img_view source_view() {
  const auto &pixels = source_pixels();
  return img_view{SOURCE_W, SOURCE_H, IMG_24BIT, const_cast<uint8_t *>(pixels.data()), SOURCE_W * 3, nullptr, 0};
}

// Arguments: target width, height, filter.
void BM_Resample(benchmark::State &state) {
  const int w = (int)state.range(0), h = (int)state.range(1), filter = (int)state.range(2);
  img_view source = source_view();
  std::vector<uint8_t> out((size_t)w * h * 3);
  img_view target{w, h, IMG_24BIT, out.data(), w * 3, nullptr, 0};
  for (auto _ : state) {
    if (!pic_resample(&target, &source, filter, nullptr)) state.SkipWithError("pic_resample failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["Mpixel_in/s"] =
      benchmark::Counter((double)SOURCE_W * SOURCE_H * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Resample)->Args({800, 600, RESAMPLE_HERMITE})->Args({1600, 1200, RESAMPLE_LANCZOS3})
    ->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same picture as a binary PPM, the cheapest file ImageMagick reads, in the working folder.
const std::string &source_file() {
  static std::string path;
  if (path.empty()) {
    path = "resample_bench_source.ppm";
    FILE *f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "P6\n%d %d\n255\n", SOURCE_W, SOURCE_H);
    const auto &pixels = source_pixels();
    std::vector<uint8_t> rgb(pixels.size());
    for (size_t i = 0; i < pixels.size(); i += 3) {
      rgb[i] = pixels[i + 2];
      rgb[i + 1] = pixels[i + 1];
      rgb[i + 2] = pixels[i];
    }
    std::fwrite(rgb.data(), 1, rgb.size(), f);
    std::fclose(f);
  }
  return path;
}

// Whole convert runs timed by hand. Argument 1: with the resize; 0: the same read and an 800 x 600 write
// (a crop) without it, so that the difference is ImageMagick's resize alone.
void BM_ImageMagick(benchmark::State &state) {
  const std::string command = "/usr/bin/convert -limit thread 1 " + source_file() +
                              (state.range(0) ? " -filter Hermite -resize 800x600" : " -crop 800x600+0+0 +repage") +
                              " resample_bench_out.ppm";
  // The machine is shared: the child's own processor time is reported beside the wall time.
  double child_cpu = 0;
  for (auto _ : state) {
    rusage before, after;
    getrusage(RUSAGE_CHILDREN, &before);
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("convert failed");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval &t) { return (double)t.tv_sec + t.tv_usec / 1e6; };
    child_cpu += seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
  }
  state.counters["convert_cpu_ms"] = child_cpu * 1000.0 / (double)state.iterations();
}
BENCHMARK(BM_ImageMagick)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
