// A long editing session in the real studio, in-process on the offscreen platform: new projects of each kind,
// pictures of a few megapixels, settings, completion text and music, Pair Match cards added and removed,
// save, open from the list, the test play's copy, export to a file and delete it, home; over and over.
// Resident memory (VmRSS) and the heap in use (mallinfo2) are sampled after a warm-up and at the end; the
// growth between them is the figure. STUDIO_SOAK_SECONDS sets the length (60 s by default).
// Qt's pixmap cache is held to 1 MB: at its usual 10 MB it takes some fifty rounds (six minutes) to fill,
// and in a short run its filling would read as a leak. A full-size cache levels off the same way.
#include <benchmark/benchmark.h>

#include <malloc.h>   // mallinfo2: the heap in use; malloc_trim before reading resident memory
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QPixmapCache>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <turbojpeg.h>   // the generated photos

#include "studio/distribution/commands.h"
#include "studio/distribution/export.h"
#include "studio/pairmatch/cardlist.h"
#include "studio/pairmatch/cards.h"
#include "studio/projects/codec.h"
#include "studio/projects/project.h"
#include "studio/shell/header.h"
#include "studio/shell/mainwindow.h"
#include "studio/shell/page.h"
#include "studio/shell/page_mem.h"

namespace fs = std::filesystem;

namespace {

struct soak_files {
  fs::path root, studio, out;
  std::vector<std::string> photos;   // distinct pictures, 2 to 6 megapixels
  std::string music, music2;
};

// Resident memory once the allocator has handed its free pool back: what is left is held, not cached.
double rss_mb(void) {
  malloc_trim(0);
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

double heap_mb(void) { return (double)mallinfo2().uordblks / (1024.0 * 1024.0); }

// A photo-like JPEG of w x h: gradients, stripes and grain that depend on the seed, so that every file
// differs (Pair Match refuses a picture it already has).
bool write_photo(const std::string &path, int w, int h, unsigned seed) {
  std::vector<unsigned char> pixels((size_t)w * h * 3);
  uint32_t noise = seed * 2654435761u + 1;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      noise = noise * 1103515245u + 12345u;
      unsigned char *px = &pixels[((size_t)y * w + x) * 3];
      const int stripe = ((x / (17 + (int)seed * 5)) ^ (y / (23 + (int)seed * 3))) & 1 ? 50 : 0;
      px[0] = (unsigned char)((x * 255 / w + (int)seed * 40 + (noise >> 28)) & 0xFF);
      px[1] = (unsigned char)((y * 255 / h + stripe + (noise >> 29)) & 0xFF);
      px[2] = (unsigned char)(((x + y) / (11 + (int)seed) * 13 + (noise >> 28)) & 0xFF);
    }
  tjhandle encoder = tjInitCompress();
  unsigned char *jpeg = nullptr;
  unsigned long size = 0;
  const bool encoded = encoder && tjCompress2(encoder, pixels.data(), w, 0, h, TJPF_RGB, &jpeg, &size, TJSAMP_420,
                                              88, 0) == 0;
  if (encoder) tjDestroy(encoder);
  if (!encoded) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(jpeg), (std::streamsize)size);
  tjFree(jpeg);
  return (bool)out;
}

bool prepare(soak_files &f) {
  const char *tmp = std::getenv("TMPDIR");
  f.root = fs::path(tmp && *tmp ? tmp : "/tmp") / ("studio_soak_" + std::to_string(getpid()));
  f.studio = f.root / "studio";
  f.out = f.root / "out";
  std::error_code e;
  // The studio's settings and data stay inside the scratch tree, away from the user's own.
  for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    const fs::path folder = f.root / var;
    fs::create_directories(folder, e);
    setenv(var, folder.c_str(), 1);
  }
  fs::create_directories(f.studio, e);
  fs::create_directories(f.out, e);
  for (const char *name : {"Pixolan.dll", "loader.dat", "jp.cab", "scramble.cab", "memory.cab"}) {
    std::error_code copy;
    if (!fs::copy_file(fs::path(SUITE_DIST_DIR) / name, f.studio / name, copy)) {
      if (std::strcmp(name, "Pixolan.dll") == 0) return false;
      std::ofstream(f.studio / name, std::ios::binary) << std::string(1 << 20, '\x5A');   // stand-in
    }
  }
  static const int sizes[][2] = {{1600, 1200}, {2048, 1536}, {2560, 1920}, {3000, 2000}, {1200, 1600}, {2816, 2112}};
  unsigned seed = 1;
  for (const auto &s : sizes) {
    const std::string path = (f.root / ("photo" + std::to_string(seed) + ".jpg")).string();
    if (!write_photo(path, s[0], s[1], seed++)) return false;
    f.photos.push_back(path);
  }
  f.music = (f.root / "tune.wav").string();
  f.music2 = (f.root / "fanfare.wav").string();
  const fs::path wav = fs::path(SUITE_SOURCE_DIR) / "assets/sounds/connect.wav";
  return fs::copy_file(wav, f.music, e) && fs::copy_file(wav, f.music2, e);
}

