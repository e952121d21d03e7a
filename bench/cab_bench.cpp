// Expanding a 50 MB MSZIP cabinet with the launcher's engine next to `cabextract` on the same file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "launcher/cab.h"

namespace fs = std::filesystem;

namespace {

const size_t total_bytes = 50u << 20;
const int file_count = 5;

fs::path work_dir() { return fs::temp_directory_path() / "cab_bench"; }
fs::path cabinet() { return work_dir() / "bench.cab"; }

// Text-like data: words from a small vocabulary with numbers, so MSZIP finds matches but not only runs.
void make_cabinet() {
  static bool made = false;
  if (made) return;
  fs::remove_all(work_dir());
  fs::create_directories(work_dir() / "src");
  static const char *words[] = {"piece", "edge", "curve", "picture", "frame", "shadow", "bevel",
                                "ghost", "music", "play", "room", "join", "turn", "drag",
                                "group", "time", "sunset", "river", "mountain", "puzzle"};
  uint32_t state = 0x12345678;
  std::string cmd = "gcab -c -n -z '" + cabinet().string() + "'";
  for (int f = 0; f < file_count; f++) {
    fs::path path = work_dir() / "src" / ("part" + std::to_string(f) + ".txt");
    std::ofstream out(path, std::ios::binary);
    std::string chunk;
    size_t written = 0;
    while (written < total_bytes / file_count) {
      chunk.clear();
      while (chunk.size() < 65536) {
        state = state * 1103515245u + 12345u;
        chunk += words[(state >> 16) % 20];
        chunk += (state >> 8) % 7 == 0 ? ' ' + std::to_string((state >> 4) % 100000) + "\n" : " ";
      }
      out.write(chunk.data(), (std::streamsize)chunk.size());
      written += chunk.size();
    }
    cmd += " '" + path.string() + "'";
  }
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "cab_bench: gcab failed\n");
    std::exit(1);
  }
  made = true;
}

uint64_t expanded_size(const fs::path &dir) {
  uint64_t n = 0;
  for (const auto &e : fs::directory_iterator(dir)) n += e.file_size();
  return n;
}

void BM_engine(benchmark::State &state) {
  make_cabinet();
  fs::path out = work_dir() / "ours";
  uint64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    fs::create_directories(out);
    state.ResumeTiming();
    if (!cab_extract_all(cabinet().c_str(), out.c_str())) state.SkipWithError("cab_extract_all failed");
    bytes = expanded_size(out);
  }
  state.SetBytesProcessed((int64_t)(bytes * state.iterations()));
  state.counters["MB/s"] = benchmark::Counter((double)bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_cabextract(benchmark::State &state) {
  make_cabinet();
  fs::path out = work_dir() / "theirs";
  std::string cmd = "cabextract -q -d '" + out.string() + "' '" + cabinet().string() + "'";
  uint64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    fs::create_directories(out);
    state.ResumeTiming();
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("cabextract failed");
    bytes = expanded_size(out);
  }
  state.SetBytesProcessed((int64_t)(bytes * state.iterations()));
  state.counters["MB/s"] = benchmark::Counter((double)bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_engine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_cabextract)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_MAIN();
