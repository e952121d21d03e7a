// Files and folders on the disk as the studio's project storage needs them: folders held while a program
// works in them, tests of what a name is, whole reads and writes of regular files only, flushes and the
// exchange of two folders. No toolkit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// ---- Work folders ---------------------------------------------------------------------------------------
// Holds the folder for as long as the handle is open: other programs see it as in use. A handle for
// diskfile_release, or -1 when the folder cannot be opened (a folder held elsewhere is still opened).
int diskfile_hold(const char *folder);
void diskfile_release(int handle);   // -1 is ignored
// When the folder (not a link) is this user's, unchanged for more than max_age_seconds and held by no
// running program (what a killed program left behind), it is held from now on and the handle returned;
// else -1. The caller removes it, then releases the handle.
int diskfile_claim_abandoned(const char *folder, long max_age_seconds);

// ---- What a name is -------------------------------------------------------------------------------------
int diskfile_entry_exists(const char *path);   // anything: file, folder, link (also a broken one), pipe
int diskfile_is_link(const char *path);
long diskfile_size(const char *path);          // a regular file's size (also behind a link), or -1
long diskfile_own_size(const char *path);      // the same for a regular file itself (not a link), or -1
// Size and change time of the entry itself (links not followed); 0 when it cannot be read.
struct diskfile_stamp {
  int64_t size;
  int64_t seconds, nanoseconds;
};
int diskfile_entry_stamp(const char *path, diskfile_stamp *out);

// ---- Whole files ----------------------------------------------------------------------------------------
// Reads a regular file (a pipe or device is refused without waiting) into out, at most limit bytes (no
// limit when negative). 1 when it was read to its end or the limit.
int diskfile_read_regular(const char *path, std::string &out, long limit);
// Creates or truncates a regular file for writing; a link or a pipe under the name is refused. Null on failure.
std::FILE *diskfile_create_regular(const char *path);
// Asks the disk to keep the file's or folder's content (the names in a folder, for a folder).
void diskfile_flush(const char *path, bool folder);
// Asks the disk to keep what was written to the open file (flushed before). False with errno on failure.
bool diskfile_sync(std::FILE *file);
// Swaps two existing names in one step. False where the file system cannot (the caller renames twice).
bool diskfile_exchange(const char *a, const char *b);

// Standard input as a descriptor to watch, and one read that drops what arrived: false at its end (the
// writer closed it) or on an error.
int diskfile_input_descriptor(void);
bool diskfile_input_drain(void);
