// JPEG decoding cost of the codec library's load_jpg against TurboJPEG called directly, same file.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "codec/pixolan.h"

namespace {

// Both rates below divide by this size, so it must match what bench_jpeg encodes: 4000 x 3000 is
// 12 megapixels per decode.
const int kWidth = 4000, kHeight = 3000;
// Set only once the file is on disk, so that main deletes it only when a benchmark made it, rather
// than making it just to remove it.
bool bench_jpeg_written = false;

// A 4000 x 3000 photo-like JPEG (gradients, texture and edges, quality 90, 4:2:0) written once.
const std::string &bench_jpeg() {
  // The lambda runs on the first call only, so every benchmark and main share one file and one
  // path.
  static std::string path = [] {
    std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // Grain from the top bits of this sequence: noise >> 27 adds 0 to 31 to red, so at x =
        // 2000 red is 2000 * 255 / 4000 = 127 plus up to 31.
        noise = noise * 1103515245u + 12345u;
        unsigned char *p = &pixels[(size_t(y) * kWidth + x) * 3];
        // Blocks of 37 x 53 pixels in a checkerboard; every other block gets 60 more green, giving
        // sharp edges.
        int stripe = ((x / 37) ^ (y / 53)) & 1 ? 60 : 0;
        p[0] = (unsigned char)((x * 255 / kWidth + (noise >> 27)) & 0xFF);
        p[1] = (unsigned char)((y * 255 / kHeight + stripe + (noise >> 28)) & 0xFF);
        p[2] = (unsigned char)(((x + y) / 31 * 17 + (noise >> 26)) & 0xFF);
      }
    tjhandle handle = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, pixels.data(), kWidth, 0, kHeight, TJPF_BGR, &jpeg, &size, TJSAMP_420, 90, 0);
    tjDestroy(handle);
    const char *tmp = std::getenv("TMPDIR");
    // TMPDIR when set and not empty, else /tmp/.
    std::string file = std::string(tmp && *tmp ? tmp : "/tmp/") + "/codec_bench_12mp.jpg";
    FILE *out = std::fopen(file.c_str(), "wb");
    // Stops the program rather than timing a missing or short file.
    if (!out || std::fwrite(jpeg, 1, size, out) != size) std::abort();
    std::fclose(out);
    tjFree(jpeg);
    bench_jpeg_written = true;
    return file;
  }();
  return path;
}

// The direct path does what a careful caller of TurboJPEG does: read the file, read the header,
// allocate, decompress.
void BM_TurboJpegDirect(benchmark::State &state) {
  const std::string &path = bench_jpeg();
  for (auto _ : state) {
    // File reading is inside the timed loop, as load_jpg is also given only the path.
    FILE *in = std::fopen(path.c_str(), "rb");
    std::fseek(in, 0, SEEK_END);
    long size = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    unsigned char *data = static_cast<unsigned char *>(std::malloc(size_t(size)));
    if (std::fread(data, 1, size_t(size), in) != size_t(size)) std::abort();
    std::fclose(in);
    tjhandle handle = tjInitDecompress();
    int w, h, subsampling, colourspace;
    tjDecompressHeader3(handle, data, (unsigned long)size, &w, &h, &subsampling, &colourspace);
    // Header width and height size the buffer: 3 bytes per B,G,R pixel, rows packed at w * 3.
    unsigned char *pixels = static_cast<unsigned char *>(std::malloc(size_t(w) * h * 3));
    if (tjDecompress2(handle, data, (unsigned long)size, pixels, w, w * 3, h, TJPF_BGR, 0) != 0) std::abort();
    benchmark::DoNotOptimize(pixels[0]);
    std::free(pixels);
    std::free(data);
    tjDestroy(handle);
  }
  // The counter is multiplied by the iteration count and divided by the time, giving megapixels
  // decoded per second.
  state.counters["MP/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PixolanLoadJpg(benchmark::State &state) {
  const std::string &path = bench_jpeg();
  // RTLD_NOW resolves every symbol here, outside the timed loop.
  void *library = dlopen(SUITE_DIST_DIR "/" PIX_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    state.SkipWithError("Pixolan.dll not built");
    return;
  }
  auto load = reinterpret_cast<pix_load_jpg_fn>(dlsym(library, PIX_EXPORT_LOAD_JPG));
  auto release = reinterpret_cast<pix_free_image_fn>(dlsym(library, PIX_EXPORT_FREE_IMAGE));
  for (auto _ : state) {
    img_view *picture = load(path.c_str());
    if (!picture) std::abort();
    benchmark::DoNotOptimize(picture->pixels[0]);
    // Each loaded picture is released in the same iteration, so memory does not grow across
    // iterations.
    release(picture);
  }
  state.counters["MP/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  dlclose(library);
}

}  // namespace

// Repetitions with their fastest run: on a shared machine other processes only ever add time, so the
// minimum of each is the fair comparison (run with --benchmark_enable_random_interleaving=true).
double fastest(const std::vector<double> &runs) { return *std::min_element(runs.begin(), runs.end()); }
// Each of the 10 repetitions runs at least 0.5 s; the "min" row comes from fastest.
BENCHMARK(BM_TurboJpegDirect)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(10)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_PixolanLoadJpg)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(10)
    ->ComputeStatistics("min", fastest);
int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::AddCustomContext("picture", "4000 x 3000 JPEG, 4:2:0, quality 90, decoded to B,G,R");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Removes the file only if some benchmark wrote it.
  if (bench_jpeg_written) std::remove(bench_jpeg().c_str());
  return 0;
}
