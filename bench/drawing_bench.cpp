// Drawing hot paths: a full-screen alpha composite, the sigma-5 blur on flat and noisy pictures, and the
// clip-grid flush. Each reports items_per_second in pixels (ns per pixel = 1e9 / items_per_second).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "game/kernel/video.h"
#include "game/resources/clip.h"
#include "game/resources/draw.h"
#include "game/resources/img.h"

namespace {

// The screen as in a frame, 1280 x 960 at 24 bits, with its clip grid.
struct screen_frame {
  screen_frame() {
    io_video_create(1280, 960, 24);
    clip_init(1280, 960);
    io_video_begin_paint();
  }
  ~screen_frame() {
    io_video_end_paint();
    clip_done();
    io_video_close();
  }
};

// A 24-bit picture with alpha: opaque middle, transparent border, a soft ring between (premultiplied).
img *alpha_picture(int w, int h) {
  img *image = img_new(w, h, IMG_24BIT | IMG_ALPHA);
  img_view v;
  img_view_of(image, 0, 0, &v);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
      double d = dx * dx + dy * dy;
      int a = d < 0.5 ? 255 : d > 0.9 ? 0 : (int)(255 * (0.9 - d) / 0.4);
      uint8_t *p = v.pixels + (long)y * v.stride + x * 3;
      p[0] = (uint8_t)((x & 255) * a / 255);
      p[1] = (uint8_t)((y & 255) * a / 255);
      p[2] = (uint8_t)(128 * a / 255);
      v.alpha[(long)y * v.astride + x] = (uint8_t)a;
    }
  return image;
}

void BM_CompositeFullScreen(benchmark::State &state) {
  screen_frame frame;
  img *image = alpha_picture(1280, 960);
  for (auto _ : state) {
    clip_mark(0, 0, 1280, 960);
    img_draw(image, 0, 0);
    benchmark::DoNotOptimize(screen.buf[0]);
    clip_flush();
  }
  state.SetItemsProcessed(state.iterations() * 1280L * 960);
  img_free(image);
}
BENCHMARK(BM_CompositeFullScreen)->Unit(benchmark::kMillisecond);

void BM_Blur(benchmark::State &state) {
  const bool noisy = state.range(0);
  img *src = img_new(1000, 1000, IMG_8BIT), *dst = img_new(1000, 1000, IMG_8BIT);
  uint8_t *p = (uint8_t *)src + IMG_HEAD_SIZE;
  std::mt19937 rng(3);
  for (int y = 0; y < 1000; y++)
    for (int x = 0; x < 1000; x++)
      // Flat: large areas of one level (a silhouette); noisy: every pixel different.
      p[y * 1000 + x] = noisy                                                      ? (uint8_t)(rng() & 255)
                        : (x - 500) * (x - 500) + (y - 500) * (y - 500) < 300 * 300 ? 145
                                                                                      : 0;
  img_blur_set_sigma(5.0);
  for (auto _ : state) {
    img_copy_blur(dst, src);
    benchmark::DoNotOptimize(((uint8_t *)dst)[IMG_HEAD_SIZE]);
  }
  state.SetItemsProcessed(state.iterations() * 1000L * 1000);
  state.SetLabel(noisy ? "noisy" : "flat");
  img_free(dst);
  img_free(src);
}
BENCHMARK(BM_Blur)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ClipFlushFullScreen(benchmark::State &state) {
  screen_frame frame;
  for (auto _ : state) {
    clip_mark(0, 0, 1280, 960);
    clip_flush();
  }
  state.SetItemsProcessed(state.iterations() * 1280L * 960);
}
BENCHMARK(BM_ClipFlushFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
