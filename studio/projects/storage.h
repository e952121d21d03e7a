// File work under the open project: case-forgiving reads, whole-file writes, and folders swapped in whole.
//
// Usage: the project code writes a save into a staging folder (store_staging_name), then calls
// store_swap_in, so a project folder is always either the previous save or the new one, complete.
// Names that come from project files pass store_plain_name before they are joined to a folder.
#pragma once

#include <string>

// A file name that stays inside its folder: not empty, at most 259 bytes, no "/", "\", control
// characters, and not "." or "..".
int store_plain_name(const char *name);
// The existing spelling of a path whose last parts may differ in letter case ("" when nothing matches).
std::string store_resolve(const std::string &path);
// Reads a regular file (case forgiven; a pipe or device is refused, never waited on). 1 when read.
int store_read_all(const std::string &path, std::string &out, long limit);
// Writes a regular file whole; never through a link and never into a pipe. 1 when written whole.
int store_write_all(const std::string &path, const void *bytes, long size);
// Replaces the file by a new one written beside it and renamed over it, so it is either the old file or
// the new one; a link in its place is replaced, not followed. 1 when replaced.
int store_replace_file(const std::string &path, const void *bytes, long size);
// The existing spelling of a file a project folder holds itself: a regular file (not a link, pipe or
// folder) of at most max_bytes (-1: any size). "" otherwise. Project folders may come from anyone;
// their files are read only through this.
std::string store_own_file(const std::string &path, long max_bytes);
// Whether the path is a link (the link itself, not what it names).
int store_is_link(const std::string &path);
int store_copy(const std::string &from, const std::string &to);             // 1 when copied (from forgiven)
void store_delete_files(const std::string &folder);    // regular files only; sub-folders stay
void store_remove_tree(const std::string &folder);     // the folder and everything in it
// Flushes every file of the folder and the folder itself to the disk (so a power cut after the swap
// cannot leave empty files in the new project). Fuzzing turns this off: it costs disk time only.
void store_flush_folder(const std::string &folder);
void store_set_durable(int on);

// Leftovers of saves carry this prefix; they are never listed as projects.
inline constexpr char STORE_STAGING_PREFIX[] = ".orv-save-";
inline constexpr char STORE_RETIRED_PREFIX[] = ".orv-old-";
int store_is_leftover(const char *entry);
std::string store_staging_name(const std::string &parent, const std::string &folder);
// Puts the complete staging folder in the place of parent/folder in one step (the old content, if any,
// ends in the staging name and is deleted). 1 when parent/folder now holds the staging content.
int store_swap_in(const std::string &parent, const std::string &staging, const std::string &folder);
// Finishes what an interrupted save left in parent: a retired folder whose project is missing goes back,
// every other leftover is deleted.
void store_tidy(const std::string &parent);

// The hook tests use to stop a save after its n-th step (0 = never). Steps are counted by store_step.
void store_set_fail_after(int steps);
int store_step(void);   // 1 to go on, 0 when the hook stops here
