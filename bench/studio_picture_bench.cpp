// The studio's picture toolkit where its design promises a cost: the blur of a flat mask costs the same
// whatever the radius (runs of equal values), and compositing an opaque source is a copy (four opaque
// pixels at a time are copied unchanged). CPU ms per call.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "studio/projects/picture.h"

namespace {

enum { W = 800, H = 600 };

// A shadow mask as the completion preview makes it: zero with a rectangle of 114, blurred by sigma.
void BM_BlurFlatMask(benchmark::State &state) {
  const double sigma = (double)state.range(0);
  img_view *mask = pic_new(W, H, IMG_8BIT);
  for (auto _ : state) {
    state.PauseTiming();
    pic_fill(mask, 0);
    img_view box = pic_view(mask, 40, 40);
    box.w = W - 80;
    box.h = H - 80;
    pic_fill(&box, 114);
    state.ResumeTiming();
    benchmark::DoNotOptimize(pic_blur(mask, sigma));
  }
  state.counters["radius"] = pic_blur(nullptr, sigma);
  pic_free(mask);
}
BENCHMARK(BM_BlurFlatMask)->Arg(3)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

// An 800 x 600 premultiplied source over a photo-like target; alpha 255 everywhere or 128 everywhere.
void BM_Over(benchmark::State &state) {
  const uint8_t alpha = (uint8_t)state.range(0);
  img_view *target = pic_new(W, H, IMG_24BIT);
  img_view *source = pic_new(W, H, IMG_24BIT | IMG_ALPHA);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      for (int c = 0; c < 3; c++) {
        target->pixels[(long)y * target->stride + x * 3 + c] = (uint8_t)((x * 7 + y * 13 + c * 50) & 255);
        source->pixels[(long)y * source->stride + x * 3 + c] = (uint8_t)(((x + y + c * 30) & 255) * alpha / 255);
      }
      source->alpha[(long)y * source->astride + x] = alpha;
    }
  for (auto _ : state) pic_over(target, source);
  pic_free(source);
  pic_free(target);
}
BENCHMARK(BM_Over)->Arg(255)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
