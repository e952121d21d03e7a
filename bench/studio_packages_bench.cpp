// Packages the studio makes besides Export, in wall time: the e-mail attachment of a jigsaw project with a
// 12-megapixel picture (private folder, progress window, whole package), and the test play package of a
// Pair Match project with 32 cards of 12 megapixels (saved copy, package written; the game not started).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QWidget>

#include <filesystem>
#include <string>

#include "bench/bench_photo.h"
#include "bench/bench_studio_main.h"
#include "studio/distribution/commands.h"
#include "studio/distribution/export.h"
#include "studio/email/mailer.h"
#include "studio/pairmatch/cards.h"
#include "studio/projects/project.h"

namespace fs = std::filesystem;

namespace {

enum { PHOTO_W = 4000, PHOTO_H = 3000, CARDS = 32 };

struct Scratch {
  fs::path root, photo;
  bool ready = false;
};

Scratch *made;   // set once the folders exist, for the clean-up

// The studio folder: the built launcher and jigsaw cabinet, and a stand-in of the jigsaw cabinet's size for
// the Pair Match cabinet, which comes from outside the build.
bool make_studio_folder(const fs::path &studio) {
  fs::create_directories(studio);
  std::error_code failed;
  for (const char *name : {"loader.dat", "jp.cab"})
    if (!fs::copy_file(fs::path(SUITE_DIST_DIR) / name, studio / name, failed)) return false;
  fs::copy_file(studio / "jp.cab", studio / "memory.cab", failed);
  export_set_studio_folder(studio.c_str());
  return !failed;
}

Scratch &scratch() {
  static Scratch s;
  if (made) return s;
  made = &s;
  s.root = fs::temp_directory_path() / ("studio_packages_bench_" + std::to_string(getpid()));
  fs::remove_all(s.root);
  fs::create_directories(s.root);
  s.photo = s.root / "photo.jpg";
  s.ready = make_studio_folder(s.root / "studio") &&
            project_folders_init_at((s.root / "projects").c_str(), (s.root / "work").c_str()) &&
            bench_photo_jpeg(s.photo.string(), PHOTO_W, PHOTO_H) > 0;
  return s;
}

// 32 cards of the same picture, each file with its own bytes.
bool open_pair_match(const Scratch &s) {
  project_new(KIND_PAIR_MATCH);
  if (!project_set_picture(s.photo.c_str())) return false;   // shown on completion
  for (int i = 0; i < CARDS; i++) {
    const fs::path card = s.root / ("card" + std::to_string(i) + ".jpg");
    if (!bench_photo_variant(s.photo.string(), card.string(), i) || cards_add(card.c_str()) < 0) return false;
  }
  return true;
}

// The e-mail command's work between Send and the hand-over to the mail program.
void BM_EmailPackageJigsaw12MP(benchmark::State &state) {
  Scratch &s = scratch();
  project_new(KIND_JIGSAW);
  if (!s.ready || !project_set_picture(s.photo.c_str())) {
    state.SkipWithError("no codec library, launcher or picture");
    return;
  }
  QWidget owner;
  for (auto _ : state) {
    const QString folder = email_new_package_folder();
    const bool written = !folder.isEmpty() && email_write_package(&owner, folder + "/Jigsaw Puzzle.exe");
    state.PauseTiming();
    email_remove_package_folders();
    state.ResumeTiming();
    if (!written) {
      state.SkipWithError("the attachment was not written");
      break;
    }
  }
}
BENCHMARK(BM_EmailPackageJigsaw12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What test play does before it starts the game: the package name reserved, the saved copy taken, the
// package written (on the worker thread in the studio).
void BM_TestPlayPairMatch32(benchmark::State &state) {
  Scratch &s = scratch();
  if (!s.ready || !open_pair_match(s)) {
    state.SkipWithError("no codec library or launcher, or a card was refused");
    return;
  }
  for (auto _ : state) {
    const std::string path = test_play_package_path().toStdString();
    export_snapshot copy;
    export_status status;
    const bool written = !path.empty() && export_take_snapshot(path.c_str(), &copy) &&
                         export_write_package(copy, path.c_str(), &status);
    export_drop_snapshot(&copy);
    state.PauseTiming();
    std::error_code ignored;
    fs::remove(path, ignored);
    state.ResumeTiming();
    if (!written) {
      state.SkipWithError(("the test play package was not written: " + export_failure_text(status, path.c_str())).c_str());
      break;
    }
  }
  state.counters["cards"] = cards_used_count();
}
BENCHMARK(BM_TestPlayPairMatch32)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char **argv) {
  return bench_studio_main(argc, argv, [] {
    if (!made) return;
    project_folders_done();
    fs::remove_all(made->root);
  });
}
