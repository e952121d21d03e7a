// Temporary folder and unique temporary files.
#pragma once

// "$TMPDIR" or "/tmp", always ending in "/". Result: the length, 0 when it does not fit.
int temp_dir(char *out, int size);
// Creates a new empty file "<temp dir><prefix><4 hex digits>.tmp" that did not exist before and writes
// its full name to out. Result 1 on success, 0 when no name was free or the folder is not writable.
int temp_file(const char *prefix, char *out, int size);
// The same inside the given folder (used by tests and by callers that keep their own scratch folder).
int temp_file_in(const char *dir, const char *prefix, char *out, int size);
