// Temporary folder and unique temporary files.
#include "platform/tempfile.h"

#include <fcntl.h>     // open with O_EXCL
#include <sys/time.h>  // gettimeofday, to vary the first name tried
#include <unistd.h>    // close, getpid

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static unsigned temp_counter;

int temp_dir(char *out, int size) {
  if (!out || size <= 0) return 0;
  const char *dir = getenv("TMPDIR");
  if (!dir || !*dir) dir = "/tmp";
  size_t len = strlen(dir);
  bool slash = dir[len - 1] == '/';
  if ((int)(len + (slash ? 0 : 1)) >= size) return 0;
  memcpy(out, dir, len);
  if (!slash) out[len++] = '/';
  out[len] = 0;
  return (int)len;
}

int temp_file_in(const char *dir, const char *prefix, char *out, int size) {
  if (!dir || !prefix || !out || size <= 0 || strchr(prefix, '/')) return 0;
  const char *sep = (*dir && dir[strlen(dir) - 1] != '/') ? "/" : "";
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  // Four hex digits, as the names were on the platform this was designed for; probe every one of them.
  unsigned start = (unsigned)(tv.tv_usec ^ (tv.tv_sec << 4) ^ (getpid() << 8)) + temp_counter++ * 7919u;
  for (unsigned i = 0; i < 0x10000; i++) {
    unsigned n = (start + i) & 0xFFFF;
    int len = snprintf(out, size, "%s%s%s%04X.tmp", dir, sep, prefix, n);
    if (len < 0 || len >= size) {
      out[0] = 0;
      return 0;
    }
    int fd = open(out, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      return 1;
    }
    if (errno != EEXIST) break;
  }
  out[0] = 0;
  return 0;
}

int temp_file(const char *prefix, char *out, int size) {
  char dir[4096];
  if (!temp_dir(dir, sizeof dir)) return 0;
  return temp_file_in(dir, prefix, out, size);
}
