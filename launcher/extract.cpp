// The launcher's client of the cabinet engine: runtime-backed callbacks and the notification callback
// that writes each file into the destination folder with its times and attributes.
#include "launcher/cab.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>   // what stands at a destination name before it is replaced
#include <system_error>

#include "platform/filemeta.h"
#include "shared/package.h"

enum { EXTRACT_PATH_MAX = 4096 };

// The folder the current copy writes into; set by cab_extract_all before it starts the copy.
static const char *extract_dest = "";
// The file being written (empty between files): a copy that fails while it is open removes it, so a
// truncated program is never left behind to be started.
static char extract_current[EXTRACT_PATH_MAX];
// A destination name that could not be created: the copy ends there with error 8, not as an abort.
static bool extract_create_failed;

static void *rt_alloc(uint32_t size) { return std::malloc(size ? size : 1); }
static void rt_free(void *block) { std::free(block); }

static int rt_open(const char *path, int flags, int mode) {
  int access = flags & 3;
  int f = access == CAB_O_WRONLY ? FILEMETA_WRITE : access == CAB_O_RDWR ? FILEMETA_RDWR : FILEMETA_READ;
  if (flags & CAB_O_CREAT) f |= FILEMETA_CREATE;
  if (flags & CAB_O_TRUNC) f |= FILEMETA_TRUNC;
  if (flags & CAB_O_EXCL) f |= FILEMETA_EXCL;
  return filemeta_open(path, f);
}
static long rt_read(int handle, void *buffer, uint32_t count) { return filemeta_read(handle, buffer, count); }
static long rt_write(int handle, const void *buffer, uint32_t count) {
  return filemeta_write(handle, buffer, count);
}
static int rt_close(int handle) { return filemeta_close(handle); }
static long rt_seek(int handle, long offset, int origin) {
  return filemeta_seek(handle, offset, origin == CAB_SEEK_CUR   ? FILEMETA_SEEK_CUR
                                       : origin == CAB_SEEK_END ? FILEMETA_SEEK_END
                                                                : FILEMETA_SEEK_SET);
}

// Joins folder and name with one "/" unless the folder is empty or already ends in a separator.
static bool join_path(char *out, size_t cap, const char *folder, const char *name) {
  size_t len = std::strlen(folder);
  const char *sep = len == 0 || folder[len - 1] == '/' || folder[len - 1] == '\\' ? "" : "/";
  return (size_t)std::snprintf(out, cap, "%s%s%s", folder, sep, name) < cap;
}

bool cab_name_is_plain(const char *name) { return name && package_name_is_plain(name); }

// The destination path of a cabinet file. Cabinets arrive by mail: a name with a folder part, "." or
// "..", or with control characters, could reach outside the game folder or mislead whoever lists it,
// so only plain names are written (the game cabinets hold nothing else).
static bool dest_path(char *out, size_t cap, const char *cab_name) {
  char name[CAB_NAME_MAX];
  if ((size_t)std::snprintf(name, sizeof name, "%s", cab_name) >= sizeof name) return false;
  for (char *p = name; *p; p++)
    if (*p == '\\') *p = '/';
  return cab_name_is_plain(name) && join_path(out, cap, extract_dest, name);
}

// Creates the output file as a new file of its own: a regular file of that name is removed first (so a
// hard link to it elsewhere keeps its bytes), anything else there (a symbolic link, a folder) is left
// alone and the file cannot be created. The exclusive create never follows a link put there meanwhile.
static int create_output(const char *path) {
  std::error_code ec;
  std::filesystem::file_status there = std::filesystem::symlink_status(path, ec);
  if (std::filesystem::exists(there)) {
    if (!std::filesystem::is_regular_file(there) || !std::filesystem::remove(path, ec)) return -1;
  }
  return rt_open(path, CAB_O_WRONLY | CAB_O_CREAT | CAB_O_EXCL | CAB_O_BINARY | CAB_O_SEQUENTIAL,
                 CAB_S_IREAD | CAB_S_IWRITE);
}

static long extract_notify(int kind, cab_notification *note) {
  char path[EXTRACT_PATH_MAX];
  switch (kind) {
  case CAB_NOTIFY_COPY_FILE: {
    if (!dest_path(path, sizeof path, note->text1)) return -1;
    int handle = create_output(path);
    if (handle < 0) {
      extract_create_failed = true;
      return -1;
    }
    std::snprintf(extract_current, sizeof extract_current, "%s", path);
    return handle;
  }
  case CAB_NOTIFY_CLOSE_FILE: {
    // Time and mode go through the handle of the file this copy created (a name can be swapped
    // meanwhile; the open file cannot): the time as the last step after the data, then read-only, of
    // the honoured attributes (mask 0x27) the only one with a meaning here.
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", note->handle);
    filemeta_set_dos_time(note->handle, note->date, note->time);
    filemeta_set_readonly(self, (note->attributes & CAB_ATTR_MASK & CAB_ATTR_READONLY) != 0);
    rt_close(note->handle);
    extract_current[0] = 0;
    return 1;
  }
  case CAB_NOTIFY_NEXT_CABINET:
    return -1;   // sets of several cabinets are not supported
  default:
    return 0;
  }
}

bool cab_extract_all(const char *cabinet_path, const char *dest_folder, cab_error *error, cab_budget *budget) {
  cab_error local = {};
  if (!cabinet_path || !dest_folder) {
    if (error) *error = cab_error{CAB_ERR_CABINET_NOT_FOUND, 0, true};
    return false;
  }
  cab_context *c = cab_create(rt_alloc, rt_free, rt_open, rt_read, rt_write, rt_close, rt_seek, CAB_CPU_X86,
                              &local);
  if (!c) {
    if (error) *error = local;
    return false;
  }
  int handle = rt_open(cabinet_path, CAB_O_RDONLY | CAB_O_BINARY | CAB_O_SEQUENTIAL, 0);
  if (handle < 0) {
    cab_destroy(c);
    if (error) *error = cab_error{CAB_ERR_CABINET_NOT_FOUND, 0, true};
    return false;
  }
  cab_info info;
  bool is_cab = cab_is_cabinet(c, handle, &info);
  rt_close(handle);
  if (!is_cab) {
    cab_destroy(c);
    if (error) *error = local.failed ? local : cab_error{CAB_ERR_NOT_A_CABINET, 0, true};
    return false;
  }
  // Folder part (up to and including the last separator) and file name of the cabinet.
  char folder[EXTRACT_PATH_MAX];
  const char *slash = std::strrchr(cabinet_path, '/');
  size_t folder_len = slash ? (size_t)(slash - cabinet_path) + 1 : 0;
  if (folder_len >= sizeof folder) {
    cab_destroy(c);
    if (error) *error = cab_error{CAB_ERR_CABINET_NOT_FOUND, 0, true};
    return false;
  }
  std::memcpy(folder, cabinet_path, folder_len);
  folder[folder_len] = 0;

  if (budget) cab_set_expand_budget(c, budget->expanded, budget->limit);
  extract_dest = dest_folder;
  extract_current[0] = 0;
  extract_create_failed = false;
  bool copied = cab_copy(c, cabinet_path + folder_len, folder, 0, extract_notify, nullptr, nullptr);
  if (!copied && extract_current[0]) std::remove(extract_current);   // the engine has closed it
  if (!copied && extract_create_failed) local.code = CAB_ERR_TARGET_FILE;
  extract_current[0] = 0;
  extract_dest = "";
  if (budget) budget->expanded = cab_expanded(c);
  bool destroyed = cab_destroy(c);
  if (error) *error = local;
  return copied && destroyed;
}
