// Cabinet extraction engine: a context with memory and file callbacks, a header test, a copy that reports
// every event to a notification callback, and the launcher's one client operation `cab_extract_all`.
#pragma once

#include <cstdint>

// Open flags and permissions handed to the open callback (the values of the Windows C runtime).
enum {
  CAB_O_RDONLY = 0x0000,
  CAB_O_WRONLY = 0x0001,
  CAB_O_RDWR = 0x0002,
  CAB_O_SEQUENTIAL = 0x0020,
  CAB_O_CREAT = 0x0100,
  CAB_O_TRUNC = 0x0200,
  CAB_O_EXCL = 0x0400,
  CAB_O_BINARY = 0x8000,
  CAB_S_IWRITE = 0x0080,
  CAB_S_IREAD = 0x0100,
};
enum { CAB_SEEK_SET = 0, CAB_SEEK_CUR = 1, CAB_SEEK_END = 2 };

// The callbacks; handles are small integers as the open callback returns them. Every file and memory
// access of the engine goes through them.
typedef void *(*cab_alloc_fn)(uint32_t size);
typedef void (*cab_free_fn)(void *block);
typedef int (*cab_open_fn)(const char *path, int flags, int mode);   // handle, or -1
typedef long (*cab_read_fn)(int handle, void *buffer, uint32_t count);        // bytes read, or -1
typedef long (*cab_write_fn)(int handle, const void *buffer, uint32_t count); // bytes written, or -1
typedef int (*cab_close_fn)(int handle);                                      // 0, or -1
typedef long (*cab_seek_fn)(int handle, long offset, int origin);             // new position, or -1

enum cab_error_code {
  CAB_ERR_NONE = 0,
  CAB_ERR_CABINET_NOT_FOUND = 1,
  CAB_ERR_NOT_A_CABINET = 2,
  CAB_ERR_UNKNOWN_VERSION = 3,     // extra: the version found
  CAB_ERR_CORRUPT = 4,
  CAB_ERR_NO_MEMORY = 5,
  CAB_ERR_BAD_COMPRESSION = 6,
  CAB_ERR_DECOMPRESS = 7,
  CAB_ERR_TARGET_FILE = 8,
  CAB_ERR_RESERVE_MISMATCH = 9,
  CAB_ERR_WRONG_CABINET = 10,
  CAB_ERR_USER_ABORT = 11,
};

// Filled by every failing operation.
struct cab_error {
  int32_t code;
  int32_t extra;
  bool failed;
};

// What the header test reports.
struct cab_info {
  int32_t cabinet_size;
  uint16_t folders;
  uint16_t files;
  uint16_t set_id;
  uint16_t position;   // index of this cabinet in its set
  bool has_reserve;
  bool has_prev;
  bool has_next;
};

enum cab_notify_kind {
  CAB_NOTIFY_CABINET_INFO = 0,   // text1 next cabinet, text2 next disk, text3 cabinet folder; set_id, position
  CAB_NOTIFY_PARTIAL_FILE = 1,   // text1 file name, text2 first cabinet, text3 first disk
  CAB_NOTIFY_COPY_FILE = 2,      // text1 name; size, date, time, attributes. Answer: handle, 0 skip, -1 abort
  CAB_NOTIFY_CLOSE_FILE = 3,     // text1 name; handle, date, time, attributes. Answer: true, false (error 8), -1
  CAB_NOTIFY_NEXT_CABINET = 4,   // text1 next cabinet, text2 next disk, text3 cabinet folder (may be changed)
  CAB_NOTIFY_ENUMERATE = 5,      // size: index of the next file entry, folder: entries left (both changeable)
};

// Field order of the published interface.
struct cab_notification {
  int32_t size;
  char *text1;
  char *text2;
  char *text3;
  void *user;
  int handle;
  uint16_t date;         // DOS format
  uint16_t time;         // DOS format
  uint16_t attributes;
  uint16_t set_id;
  uint16_t position;
  uint16_t folder;
  int32_t error;
};
typedef long (*cab_notify_fn)(int kind, cab_notification *note);
typedef long (*cab_decrypt_fn)(void *request);   // accepted for the interface's shape; never called

enum {
  CAB_ATTR_READONLY = 0x01,
  CAB_ATTR_HIDDEN = 0x02,
  CAB_ATTR_SYSTEM = 0x04,
  CAB_ATTR_ARCHIVE = 0x20,
  CAB_ATTR_MASK = 0x27,        // the attributes the launcher honours
  CAB_CPU_X86 = 1,             // processor family the launcher passes
  CAB_NAME_MAX = 256,          // stored names and neighbour names, terminator included
  // Bytes one copy may expand to, over all cabinets it joins, and one package over all its cabinets (game
  // cabinets hold a few MB); a cabinet that claims more, or whose files share bytes, is refused as
  // corrupt before anything is written.
  CAB_EXPANDED_MAX = 1 << 30,
};

struct cab_context;

// Null (error 5) when memory for the context cannot be had.
cab_context *cab_create(cab_alloc_fn alloc, cab_free_fn release, cab_open_fn open, cab_read_fn read,
                        cab_write_fn write, cab_close_fn close, cab_seek_fn seek, int cpu_type,
                        cab_error *error);
// Reads the 36-byte header at the handle's position. A file that is no cabinet sets no error code;
// a version other than 1.3 sets error 3 with the version found.
bool cab_is_cabinet(cab_context *context, int handle, cab_info *info);
// Processes every file of cabinet_folder + cabinet_name in order; true when the whole cabinet was done.
// Before anything is written it refuses (error 4) folders whose files share bytes and copies that would
// expand past CAB_EXPANDED_MAX, and (error 7) block headers whose sizes the data cannot have. A stored
// name past CAB_NAME_MAX ends the copy at that file with error 4; the files before it are processed.
// A file that goes on in the next cabinet of a set asks for it (notification 4); unless the answer is -1
// the engine joins the cabinet the current one names (in the folder of text3) and carries on there.
bool cab_copy(cab_context *context, const char *cabinet_name, const char *cabinet_folder, int flags,
              cab_notify_fn notify, cab_decrypt_fn decrypt, void *user);
bool cab_destroy(cab_context *context);
// The bound of CAB_EXPANDED_MAX covers every copy of a context together with the bytes earlier copies
// expanded to: a package's cabinets share one (set it before the first copy; the default is 0 of
// CAB_EXPANDED_MAX). cab_expanded is the running total the copies so far claimed.
void cab_set_expand_budget(cab_context *context, uint64_t expanded, uint64_t limit);
uint64_t cab_expanded(const cab_context *context);

// Bytes the cabinets of one package expanded to so far, and the most they may (CAB_EXPANDED_MAX).
struct cab_budget {
  uint64_t expanded;
  uint64_t limit;
};

// The launcher's client: expands every file of the cabinet into dest_folder with its attributes and times.
// Names that are not plain file names (see below) end the copy with error 11 and never create anything;
// a name the destination cannot take as a new file of its own (a folder or a symbolic link stands there,
// the file system refuses it) ends the copy with error 8. A file whose expansion fails is removed; files
// completed before it stay. True on full success. `error` may be null. With a budget, the cabinet's bytes
// count against it together with the earlier ones (a copy that would pass it fails with error 4 before
// anything is written), and its expanded is advanced.
bool cab_extract_all(const char *cabinet_path, const char *dest_folder, cab_error *error = nullptr,
                     cab_budget *budget = nullptr);
// A name the client writes: not empty, not "." or "..", no folder part and no control character
// (0x00-0x1F, 0x7F).
bool cab_name_is_plain(const char *name);
