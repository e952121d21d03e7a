// Game package format: the launcher image, the package marker, then named file entries (writer and reader).
#pragma once

#include <cstdint>
#include <cstdio>

enum {
  PACKAGE_MARKER_LEN = 26,   // "COUPLER<" + two decimal numbers + '-' + '>' without terminator
  PACKAGE_NAME_MAX = 259,    // longest entry name; readers keep it in a buffer of PACKAGE_NAME_MAX + 1
  PACKAGE_CHUNK = 1024,      // copy step of the writer and the reader
  // Entries one package may hold: a studio's package has a cabinet, a dozen project files and at most 50
  // card pictures; one of thousands of entries is made to flood the folder it is unpacked into.
  PACKAGE_ENTRIES_MAX = 1000,
};
#define PACKAGE_ENTRY_MAGIC 0x46504D4Cu  // "LMPF" read as a little-endian 32-bit value

// The marker is formatted at run time from its pattern and two numbers, so no binary ever holds its text
// (a launcher image that did would be cut at the wrong place). `out` gets the 26 bytes and a terminator.
void package_marker(char out[PACKAGE_MARKER_LEN + 1]);

// ---- Writer: each appends at the current end of the open package and returns true when all writes worked.
bool package_copy_raw(std::FILE *package, const char *path);   // the launcher image, without header
bool package_write_marker(std::FILE *package);
// entry_name may be null: the stored name is then taken from source_path. Only base name and extension
// are stored. False when the source cannot be opened (nothing written) or a read or write fails.
bool package_add_file(std::FILE *package, const char *source_path, const char *entry_name);

// ---- Reader
// Leaves the position just behind the first marker in the file; false when the file ends first.
bool package_find_marker(std::FILE *package);
// Reads magic, name length, name and size. False at the end of the sequence, which is also how damage
// ends it: a short header, a wrong magic, a name length of 0 or above PACKAGE_NAME_MAX, and a name that
// could reach outside the folder it is unpacked into (a folder part, "." or "..", an embedded NUL).
bool package_read_entry_header(std::FILE *package, char name[PACKAGE_NAME_MAX + 1], uint32_t *size);
// Writes the next size bytes into a new (or truncated) file. False when the destination cannot be created
// (then nothing is consumed) or the package or a write ends early (the bytes copied so far stay).
bool package_copy_entry(std::FILE *package, const char *dest_path, uint32_t size);
bool package_skip_entry(std::FILE *package, uint32_t size);

// ---- Reader's name rules
// Lower-cases the letters A to Z in place ("@Title.txt" is unpacked as "@title.txt").
void package_lower_name(char *name);
// An entry whose lower-cased name contains ".cab" anywhere is a cabinet entry.
bool package_is_cabinet_name(const char *lowered_name);
// Whether a name names a plain file inside a folder: not empty, no "/" or "\", not "." or "..", no
// control character (0x00-0x1F, 0x7F).
bool package_name_is_plain(const char *name);