int answer_name(void *context, const char *, char *out, int size) {
  std::snprintf(out, (size_t)size, "%s", static_cast<const char *>(context));
  return 1;
}
int answer_replace(void *) { return 1; }

void quiet_box(QWidget *, const QString &text, int) {
  std::fprintf(stderr, "studio_soak: box: %s\n", text.toUtf8().constData());
}

struct session {
  soak_files &files;
  HeaderBand *studio;
  QWidget *window;
  long round = 0;
  int failures = 0;

  void settle() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    window->grab();   // the page as the user would see it
  }
  // The card list's Delete, answered Yes.
  static void remove_card(PageMem *mem, int slot) {
    cards_delete(slot);
    mem->cardList()->removeSlot(slot);
  }
  const std::string &photo(long n) const { return files.photos[(size_t)(n % (long)files.photos.size())]; }

  void check(bool ok, const char *what) {
    if (!ok) {
      failures++;
      std::fprintf(stderr, "studio_soak: round %ld: %s failed\n", round, what);
    }
  }

  // One pass through every kind, each edited, saved, reopened, exported and left.
  void run_round() {
    for (int kind : {KIND_JIGSAW, KIND_TILE_SHUFFLE, KIND_PAIR_MATCH}) {
      studio->goHome(false);
      studio->startNewProject(kind);
      settle();
      if (kind == KIND_PAIR_MATCH) {
        auto *mem = static_cast<PageMem *>(studio->page(PAGE_MEM));
        for (size_t i = 0; i < files.photos.size(); i++) check(mem->addCard(QString::fromStdString(photo((long)i + round))), "adding a card");
        settle();
        remove_card(mem, 1);   // one taken out again, then put back
        check(mem->addCard(QString::fromStdString(photo(round + 1))), "adding a card again");
        check(cards_set_back(photo(round + 2).c_str()) != 0, "setting the card back");
        settle();
        for (int slot = PROJECT_SLOTS - 1; slot >= 0 && cards_used_count() > 2; slot--)
          if (cards_thumbnail(slot)) remove_card(mem, slot);   // down to the two the board needs
        studio->showPage(PAGE_PICTURE);
        settle();
      }
      check(studio->offer(QString::fromStdString(photo(round + kind))), "inserting the picture");
      check(studio->offer(QString::fromStdString(files.music)), "choosing the music");
      settle();
      if (kind == KIND_JIGSAW) {
        project.jigsaw_difficulty = (int)(round % 10);
        project.jigsaw_edge_style = (int)(round % 6);
        project.jigsaw_rotation = (int)(round & 1);
      } else if (kind == KIND_TILE_SHUFFLE) {
        project_set_grid(3 + (int)(round % 4), 3 + (int)((round + 1) % 4));
        project_set_blank_tile(0, 0);
      }
      studio->showPage(PAGE_FINAL);
      check(studio->offer(QString::fromStdString(files.music2)), "choosing the completion music");
      project_set_completion_text(round & 1 ? "Well done!\r\nSee you soon." : "You made it.");
      project_set_show_time((int)(round & 1));
      settle();
      studio->showPage(PAGE_EXPORT);
      settle();

      const std::string title = "Soak " + std::to_string(kind);
      const project_prompts prompts = {answer_name, answer_replace, const_cast<char *>(title.c_str())};
      project_save(&prompts);
      check(project_last_save_ok() != 0, "saving");
      const std::string folder = project.folder;

      // The test play's copy of the project, taken and dropped as test play does before it starts the game.
      export_snapshot copy;
      check(export_take_snapshot((files.out / "play.exe").c_str(), &copy), "the test play copy");
      export_drop_snapshot(&copy);

      const QString dest = QString::fromStdString((files.out / "game.exe").string());
      check(export_package(window, dest, EXPORT_PROGRESS_TEXT), "exporting");
      QFile::remove(dest);

      studio->goHome(false);
      settle();
      studio->showPage(PAGE_PROJECTS);
      settle();
      check(studio->openProjectForEditing(folder.c_str()), "opening the project");
      settle();
      studio->goHome(false);
    }
    // Back home with nothing open, as after the end page's new puzzle: what stays now stays for good.
    project_clear();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    round++;
  }
};

