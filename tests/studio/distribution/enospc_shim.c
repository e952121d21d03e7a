// A disk that fills up, for tests without root: preloaded (LD_PRELOAD), it lets the writes into regular
// files (under one folder, or anywhere) take a budget of bytes and fails every write beyond it with ENOSPC,
// as a full disk would: the write that crosses the line stores what fits, later ones store nothing,
// space reservations fail, statvfs reports no room left, and renames into the folder fail where the test
// asks for it (a full directory that cannot take a new name; most renames still work on a full disk).
// The test arms it through enospc_shim_arm, found with dlsym; unarmed it changes nothing.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static long long budget = -1;   // bytes still allowed; -1: not armed
static long long used;          // bytes let through since arming
static char folder[PATH_MAX];   // "" counts every regular file
static int renames_fail;

void enospc_shim_arm(long long bytes, const char *under, int renames_fail_when_full) {
  __atomic_store_n(&used, 0, __ATOMIC_SEQ_CST);
  snprintf(folder, sizeof folder, "%s", under ? under : "");
  renames_fail = renames_fail_when_full;
  __atomic_store_n(&budget, bytes, __ATOMIC_SEQ_CST);
}

void enospc_shim_disarm(void) { __atomic_store_n(&budget, -1, __ATOMIC_SEQ_CST); }

long long enospc_shim_used(void) { return __atomic_load_n(&used, __ATOMIC_SEQ_CST); }

