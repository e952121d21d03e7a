// Files and folders for names that come from data: "\" becomes "/" and letter case is forgiven.
#include "platform/files.h"

#include <dirent.h>    // readdir for the case-insensitive match
#include <fcntl.h>     // open without blocking on a FIFO
#include <strings.h>   // strcasecmp
#include <sys/file.h>  // flock
#include <sys/stat.h>  // stat, mkdir
#include <unistd.h>    // getcwd, readlink, rmdir, unlink

#include <cerrno>
#include <cstring>
#include <string>

void files_fix_slashes(char *path) {
  for (; path && *path; path++)
    if (*path == '\\') *path = '/';
}

static bool exists_any(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` without regard to case; the smallest such name when
// several differ only in case, so the choice does not depend on the order of the folder.
static bool match_in_dir(const std::string &dir, const char *name, std::string &found) {
  DIR *d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool any = false;
  while (struct dirent *e = readdir(d)) {
    if (strcasecmp(e->d_name, name) != 0) continue;
    if (!any || strcmp(e->d_name, found.c_str()) < 0) found = e->d_name;
    any = true;
  }
  closedir(d);
  return any;
}

int files_resolve(const char *path, char *out, int size) {
  if (!path || !out || size <= 0) return -1;
  std::string in(path);
  for (char &c : in)
    if (c == '\\') c = '/';
  std::string result;
  bool whole = true;
  if (!exists_any(in)) {
    size_t pos = 0;
    if (!in.empty() && in[0] == '/') {
      result = "/";
      pos = 1;
    }
    bool searchable = true;
    while (pos <= in.size()) {
      size_t end = in.find('/', pos);
      if (end == std::string::npos) end = in.size();
      std::string part = in.substr(pos, end - pos);
      bool last = end == in.size();
      if (!part.empty()) {
        std::string dir = result;
        std::string candidate = dir + part;
        if (searchable && !exists_any(candidate) && part != "." && part != "..") {
          std::string found;
          if (match_in_dir(dir, part.c_str(), found)) {
            candidate = dir + found;
          } else {
            searchable = false;
            whole = false;
          }
        } else if (!searchable) {
          whole = false;
        }
        result = candidate;
      }
      if (!last) result += '/';
      pos = end + 1;
    }
    if (whole) whole = exists_any(result);
  } else {
    result = in;
  }
  if ((int)result.size() >= size) return -1;
  memcpy(out, result.c_str(), result.size() + 1);
  return whole ? 1 : 0;
}

FILE *files_open(const char *path, const char *mode) {
  if (!path || !mode || !*path) return nullptr;
  char real[4096];
  if (files_resolve(path, real, sizeof real) < 0) return nullptr;
  // "t" (text) means nothing here; keep the rest of the mode as given.
  char m[8];
  int n = 0;
  for (const char *p = mode; *p && n < 6; p++)
    if (*p != 't') m[n++] = *p;
  m[n++] = 'e';  // close on exec: programs we start must not inherit our files
  m[n] = 0;
  FILE *f = fopen(real, m);
  // Folders open for reading here but are no files; refuse them as the original platform does.
  struct stat st;
  if (f && fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    fclose(f);
    errno = EISDIR;
    return nullptr;
  }
  return f;
}

int files_exists(const char *path) {
  if (!path || !*path) return 0;
  char real[4096];
  if (files_resolve(path, real, sizeof real) != 1) return 0;
  struct stat st;
  if (stat(real, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return access(real, R_OK) == 0;
}

FILE *files_open_regular(const char *path, long max_bytes) {
  if (!path || !*path) return nullptr;
  char real[4096];
  if (files_resolve(path, real, sizeof real) != 1) return nullptr;
  // Without O_NONBLOCK the open itself would wait for a writer on a FIFO.
  int fd = open(real, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  bool fits = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (max_bytes < 0 || st.st_size <= max_bytes);
  FILE *f = fits && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 ? fdopen(fd, "rb") : nullptr;
  if (!f) close(fd);
  return f;
}

int files_dir_exists(const char *path) {
  if (!path || !*path) return 0;
  char real[4096];
  if (files_resolve(path, real, sizeof real) != 1) return 0;
  struct stat st;
  return stat(real, &st) == 0 && S_ISDIR(st.st_mode);
}

int files_delete(const char *path) {
  if (!path || !*path) return 0;
  char real[4096];
  if (files_resolve(path, real, sizeof real) != 1) return 0;
  return unlink(real) == 0;
}

int files_mkdir(const char *path) {
  if (!path || !*path) return 0;
  char real[4096];
  if (files_resolve(path, real, sizeof real) < 0) return 0;
  if (mkdir(real, 0777) == 0) return 1;
  struct stat st;
  return stat(real, &st) == 0 && S_ISDIR(st.st_mode);
}

int files_rmdir(const char *path) {
  if (!path || !*path) return 0;
  char real[4096];
  if (files_resolve(path, real, sizeof real) != 1) return 0;
  return rmdir(real) == 0;
}

int files_lock(const char *path) {
  if (!path || !*path) return -1;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(fd);
      return -1;
    }
  }
  return fd;
}

void files_unlock(int handle) {
  if (handle >= 0) close(handle);   // closing releases the lock
}

int files_current_dir(char *out, int size) {
  if (!out || size <= 0) return 0;
  return getcwd(out, size) != nullptr;
}

int files_program_file(char *out, int size) {
  if (!out || size <= 1) return 0;
  ssize_t n = readlink("/proc/self/exe", out, size - 1);
  if (n <= 0 || n >= size - 1) return 0;
  out[n] = 0;
  return 1;
}
