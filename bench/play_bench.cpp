// Puzzle play: a full redraw of a 1280 x 960 play room holding a scattered 117-piece puzzle, and the frame cost
// of dragging a group of 10 pieces a few pixels (update, background, resting and lifted pieces, flush).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_picture.h"
#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/puzzle/curves.h"
#include "game/puzzle/cut.h"
#include "game/puzzle/play.h"
#include "game/puzzle/render.h"
#include "game/resources/clip.h"
#include "game/resources/datapack.h"
#include "game/resources/draw.h"
#include "shared/curves_table.h"
#include "tests/game/resources/pack_writer.h"

namespace {

enum { ROOM_W = 1280, ROOM_H = 960, PICTURE_W = 1008, PICTURE_H = 752, GROUP = 10 };

// The game as it stands after its start: curves loaded, picture cut with curve 5 at difficulty 9 (13 x 9 pieces
// at this size), pieces scattered with turning on, the screen locked as in a frame.
struct room {
  img *picture = nullptr;
  img *background = nullptr;
  PuzzleParams params = {200, CUT_JITTER_PERCENT, 5, PICTURE_W, PICTURE_H, 0};

  room() {
    std::vector<testpack::file> files;
    for (int i = 0; i < CURVE_COUNT; i++) {
      testpack::bytes data;
      for (int k = 0; k < curve_raw_table[i].count; k++) {
        testpack::put_u32(data, (uint32_t)curve_raw_table[i].xy[k][0]);
        testpack::put_u32(data, (uint32_t)curve_raw_table[i].xy[k][1]);
      }
      files.push_back({"curves/c_" + std::to_string(i) + ".crv", data});
    }
    std::string pack = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/play_bench.pck";
    testpack::write_file(pack.c_str(), testpack::make_pack(files));
    dp_open(pack.c_str());
    curves_load();
    io_video_create(ROOM_W, ROOM_H, 24);
    clip_init(ROOM_W, ROOM_H);
    render_build_tables();

    picture = bench_picture(PICTURE_W, PICTURE_H);
    background = img_new(ROOM_W, ROOM_H, IMG_24BIT);
    img_fill(background, 0x306040);
    render_set_picture(picture);

    params.cell_size = cut_cell_size(9, PICTURE_W, PICTURE_H);
    cut_puzzle(&params);
    play_setup(ROOM_W, ROOM_H, -1, -1, nullptr);
    play_begin_cut(&params, 1);
    io_platform_srand(1);
    play_scatter();
    play_normalize();
    play_place_homes();
    io_video_begin_paint();
  }
  ~room() {
    io_video_end_paint();
    play_end();
    render_set_picture(nullptr);
    img_free(picture);
    img_free(background);
    clip_done();
    io_video_close();
    curves_free();
    dp_done();
  }

  // One play room frame: pieces' repaint marks, background, resting pieces, lifted pieces, flush.
  void frame() {
    render_update();
    img_draw(background, 0, 0);
    render_draw_resting();
    render_draw_lifted();
    clip_flush();
  }
};

void BM_FullRedraw(benchmark::State &state) {
  room r;
  for (auto _ : state) {
    clip_mark(0, 0, ROOM_W, ROOM_H);
    render_update();
    render_draw_resting();
    render_draw_lifted();
    benchmark::DoNotOptimize(screen.buf[0]);
    clip_flush();
  }
  state.counters["pieces"] = play_piece_count();
  state.counters["cell"] = r.params.cell_size;
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// The same with the background drawn first, as the play room's frame does it.
void BM_FullRoomFrame(benchmark::State &state) {
  room r;
  for (auto _ : state) {
    clip_mark(0, 0, ROOM_W, ROOM_H);
    r.frame();
    benchmark::DoNotOptimize(screen.buf[0]);
  }
}
BENCHMARK(BM_FullRoomFrame)->Unit(benchmark::kMillisecond);

// A group of 10 (two rows of five from the middle of the puzzle) solved in place at the room's centre, picked
// up, and moved by (3, 2) per frame back and forth.
void BM_DragGroupFrame(benchmark::State &state) {
  room r;
  int cols = r.params.picture_w / r.params.cell_size;
  Piece *pieces = play_pieces();
  int first = 3 * cols + 4;
  for (int row = 0; row < 2; row++)
    for (int col = 0; col < GROUP / 2; col++) {
      Piece *p = &pieces[first + row * cols + col];
      p->group = first;
      p->angle = 0;
      p->x = 400 + p->home_x - pieces[first].home_x;
      p->y = 350 + p->home_y - pieces[first].home_y;
    }
  play_normalize();
  clip_mark(0, 0, ROOM_W, ROOM_H);
  r.frame();
  // Press where the group's first piece shows.
  Piece *target = &pieces[first];
  int px = -1, py = -1;
  for (int y = target->top; y <= target->bottom && px < 0; y++)
    for (int x = target->left; x <= target->right && px < 0; x++)
      if (play_hit_test(x, y) && play_hit_test(x, y)->group == first) px = x, py = y;
  play_mouse(EV_MOUSE_DOWN, px, py, PLAY_LEFT);
  int dragged = 0;
  for (int i = 0; i < play_piece_count(); i++) dragged += pieces[i].dragging;
  r.frame();
  int step = 0;
  for (auto _ : state) {
    int dir = (step++ / 20) % 2 ? -1 : 1;
    play_drag_delta(3 * dir, 2 * dir, nullptr);
    play_tick();
    r.frame();
    benchmark::DoNotOptimize(screen.buf[0]);
  }
  state.counters["dragged"] = dragged;
}
BENCHMARK(BM_DragGroupFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
