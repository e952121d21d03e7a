// The completion preview's canvas from a 12 MP picture: resampling to 600 x 450, the blurred shadow, the
// tint and the shaded edges, as the Preview button builds it.
#include <benchmark/benchmark.h>

#include "studio/completion/preview.h"
#include "studio/projects/picture.h"

namespace {

img_view *photo(int w, int h) {
  img_view *p = pic_new(w, h, IMG_24BIT);
  for (int y = 0; y < h; y++) {
    uint8_t *row = p->pixels + (long)y * p->stride;
    for (int x = 0; x < w; x++, row += 3) {
      row[0] = (uint8_t)(x * 255 / w);
      row[1] = (uint8_t)(y * 255 / h);
      row[2] = (uint8_t)(((x ^ y) & 31) * 4 + 64);
    }
  }
  return p;
}

void canvas_from(benchmark::State &state, int w, int h) {
  img_view *picture = photo(w, h);
  for (auto _ : state) {
    img_view *canvas = preview_canvas(picture, true);
    benchmark::DoNotOptimize(canvas);
    pic_free(canvas);
  }
  pic_free(picture);
}

void BM_PreviewCanvas12MP(benchmark::State &state) { canvas_from(state, 4000, 3000); }
BENCHMARK(BM_PreviewCanvas12MP)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

// The fixed cost: shadow, tint and edges around a small picture.
void BM_PreviewCanvasSmall(benchmark::State &state) { canvas_from(state, 100, 80); }
BENCHMARK(BM_PreviewCanvasSmall)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
