// The project list page with 300 saved projects: the page shown (list read, tiles painted) and one row
// scrolled (only the band that comes into view is painted: its height and tile count are counters).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QScrollBar>

#include <filesystem>
#include <string>

#include "bench/bench_studio_main.h"
#include "studio/projects/project.h"
#include "studio/projlist/projectlist.h"
#include "studio/shell/header.h"
#include "studio/shell/mainwindow.h"
#include "studio/shell/page_projects.h"
#include "tests/studio/projlist/fixture.h"

namespace fs = std::filesystem;

namespace {

enum { PROJECTS = 300 };

// A studio with 300 saved projects in a scratch folder, its window shown offscreen.
struct Scratch {
  fs::path root;
  StudioWindow *window = nullptr;
  Scratch() {
    root = fs::temp_directory_path() / ("studio_projlist_bench_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    project_folders_init_at((root / "projects").c_str(), (root / "work").c_str());
    const std::string photo = fixture_photo((root / "photo.jpg").string(), QColor(60, 120, 200), 800, 600);
    fixture_copies(fixture_project(KIND_JIGSAW, "Project 0", photo), PROJECTS - 1);
    const bool installed[3] = {true, true, true};
    window = new StudioWindow(QRect(0, 0, 1280, 1024));
    window->buildStudio(installed);
    window->show();
    QCoreApplication::processEvents();
  }
  ~Scratch() {
    delete window;
    project_folders_done();
    fs::remove_all(root);
  }
  HeaderBand *band() const { return window->studio(); }
  ProjectList *list() const { return static_cast<PageProjects *>(band()->page(PAGE_PROJECTS))->list(); }
};

void BM_ShowPage300(benchmark::State &state) {
  Scratch s;
  for (auto _ : state) {
    state.PauseTiming();
    s.band()->showPage(PAGE_SELECT);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    s.band()->showPage(PAGE_PROJECTS);   // reads the list
    s.window->repaint();                 // and paints it
  }
  if (s.list()->count() != PROJECTS) state.SkipWithError("not every project was listed");
  state.counters["projects"] = s.list()->count();
}
BENCHMARK(BM_ShowPage300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollRow300(benchmark::State &state) {
  Scratch s;
  s.band()->showPage(PAGE_PROJECTS);
  QCoreApplication::processEvents();
  QScrollBar *bar = s.list()->verticalScrollBar();
  double rows = 0, tiles = 0;
  long scrolls = 0;
  for (auto _ : state) {
    if (bar->value() == bar->maximum()) {
      state.PauseTiming();
      bar->setValue(0);
      QCoreApplication::processEvents();
      state.ResumeTiming();
    }
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCoreApplication::processEvents();   // the paint of what came into view
    rows += s.list()->lastPaintArea().height();
    tiles += s.list()->lastPaintTiles();
    scrolls++;
  }
  state.counters["painted_rows"] = scrolls ? rows / (double)scrolls : 0;
  state.counters["painted_tiles"] = scrolls ? tiles / (double)scrolls : 0;
}
BENCHMARK(BM_ScrollRow300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) { return bench_studio_main(argc, argv, nullptr); }
