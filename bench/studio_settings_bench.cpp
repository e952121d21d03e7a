// The picture preview: one paint of a 12-megapixel picture's preview with the piece grid at difficulty 9
// (and with the tiles), the fitted picture kept; and, for comparison, the one-off fitting of the picture.
#include <benchmark/benchmark.h>

#include <cstring>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "studio/projects/picture.h"
#include "studio/projects/project.h"
#include "studio/settings/preview.h"

namespace {

// A photo-like 4000 x 3000 picture as the open project's.
void give_project_a_photo(int kind) {
  if (!project.picture_bitmap) {
    img_view *p = pic_new(4000, 3000, IMG_24BIT);
    for (int y = 0; y < p->h; y++) {
      uint8_t *row = p->pixels + (long)y * p->stride;
      for (int x = 0; x < p->w; x++, row += 3) {
        row[0] = (uint8_t)(x * 255 / p->w);
        row[1] = (uint8_t)(y * 255 / p->h);
        row[2] = (uint8_t)(((x ^ y) & 31) * 4 + 64);
      }
    }
    project.picture_bitmap = p;
    std::strcpy(project.picture, "image.jpg");
  }
  project.kind = kind;
  project.jigsaw_difficulty = 9;
  project.jigsaw_edge_style = 7;   // the longest curve
  project.tile_columns = project.tile_rows = 8;
  project.blank_column = project.blank_row = 3;
}

void paint_page(benchmark::State &state, int kind) {
  give_project_a_photo(kind);
  QImage page(650, 461, QImage::Format_RGB32);
  QRect place;
  if (preview_picture(&place).isNull()) state.SkipWithError("no fitted picture");
  for (auto _ : state) {
    QPainter painter(&page);
    preview_paint(painter, true);
  }
  benchmark::DoNotOptimize(page.bits());
}

void BM_PreviewPaintJigsaw12MP(benchmark::State &state) { paint_page(state, KIND_JIGSAW); }
BENCHMARK(BM_PreviewPaintJigsaw12MP)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

void BM_PreviewPaintTiles12MP(benchmark::State &state) { paint_page(state, KIND_TILE_SHUFFLE); }
BENCHMARK(BM_PreviewPaintTiles12MP)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

// Once per new picture: the 12 MP picture resampled into its 496 x 372 place.
void BM_PreviewFit12MP(benchmark::State &state) {
  give_project_a_photo(KIND_JIGSAW);
  QRect place;
  for (auto _ : state) {
    preview_forget();
    benchmark::DoNotOptimize(preview_picture(&place).constBits());
  }
}
BENCHMARK(BM_PreviewFit12MP)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);

}   // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  pic_free(project.picture_bitmap);
  project.picture_bitmap = nullptr;
  return 0;
}
