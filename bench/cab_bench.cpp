// Expanding a 50 MB MSZIP cabinet with the launcher's engine next to `cabextract` on the same file.
// The two run in turns, each going first in half of the rounds, so that a slow phase of the shared machine
// or a warmed cache favours neither; every run starts from an empty output folder, and the roughly
// 160 MB of cabinet and outputs are removed when the program ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/cab.h"

namespace fs = std::filesystem;

namespace {

const size_t total_bytes = 50u << 20;
const int file_count = 5;
const int rounds = 10;   // runs of each program

fs::path work_dir() { return fs::temp_directory_path() / "cab_bench"; }
fs::path cabinet() { return work_dir() / "bench.cab"; }

// Text-like data: words from a small vocabulary with numbers, so MSZIP finds matches but not only runs.
void make_cabinet() {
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
  fs::remove_all(work_dir() / "src");   // the cabinet holds it now
}

uint64_t expanded_size(const fs::path &dir) {
  uint64_t n = 0;
  for (const auto &e : fs::directory_iterator(dir)) n += e.file_size();
  return n;
}

bool run_engine(const fs::path &out) { return cab_extract_all(cabinet().c_str(), out.c_str()); }

bool run_cabextract(const fs::path &out) {
  std::string cmd = "cabextract -q -d '" + out.string() + "' '" + cabinet().string() + "'";
  return std::system(cmd.c_str()) == 0;
}

// Wall times in seconds of every run of one program, and what it wrote.
struct Samples {
  std::vector<double> seconds;
  uint64_t bytes = 0;
  bool failed = false;
};

struct Contest {
  Samples engine, cabextract;
};

// One timed run into an emptied folder, which is emptied again afterwards.
void timed(Samples &s, bool (*run)(const fs::path &), const fs::path &out) {
  fs::remove_all(out);
  fs::create_directories(out);
  auto start = std::chrono::steady_clock::now();
  bool ok = run(out);
  s.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  s.failed = s.failed || !ok;
  s.bytes = expanded_size(out);
  fs::remove_all(out);
}

bool contest_ran;

const Contest &contest() {
  static Contest c = [] {
    contest_ran = true;
    Contest r;
    make_cabinet();
    fs::path out = work_dir() / "out";
    for (int i = 0; i < rounds; i++) {
      if (i % 2 == 0) {
        timed(r.engine, run_engine, out);
        timed(r.cabextract, run_cabextract, out);
      } else {
        timed(r.cabextract, run_cabextract, out);
        timed(r.engine, run_engine, out);
      }
    }
    return r;
  }();
  return c;
}

// Reports the runs of one program as the repetitions of a benchmark: its time is the run's wall time, the
// counter "ms" gives the median (and its _min/_max the spread) over them.
void report(benchmark::State &state, const Samples &s) {
  static int next[2];
  int &index = next[&s == &contest().engine ? 0 : 1];
  double seconds = s.seconds[(size_t)index % s.seconds.size()];
  index++;
  for (auto _ : state) state.SetIterationTime(seconds);
  if (s.failed) state.SkipWithError("expansion failed");
  state.SetBytesProcessed((int64_t)s.bytes);
  state.counters["ms"] = seconds * 1e3;
  state.counters["MB/s"] = (double)s.bytes / 1e6 / seconds;
}

void BM_engine(benchmark::State &state) { report(state, contest().engine); }
void BM_cabextract(benchmark::State &state) { report(state, contest().cabextract); }

}  // namespace

BENCHMARK(BM_engine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(rounds);
BENCHMARK(BM_cabextract)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(rounds);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(work_dir(), ec);
  if (!contest_ran) return 0;
  // Median and spread of both, side by side, for whoever reads the console (on standard error: standard
  // output may be the JSON report).
  for (const auto &[name, s] : {std::pair<const char *, const Samples *>{"engine", &contest().engine},
                                {"cabextract", &contest().cabextract}}) {
    std::vector<double> v = s->seconds;
    std::sort(v.begin(), v.end());
    double median = (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
    std::fprintf(stderr, "cab_bench: %-10s median %.1f ms, spread %.1f-%.1f ms over %zu runs\n", name, median * 1e3,
                v.front() * 1e3, v.back() * 1e3, v.size());
  }
  return 0;
}
