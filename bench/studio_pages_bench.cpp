// The studio window at work, offscreen (wall time: Qt spreads large picture work over threads): a saved
// project of each kind opened to its first page, the page-to-page changes of each kind's edit pages, the
// Pair Match card page shown with 32 cards, and a 12-megapixel picture inserted on the picture page.
// Pictures are camera-like 4000 x 3000 JPEG files; the Pair Match project has 32 such cards, the full
// board (8 x 8) nearest to 30: with 30 the board is not full and Next stays on the card page.
#include <benchmark/benchmark.h>

#include <unistd.h>


#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_photo.h"
#include "bench/bench_studio_main.h"
#include "studio/kit/msgbox.h"
#include "studio/pairmatch/cards.h"
#include "studio/projects/project.h"
#include "studio/shell/header.h"
#include "studio/shell/mainwindow.h"

namespace fs = std::filesystem;

namespace {

enum { PHOTO_W = 4000, PHOTO_H = 3000, CARDS = 32 };

struct Studio {
  fs::path root;
  std::string photo, other_photo;   // same pixels, different bytes
  std::string saved[3];             // saved project folder per kind
  StudioWindow *window = nullptr;
  bool ready = false;
  HeaderBand *band() const { return window->studio(); }
};

// The same picture in a file of its own bytes; "" when it could not be written.
std::string photo_variant(const Studio &s, int n) {
  const std::string path = (s.root / ("card" + std::to_string(n) + ".jpg")).string();
  return bench_photo_variant(s.photo, path, n) ? path : "";
}

std::string save_project(int kind, const Studio &s) {
  // Every kind has its picture (Pair Match shows it on completion); Pair Match has its cards besides.
  project_new(kind);
  if (!project_set_picture(s.photo.c_str())) return "";
  if (kind == KIND_PAIR_MATCH)
    for (int i = 0; i < CARDS; i++)
      if (cards_add(photo_variant(s, i).c_str()) < 0) return "";
  char folder[PROJECT_NAME_MAX];
  project_allocate_folder(folder, (int)sizeof folder);
  const bool saved = project_save_into(folder);
  project_clear();
  return saved ? folder : "";
}

Studio *made;   // set once the window exists, for the clean-up

Studio &studio() {
  static Studio s;
  if (made) return s;
  made = &s;
  s.root = fs::temp_directory_path() / ("studio_pages_bench_" + std::to_string(getpid()));
  fs::remove_all(s.root);
  fs::create_directories(s.root);
  // A message box would wait for a click that never comes: OK answers it and its text is printed (a page
  // change it stops fails the benchmark).
  studio_msgbox_set_hook([](const QString &text, const QString &, int, bool *) {
    std::fprintf(stderr, "studio_pages_bench: message box: %s\n", text.toUtf8().constData());
    return (int)ID_OK;
  });
  const bool installed[3] = {true, true, true};
  s.window = new StudioWindow(QRect(0, 0, 1280, 1024));
  s.window->buildStudio(installed);
  s.window->show();
  QCoreApplication::processEvents();
  if (!project_folders_init_at((s.root / "projects").c_str(), (s.root / "work").c_str())) return s;
  s.photo = (s.root / "photo.jpg").string();
  if (!bench_photo_jpeg(s.photo, PHOTO_W, PHOTO_H)) return s;
  s.other_photo = photo_variant(s, CARDS);
  for (int kind : {KIND_JIGSAW, KIND_TILE_SHUFFLE, KIND_PAIR_MATCH})
    if ((s.saved[kind] = save_project(kind, s)).empty()) return s;
  s.ready = true;
  return s;
}

// The studio with its saved projects, or null when they could not be made (the benchmark is skipped).
Studio *ready_studio(benchmark::State &state) {
  Studio &s = studio();
  if (!s.ready) state.SkipWithError("no codec library or the projects could not be saved");
  return s.ready ? &s : nullptr;
}

// Everything the change left to the event loop (deferred paints, previews) counts.
void settle(const Studio &s) {
  s.window->repaint();
  QCoreApplication::processEvents();
}

void open_saved(benchmark::State &state, const Studio &s, int kind) {
  if (!s.band()->openProjectForEditing(s.saved[kind].c_str())) state.SkipWithError("the saved project did not open");
  settle(s);
}

// From the project list: the project loaded (pictures decoded, card thumbnails made) and its first page
// painted.
void BM_OpenProject(benchmark::State &state) {
  Studio *ready = ready_studio(state);
  if (!ready) return;
  Studio &s = *ready;
  const int kind = (int)state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    project_clear();
    s.band()->showPage(PAGE_PROJECTS);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    open_saved(state, s, kind);
  }
  state.SetLabel(project_kind_name(kind));
}
BENCHMARK(BM_OpenProject)->DenseRange(KIND_JIGSAW, KIND_PAIR_MATCH)->Unit(benchmark::kMillisecond)->UseRealTime();

// Next from the first edit page to the finish page, then Back to the first edit page; each change paints
// the page it shows. The counter "changes" is the number of page changes per iteration.
void BM_PageChanges(benchmark::State &state) {
  Studio *ready = ready_studio(state);
  if (!ready) return;
  Studio &s = *ready;
  const int kind = (int)state.range(0);
  open_saved(state, s, kind);
  const int first = s.band()->currentPage();
  int changes = 0;
  for (auto _ : state) {
    changes = 0;
    while (s.band()->currentPage() != PAGE_EXPORT) {
      const int before = s.band()->currentPage();
      s.band()->next();
      settle(s);
      if (s.band()->currentPage() == before) {
        state.SkipWithError("Next did not leave the page");
        return;
      }
      changes++;
    }
    while (s.band()->currentPage() != first) {
      s.band()->back();
      settle(s);
      changes++;
    }
  }
  state.counters["changes"] = changes;
  state.SetLabel(project_kind_name(kind));
}
BENCHMARK(BM_PageChanges)->DenseRange(KIND_JIGSAW, KIND_PAIR_MATCH)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Pair Match card page shown (from the card back page) with 32 cards in its list.
void BM_PairMatchPage32(benchmark::State &state) {
  Studio *ready = ready_studio(state);
  if (!ready) return;
  Studio &s = *ready;
  open_saved(state, s, KIND_PAIR_MATCH);
  for (auto _ : state) {
    state.PauseTiming();
    s.band()->showPage(PAGE_MEMTAIL);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    s.band()->showPage(PAGE_MEM);
    settle(s);
  }
  state.counters["cards"] = cards_used_count();
}
BENCHMARK(BM_PairMatchPage32)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 12 MP photo offered to the picture page of a jigsaw project (as a dropped file or the Insert command's
// choice): copied into the work folder, decoded, the settings preview fitted and painted.
void BM_InsertPicture12MP(benchmark::State &state) {
  Studio *ready = ready_studio(state);
  if (!ready) return;
  Studio &s = *ready;
  open_saved(state, s, KIND_JIGSAW);
  bool other = false;
  for (auto _ : state) {
    other = !other;
    if (!s.band()->offer(QString::fromStdString(other ? s.other_photo : s.photo))) {
      state.SkipWithError("the picture page did not take the photo");
      break;
    }
    settle(s);
  }
}
BENCHMARK(BM_InsertPicture12MP)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  return bench_studio_main(argc, argv, [] {
    if (!made) return;
    delete made->window;
    project_folders_done();
    fs::remove_all(made->root);
  });
}
