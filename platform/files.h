// Files and folders for names that come from data: "\" becomes "/" and letter case is forgiven.
#pragma once

#include <cstdio>

// Windows finds files without regard to letter case and Linux does not. files_resolve turns a path into
// the name that exists on disk: each part that does not exist as written is matched without regard to
// case in its folder. A part that matches nothing is kept as written (so new files can be created).
// Backslashes become "/". Result: 1 when the whole path exists, 0 otherwise (out still holds the best
// name); -1 when out is too small.
int files_resolve(const char *path, char *out, int size);
void files_fix_slashes(char *path);                   // every "\" becomes "/"

FILE *files_open(const char *path, const char *mode); // through files_resolve; null on failure
int files_exists(const char *path);                   // a regular file (also behind a link) that is readable

// Setups, project files and texts arrive by mail and are read whole: above this size (a real one is a few
// KB) such a file is refused, so a planted one cannot exhaust or stall the program that reads it.
enum { FILES_DATA_MAX_BYTES = 1 << 20 };
// Opens a regular file for reading, through files_resolve: a FIFO, a device, a folder (or a link to one)
// is refused without blocking, and so is a file larger than max_bytes (no limit when negative). Null
// on failure.
FILE *files_open_regular(const char *path, long max_bytes);
int files_dir_exists(const char *path);
int files_delete(const char *path);                   // 1 on success
int files_mkdir(const char *path);                    // 1 on success or when it already exists as a folder
int files_rmdir(const char *path);                    // empty folders only; 1 on success
// Takes turns with other processes: waits for an exclusive lock on an existing file or folder (a lock on
// a folder leaves nothing in it). A handle for files_unlock, or -1 when it cannot be opened or locked.
int files_lock(const char *path);
void files_unlock(int handle);
int files_current_dir(char *out, int size);           // the working directory; 1 on success
int files_program_file(char *out, int size);          // full name of the running program; 1 on success
