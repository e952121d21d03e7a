// Tile Shuffle drawing: the frame cost of sliding tiles on a 1280 x 960 play room with a 4 x 4 board of a
// 1008 x 752 picture, each frame as the room draws it (animation tick, backdrop, tiles, flush), and one
// slide's frames from its start to its end.
#include <benchmark/benchmark.h>

#include "bench/bench_picture.h"
#include "game/kernel/video.h"
#include "game/resources/clip.h"
#include "game/resources/draw.h"
#include "game/tiles/board.h"
#include "game/tiles/tiledraw.h"

namespace {

enum { ROOM_W = 1280, ROOM_H = 960, PICTURE_W = 1008, PICTURE_H = 752, FRAME_MS = 10 };

struct room {
  img *picture = nullptr;
  img *background = nullptr;

  room() {
    io_video_create(ROOM_W, ROOM_H, 24);
    clip_init(ROOM_W, ROOM_H);
    picture = bench_picture(PICTURE_W, PICTURE_H);
    background = img_new(ROOM_W, ROOM_H, IMG_24BIT);
    img_fill(background, 0x203050);
    board_new(4, 4, 3, 3);
    board_shuffle(1);
    tiledraw_set(-1, picture, (ROOM_W - PICTURE_W) / 2, (ROOM_H - PICTURE_H) / 2);
    io_video_begin_paint();
    frame(0);
  }
  ~room() {
    io_video_end_paint();
    tiledraw_release();
    img_free(picture);
    img_free(background);
    clip_done();
    io_video_close();
  }
  void frame(int now_ms) {
    tiledraw_tick(now_ms);
    img_draw(background, 0, 0);
    tiledraw_frame();
    clip_flush();
  }
  // A slide of the whole row or column the blank is in, from its far end, back and forth.
  void slide(int now_ms) {
    const int blank = board_blank_cell(), cols = board_cols(), rows = board_rows();
    const int col = blank % cols, row = blank / cols;
    BoardSlide s;
    if (now_ms / 1000 % 2)
      board_click(col ? 0 : cols - 1, row, &s);
    else
      board_click(col, row ? 0 : rows - 1, &s);
    tiledraw_start_slide(&s, now_ms);
  }
};

// One animation frame in the middle of sliding three tiles.
void BM_TilesSlideFrame(benchmark::State &state) {
  room r;
  int now = 0;
  for (auto _ : state) {
    if (!tiledraw_busy()) {
      now += 1000;
      r.slide(now);
    }
    now += FRAME_MS;
    r.frame(now);
    benchmark::DoNotOptimize(screen.buf[0]);
  }
  state.counters["frames_per_slide"] = TILEDRAW_SLIDE_MS / FRAME_MS;
}
BENCHMARK(BM_TilesSlideFrame)->Unit(benchmark::kMillisecond);

// A frame with nothing moving: what an idle tick costs (nothing is marked, nothing drawn).
void BM_TilesIdleFrame(benchmark::State &state) {
  room r;
  int now = 0;
  for (auto _ : state) {
    now += FRAME_MS;
    r.frame(now);
    benchmark::DoNotOptimize(screen.buf[0]);
  }
}
BENCHMARK(BM_TilesIdleFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
