// Cutting puzzles: whole cuts (lattice, every shape's mask, bevel and shadow, piece records) per picture size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/kernel/support.h"
#include "game/puzzle/curves.h"
#include "game/puzzle/cut.h"
#include "game/resources/datapack.h"
#include "tests/game/resources/pack_writer.h"

namespace {

// The game's curve files, packed once into the working folder and loaded as at program start.
void load_curves() {
  static bool loaded = false;
  if (loaded) return;
  std::vector<testpack::file> files;
  for (int i = 0; i < CURVE_COUNT; i++) {
    testpack::bytes data;
    for (int p = 0; p < curve_raw_table[i].count; p++) {
      testpack::put_u32(data, (uint32_t)curve_raw_table[i].xy[p][0]);
      testpack::put_u32(data, (uint32_t)curve_raw_table[i].xy[p][1]);
    }
    files.push_back({"curves/c_" + std::to_string(i) + ".crv", data});
  }
  testpack::write_file("cut_bench.pck", testpack::make_pack(files));
  dp_open("cut_bench.pck");
  curves_load();
  loaded = true;
}

// Arguments: picture width, height, difficulty.
void BM_Cut(benchmark::State &state) {
  load_curves();
  const int w = (int)state.range(0), h = (int)state.range(1), difficulty = (int)state.range(2);
  PuzzleParams params = {200, 30, 5, w, h, 0};
  long pieces = 0;
  for (auto _ : state) {
    params.cell_size = cut_cell_size(difficulty, w, h);
    cut_puzzle(&params);
    pieces += params.piece_count;
    cut_free_shapes();
  }
  state.counters["pieces"] = params.piece_count;
  state.counters["cell"] = params.cell_size;
  state.counters["pieces_per_s"] = benchmark::Counter((double)pieces, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Cut)
    ->Args({800, 600, 0})
    ->Args({800, 600, 4})
    ->Args({800, 600, 9})
    ->Args({1600, 1200, 9})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
