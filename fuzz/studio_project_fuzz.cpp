// Fuzz target: a project folder whose "create.ini" and "@Title.txt" are the input, loaded, checked against
// the record's limits, saved again and reloaded to the same values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "studio/projects/project.h"
#include "studio/projects/storage.h"

namespace fs = std::filesystem;

namespace {

// Per-process temporary folder holding the "projects" and "work" folders; the exit handler removes
// it.
fs::path root;

// Aborting turns a broken rule into a crash the fuzzer records, with the reason on standard error.
void check(bool ok, const char *what) {
  if (ok) return;
  std::fprintf(stderr, "studio project fuzz: %s\n", what);
  std::abort();
}

void write_file(const fs::path &p, const uint8_t *bytes, size_t size) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char *>(bytes), (std::streamsize)size);
}

// Limits the loader must hold for any input, whatever the file says; for example, with
// tile_columns 4 the blank tile's column must be 0 to 3, and each media name must be empty or pass
// store_plain_name.
void check_record(void) {
  check(project.kind >= KIND_NONE && project.kind <= KIND_PAIR_MATCH, "kind out of range");
  check(std::strlen(project.title) < PROJECT_TITLE_MAX, "title too long");
  check(project.jigsaw_difficulty >= 0 && project.jigsaw_difficulty <= 9, "difficulty out of range");
  check(project.jigsaw_edge_style >= 0 && project.jigsaw_edge_style <= 7, "edge style out of range");
  check(project.tile_columns >= 2 && project.tile_columns <= 8 && project.tile_rows >= 2 && project.tile_rows <= 8,
        "grid out of range");
  check(project.blank_column >= 0 && project.blank_column < project.tile_columns && project.blank_row >= 0 &&
            project.blank_row < project.tile_rows,
        "blank tile outside the grid");
  for (const char *name : {project.picture, project.background_music, project.completion_music, project.card_back})
    check(!name[0] || store_plain_name(name), "a media name leaves the folder");
}

}  // namespace

// The fixed project folder "p" is made here; each input rewrites its contents.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  root = fs::temp_directory_path() / ("studio_project_fuzz_" + std::to_string(getpid()));
  fs::create_directories(root / "projects" / "p");
  project_folders_init_at((root / "projects").c_str(), (root / "work").c_str());
  store_set_durable(0);
  std::atexit([] {
    project_folders_done();
    std::error_code ignored;
    fs::remove_all(root, ignored);
  });
  return 0;
}

// Input: the project file, then a zero byte, then the title file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Splits at the first zero byte: for "abc\0xy", ini_size is 3 and the title file gets the 2
  // bytes "xy". With no zero byte, the whole input is create.ini and no title file is written.
  const uint8_t *split = static_cast<const uint8_t *>(std::memchr(data, 0, size));
  const size_t ini_size = split ? (size_t)(split - data) : size;
  const fs::path folder = root / "projects" / "p";
  // Recreating the folder keeps the previous input's title or media from reaching this load.
  fs::remove_all(folder);
  fs::create_directories(folder);
  write_file(folder / "create.ini", data, ini_size);
  if (split) write_file(folder / "@Title.txt", split + 1, size - ini_size - 1);
  // Media the project file may name: loading must copy only these, and only under plain names.
  write_file(folder / "bckgmusic.mid", data, ini_size < 16 ? ini_size : 16);

  check(project_load("p") == 1, "a folder with create.ini did not load");
  check_record();
  // Copied before the reload of "q" overwrites the open project, so the two loads can be compared.
  const open_project first = project;
  const std::string text = project_completion_text();
  // Saving under a new name and loading it back checks that the saved form keeps the values the
  // first load produced.
  check(project_save_into("q") == 1, "save failed");
  check(project_load("q") == 1, "the saved project did not load");
  check_record();
  check(!std::strcmp(first.title, project.title) && first.kind == project.kind &&
            first.jigsaw_difficulty == project.jigsaw_difficulty && first.tile_columns == project.tile_columns &&
            first.blank_column == project.blank_column && first.blank_row == project.blank_row &&
            !std::strcmp(first.background_music, project.background_music) && text == project_completion_text(),
        "a save and load changed the project");
  return 0;
}
