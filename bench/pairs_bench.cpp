// Pair Match drawing: the frame cost of turning cards on a 1280 x 960 play room with the largest board (50
// pairs, 100 cards), each frame as the room draws it while a card turns (the whole room marked, the backdrop
// and every card, then the flush).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_picture.h"
#include "game/kernel/video.h"
#include "game/pairs/carddraw.h"
#include "game/pairs/match.h"
#include "game/resources/clip.h"
#include "game/resources/draw.h"

namespace {

enum { ROOM_W = 1280, ROOM_H = 960, STATUS_H = 28, FRAME_MS = 10 };

struct room {
  match_geometry board = {};
  std::vector<img *> faces;
  img *back = nullptr;
  img *background = nullptr;
  int next = 0;   // the card the next click goes to

  room() {
    io_video_create(ROOM_W, ROOM_H, 24);
    clip_init(ROOM_W, ROOM_H);
    match_board(MATCH_MAX_PAIRS, 0, STATUS_H, ROOM_W, ROOM_H - STATUS_H, &board);
    for (int i = 0; i < MATCH_MAX_PAIRS; i++) faces.push_back(bench_picture(board.edge, board.edge));
    back = carddraw_own_back(board.edge);
    background = img_new(ROOM_W, ROOM_H, IMG_24BIT);
    img_fill(background, 0x203050);
    match_deal(MATCH_MAX_PAIRS, 1);
    io_video_begin_paint();
    frame(0);
  }
  ~room() {
    io_video_end_paint();
    for (img *face : faces) img_free(face);
    img_free(back);
    img_free(background);
    clip_done();
    io_video_close();
  }
  // While a card turns the room marks itself whole, as window_invalidate does.
  void frame(int now_ms) {
    match_tick(now_ms);
    clip_mark(0, 0, ROOM_W, ROOM_H);
    img_draw(background, 0, 0);
    const carddraw_set set = {&board, faces.data(), back, -1};
    carddraw_cards(&set, now_ms);
    clip_flush();
  }
  // Clicks the cards in turn until one starts to turn: first cards, pairs, non-pairs and their turning back.
  void turn(int now_ms) {
    if (match_solved()) match_deal(MATCH_MAX_PAIRS, (uint32_t)now_ms);
    for (int tries = 0; tries < match_cards() && !match_busy(now_ms); tries++)
      match_click(next++ % match_cards(), now_ms);
  }
};

// One frame while a card turns.
void BM_PairsFlipFrame(benchmark::State &state) {
  room r;
  int now = 0;
  for (auto _ : state) {
    if (!match_busy(now)) {
      now += 1000;
      r.turn(now);
    }
    now += FRAME_MS;
    r.frame(now);
    benchmark::DoNotOptimize(screen.buf[0]);
  }
  state.counters["frames_per_flip"] = (int)MATCH_FLIP_MS / FRAME_MS;
  state.counters["card_edge"] = r.board.edge;
}
BENCHMARK(BM_PairsFlipFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
