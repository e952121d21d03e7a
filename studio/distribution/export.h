// The game package of the open project: launcher, marker, game cabinet, media, setup file and a saved
// copy of the project, written without any window (the commands in commands.h add the windows).
//
// Usage, on the GUI thread:
//   export_snapshot copy;
//   if (export_take_snapshot("/home/me/My Puzzle.exe", &copy)) {   // the open project, saved aside
//     export_status status;
//     bool ok = export_write_package(copy, "/home/me/My Puzzle.exe", &status);   // any thread
//     export_drop_snapshot(&copy);
//     if (!ok) show(export_failure_text(status));
//   }
// The snapshot is a complete saved project in a scratch folder plus the record's values, so the package
// can be written on another thread while the user goes on editing the open project.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "studio/projects/project.h"

enum {
  EXPORT_PICTURE_BOX_W = 800,   // the puzzle picture is shrunk to fit into 800 x 600
  EXPORT_PICTURE_BOX_H = 600,
  EXPORT_JPEG_QUALITY = 80,     // every picture in a package
};

// Why a package was not written; the name is the file concerned.
enum ExportFailure {
  EXPORT_DONE = 0,
  EXPORT_CANNOT_CREATE,     // the destination file cannot be made
  EXPORT_NO_COPY,           // the project could not be saved into its scratch folder
  EXPORT_MISSING_FILE,      // a file the package needs is not there (launcher, cabinet, music)
  EXPORT_BAD_PICTURE,       // a picture that cannot be read
  EXPORT_WRITE_FAILED,      // writing the package failed part-way (file system error, file too large)
  EXPORT_NO_SPACE,          // a disk or the user's quota is full; name is the folder ("" for the destination's)
};
struct export_status {
  int failure = EXPORT_DONE;
  std::string name;
  int error = 0;              // the system's error number of the failed step, 0 when none was given
};
// The message for a failure, naming the file concerned and the destination. "" for EXPORT_DONE.
std::string export_failure_text(const export_status &status, const char *destination);

// The folder that holds "loader.dat" and the game cabinets: the running program's folder unless set.
void export_set_studio_folder(const char *folder);
std::string export_studio_folder(void);

// What a package is made from: the open project's values and a saved copy of it with its media files.
struct export_snapshot {
  std::string studio_folder;   // "loader.dat" and the cabinets
  std::string copy_folder;     // the saved copy: project files and media (full path)
  open_project values = project_values_cleared();   // the open project's record (project_copy_values)
  std::string completion_text;
  std::vector<int> cards;      // the copy's cards: 0 to n-1 (its slots are closed up), in slot order
};

// GUI thread: saves the open project into a scratch folder of the projects folder under the package's
// base name as its title (the open project keeps its own), and copies the values. False when the save
// failed or a file of the copy came out short (nothing is left behind; status, when given, says why:
// EXPORT_NO_SPACE or EXPORT_NO_COPY).
bool export_take_snapshot(const char *package_path, export_snapshot *out, export_status *status = nullptr);
// Deletes the scratch folder. Any thread.
void export_drop_snapshot(export_snapshot *snapshot);

// Writes one picture entry: the picture decoded, shrunk to fit the box when it is larger (never
// enlarged), saved as JPEG quality 80. The stored size goes to out_w and out_h (may be null).
// False when the picture cannot be read (nothing written) or the entry could not be written.
bool add_image_entry(std::FILE *package, const char *source_path, const char *entry_name, int box_w, int box_h,
                     int *out_w, int *out_h);
// Writes launcher, marker, cabinet, media and "gsetup.ini". Stops at the first failure (status says which).
bool build_package_body(std::FILE *package, const export_snapshot &snapshot, export_status *status);
// The whole package, mode 0755. On failure the unfinished file is removed and status says why.
bool export_write_package(const export_snapshot &snapshot, const char *destination, export_status *status);

// Where the snapshot's scratch folders go: never listed as projects, removed at the next start when a
// crash left one behind.
std::string export_scratch_prefix(void);
