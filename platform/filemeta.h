// Low-level file handles, file times and attributes for the launcher's cabinet callbacks.
#pragma once

#include <cstdint>

// Open flags of filemeta_open.
enum {
  FILEMETA_READ = 0,
  FILEMETA_WRITE = 1,
  FILEMETA_RDWR = 2,
  FILEMETA_CREATE = 0x10,   // create when missing, readable and writable for all but the umask
  FILEMETA_TRUNC = 0x20,
  FILEMETA_EXCL = 0x40,
};
enum { FILEMETA_SEEK_SET = 0, FILEMETA_SEEK_CUR = 1, FILEMETA_SEEK_END = 2 };

int filemeta_open(const char *path, int flags);                // handle (never 0 to 2), or -1
long filemeta_read(int handle, void *buffer, uint32_t count);  // bytes read (fewer only at the end), or -1
long filemeta_write(int handle, const void *buffer, uint32_t count);
int filemeta_close(int handle);                                // 0, or -1
long filemeta_seek(int handle, long offset, int origin);       // new position, or -1

// A DOS date and time (as cabinets store them) taken as local time, in seconds since the epoch; -1 when
// the fields do not make a time.
int64_t filemeta_dos_time_to_unix(uint16_t dos_date, uint16_t dos_time);
// Sets the last-write time of an open file from a DOS date and time taken as local time; the last-access
// time stays. Linux keeps no creation time.
bool filemeta_set_dos_time(int handle, uint16_t dos_date, uint16_t dos_time);
// Read-only means no write bits; otherwise the owner may write. Deleting depends on the folder only, so
// a read-only file stays deletable.
bool filemeta_set_readonly(const char *path, bool readonly);
