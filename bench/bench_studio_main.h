// main() of the studio's widget benchmarks: an offscreen QApplication, the built codec library, the
// benchmarks, then the benchmark's own clean-up (may be null).
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "studio/projects/codec.h"

inline int bench_studio_main(int argc, char **argv, void (*clean_up)(void)) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  pic_codec_set_library_name(SUITE_DIST_DIR "/Pixolan.dll");
  if (!pic_codec_open()) std::fprintf(stderr, "codec: %s\n", pic_codec_error());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (clean_up) clean_up();
  return 0;
}