#define REAL(name) \
  static __typeof__(name) *real_##name; \
  if (!real_##name) real_##name = (__typeof__(name) *)dlsym(RTLD_NEXT, #name)

static int under_folder(const char *path) {
  const size_t n = strlen(folder);
  return n == 0 || (strncmp(path, folder, n) == 0 && (path[n] == '/' || path[n] == 0 || folder[n - 1] == '/'));
}

// Whether writes to fd draw on the budget: armed, a regular file, inside the folder.
static int counted(int fd) {
  if (__atomic_load_n(&budget, __ATOMIC_SEQ_CST) < 0) return 0;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  if (!folder[0]) return 1;
  char link[64], path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t len = readlink(link, path, sizeof path - 1);
  if (len <= 0) return 0;
  path[len] = 0;
  return under_folder(path);
}

// How many of `wanted` bytes may still be written (0: the disk is full).
static size_t allowance(size_t wanted) {
  long long left = __atomic_load_n(&budget, __ATOMIC_SEQ_CST);
  for (;;) {
    const long long take = left < (long long)wanted ? left : (long long)wanted;
    if (take <= 0) return 0;
    if (__atomic_compare_exchange_n(&budget, &left, left - take, 0, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
      __atomic_add_fetch(&used, take, __ATOMIC_SEQ_CST);
      return (size_t)take;
    }
  }
}

static int exhausted(void) { return __atomic_load_n(&budget, __ATOMIC_SEQ_CST) == 0; }

// A folder of the full disk.
static int shows_full(const char *path) { return exhausted() && under_folder(path); }

ssize_t write(int fd, const void *buf, size_t count) {
  REAL(write);
  if (!counted(fd) || count == 0) return real_write(fd, buf, count);
  const size_t allowed = allowance(count);
  if (allowed == 0) {
    errno = ENOSPC;
    return -1;
  }
  return real_write(fd, buf, allowed);
}

ssize_t pwrite(int fd, const void *buf, size_t count, off_t offset) {
  REAL(pwrite);
  if (!counted(fd) || count == 0) return real_pwrite(fd, buf, count, offset);
  const size_t allowed = allowance(count);
  if (allowed == 0) {
    errno = ENOSPC;
    return -1;
  }
  return real_pwrite(fd, buf, allowed, offset);
}

ssize_t pwrite64(int fd, const void *buf, size_t count, off_t offset) { return pwrite(fd, buf, count, offset); }

ssize_t writev(int fd, const struct iovec *iov, int iovcnt) {
  REAL(writev);
  if (!counted(fd)) return real_writev(fd, iov, iovcnt);
  ssize_t done = 0;   // one buffer after the other, so the budget cuts exactly
  for (int i = 0; i < iovcnt; i++) {
    const ssize_t n = write(fd, iov[i].iov_base, iov[i].iov_len);
    if (n < 0) return done > 0 ? done : -1;
    done += n;
    if ((size_t)n < iov[i].iov_len) break;
  }
  return done;
}

size_t fwrite(const void *ptr, size_t size, size_t nmemb, FILE *stream) {
  REAL(fwrite);
  const size_t bytes = size * nmemb;
  if (bytes == 0 || !counted(fileno(stream))) return real_fwrite(ptr, size, nmemb, stream);
  const size_t allowed = allowance(bytes);
  const size_t whole = size ? allowed / size : 0;
  size_t put = whole ? real_fwrite(ptr, size, whole, stream) : 0;
  if (allowed < bytes) {
    // What fits goes into the stream's buffer; the rest fails as the stream would on a full disk.
    errno = ENOSPC;
    stream->_flags |= _IO_ERR_SEEN;
  }
  return put;
}

int fputs(const char *s, FILE *stream) {
  const size_t n = strlen(s);
  return fwrite(s, 1, n, stream) == n ? 1 : EOF;
}

int fputc(int c, FILE *stream) {
  const unsigned char byte = (unsigned char)c;
  return fwrite(&byte, 1, 1, stream) == 1 ? byte : EOF;
}

int putc(int c, FILE *stream) { return fputc(c, stream); }

ssize_t sendfile(int out_fd, int in_fd, off_t *offset, size_t count) {
  REAL(sendfile);
  if (!counted(out_fd) || count == 0) return real_sendfile(out_fd, in_fd, offset, count);
  const size_t allowed = allowance(count);
  if (allowed == 0) {
    errno = ENOSPC;
    return -1;
  }
  return real_sendfile(out_fd, in_fd, offset, allowed);
}

ssize_t sendfile64(int out_fd, int in_fd, off_t *offset, size_t count) {
  return sendfile(out_fd, in_fd, offset, count);
}

ssize_t copy_file_range(int in_fd, off_t *in_off, int out_fd, off_t *out_off, size_t len, unsigned flags) {
  REAL(copy_file_range);
  if (!counted(out_fd) || len == 0) return real_copy_file_range(in_fd, in_off, out_fd, out_off, len, flags);
  const size_t allowed = allowance(len);
  if (allowed == 0) {
    errno = ENOSPC;
    return -1;
  }
  return real_copy_file_range(in_fd, in_off, out_fd, out_off, allowed, flags);
}

int fallocate(int fd, int mode, off_t offset, off_t len) {
  REAL(fallocate);
  if (counted(fd) && exhausted()) {
    errno = ENOSPC;
    return -1;
  }
  return real_fallocate(fd, mode, offset, len);
}

int fallocate64(int fd, int mode, off_t offset, off_t len) { return fallocate(fd, mode, offset, len); }

int posix_fallocate(int fd, off_t offset, off_t len) {
  REAL(posix_fallocate);
  if (counted(fd) && exhausted()) return ENOSPC;
  return real_posix_fallocate(fd, offset, len);
}

int posix_fallocate64(int fd, off_t offset, off_t len) { return posix_fallocate(fd, offset, len); }

int rename(const char *from, const char *to) {
  REAL(rename);
  if (renames_fail && shows_full(to)) {
    errno = ENOSPC;
    return -1;
  }
  return real_rename(from, to);
}

int statvfs(const char *path, struct statvfs *buf) {
  REAL(statvfs);
  const int r = real_statvfs(path, buf);
  if (r == 0 && shows_full(path)) buf->f_bavail = buf->f_bfree = 0;
  return r;
}

int statvfs64(const char *path, struct statvfs64 *buf) {
  REAL(statvfs64);
  const int r = real_statvfs64(path, buf);
  if (r == 0 && shows_full(path)) buf->f_bavail = buf->f_bfree = 0;
  return r;
}