void BM_StudioSoak(benchmark::State &state) {
  soak_files files;
  if (!prepare(files)) {
    state.SkipWithError("cannot prepare the studio folder: are Pixolan.dll and the launcher built?");
    return;
  }
  const std::string codec = (files.studio / "Pixolan.dll").string();
  pic_codec_set_library_name(codec.c_str());
  if (!pic_codec_open() || !project_folders_init((files.studio.string() + "/").c_str())) {
    state.SkipWithError("no codec or project folders");
    return;
  }
  export_set_studio_folder(files.studio.c_str());
  const char *seconds_text = std::getenv("STUDIO_SOAK_SECONDS");
  const double seconds = seconds_text && std::atof(seconds_text) > 0 ? std::atof(seconds_text) : 60.0;

  const bool installed[STUDIO_KIND_COUNT] = {true, true, true};
  QScreen *screen = QGuiApplication::primaryScreen();
  auto *window = new StudioWindow(screen ? screen->geometry() : QRect(0, 0, 1024, 768));
  window->buildStudio(installed);
  distribution_set_message_box(quiet_box);   // after the pages, which install the studio's own box
  // A box the session did not expect would wait for a click that never comes: it is closed and counted.
  int unexpected_boxes = 0;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&unexpected_boxes] {
    if (QWidget *modal = QApplication::activeModalWidget()) {
      unexpected_boxes++;
      modal->close();
    }
  });
  closer.start(500);

  session s{files, window->studio(), window};
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  for (auto _ : state) {
    // Warm-up, a fifth of the time and at least three rounds: caches, fonts, the codec and the allocator's
    // pools reach their working size.
    while (s.round < 3 || elapsed() < seconds / 5) s.run_round();
    const double rss0 = rss_mb(), heap0 = heap_mb();
    const long round0 = s.round;
    std::fprintf(stderr, "studio_soak: after warm-up (%ld rounds, %.0f s): rss %.1f MB, heap %.1f MB\n", s.round,
                 elapsed(), rss0, heap0);
    double next_sample = elapsed() + seconds / 10;
    while (elapsed() < seconds) {
      s.run_round();
      if (elapsed() >= next_sample) {
        std::fprintf(stderr, "studio_soak: %4.0f s, round %ld: rss %.1f MB, heap %.1f MB, %d objects\n", elapsed(),
                     s.round, rss_mb(), heap_mb(), (int)window->findChildren<QObject *>().size());
        next_sample += seconds / 10;
      }
    }
    const double rss1 = rss_mb(), heap1 = heap_mb();
    const long rounds = s.round - round0;
    std::fprintf(stderr, "studio_soak: end (%ld rounds, %.0f s): rss %.1f MB, heap %.1f MB\n", s.round, elapsed(),
                 rss1, heap1);
    state.counters["rounds"] = (double)rounds;
    state.counters["rss_start_mb"] = rss0;
    state.counters["rss_end_mb"] = rss1;
    state.counters["rss_growth_mb"] = rss1 - rss0;
    state.counters["heap_growth_mb"] = heap1 - heap0;
    state.counters["rss_growth_kb_per_round"] = rounds > 0 ? (rss1 - rss0) * 1024 / (double)rounds : 0;
    state.counters["failures"] = s.failures + unexpected_boxes;
  }
  closer.stop();
  delete window;
  project_folders_done();
  pic_codec_close();
  std::error_code e;
  fs::remove_all(files.root, e);
}
BENCHMARK(BM_StudioSoak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("SDL_AUDIODRIVER", "dummy");
  QApplication app(argc, argv);
  QApplication::setApplicationName("Crafton");
  QPixmapCache::setCacheLimit(1024);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
