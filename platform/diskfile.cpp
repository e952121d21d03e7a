// Project storage on POSIX: descriptors, flock, lstat, fsync and renameat2.
#include "platform/diskfile.h"

#include <fcntl.h>      // open without following links or waiting on pipes; renameat2 and RENAME_EXCHANGE
#include <sys/file.h>   // flock
#include <sys/stat.h>   // what a name is: regular file, link, pipe
#include <unistd.h>     // close, fsync, getuid, read

#include <ctime>

int diskfile_hold(const char *folder) {
  if (!folder || !*folder) return -1;
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The lock's result is ignored. With LOCK_NB, a lock held elsewhere makes flock fail at once,
  // and the open descriptor is still returned.
  if (fd >= 0) flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

void diskfile_release(int handle) {
  if (handle >= 0) close(handle);   // closing releases the lock
}

int diskfile_claim_abandoned(const char *folder, long max_age_seconds) {
  // O_NOFOLLOW makes open fail on a link, so only a real folder can be claimed.
  const int fd = folder ? open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
  if (fd < 0) return -1;
  struct stat st;
  // The lock is tried last, only after ownership and age pass. With max_age_seconds 3600, a folder
  // changed 3601 s ago qualifies and one changed 3600 s ago does not.
  if (fstat(fd, &st) == 0 && st.st_uid == getuid() && time(nullptr) - st.st_mtime > max_age_seconds &&
      flock(fd, LOCK_EX | LOCK_NB) == 0)
    return fd;
  close(fd);
  return -1;
}

int diskfile_entry_exists(const char *path) {
  struct stat st;
  return path && lstat(path, &st) == 0;
}

int diskfile_is_link(const char *path) {
  struct stat st;
  return path && lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

long diskfile_size(const char *path) {
  struct stat st;
  // stat follows links, so a link to a regular file reports the target's size.
  return path && stat(path, &st) == 0 && S_ISREG(st.st_mode) ? (long)st.st_size : -1;
}

long diskfile_own_size(const char *path) {
  struct stat st;
  return path && lstat(path, &st) == 0 && S_ISREG(st.st_mode) ? (long)st.st_size : -1;
}

int diskfile_entry_stamp(const char *path, diskfile_stamp *out) {
  struct stat st;
  if (!path || lstat(path, &st) != 0) return 0;
  out->size = st.st_size;
  out->seconds = st.st_mtim.tv_sec;
  out->nanoseconds = st.st_mtim.tv_nsec;
  return 1;
}

// Opened without waiting on a pipe (O_NONBLOCK) and checked to be a regular file before any read.
static int open_regular(const char *path, int flags) {
  // 0666 matters only when flags include O_CREAT, and the umask trims it.
  int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  // Blocking mode is restored once the file is known to be regular, so later reads wait normally.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int diskfile_read_regular(const char *path, std::string &out, long limit) {
  int fd = open_regular(path, O_RDONLY);
  if (fd < 0) return 0;
  char block[65536];
  ssize_t n = 0;
  while ((limit < 0 || (long)out.size() < limit) && (n = read(fd, block, sizeof block)) > 0) out.append(block, (size_t)n);
  close(fd);
  // n holds the last read's result: 0 at the end, above 0 when the limit stopped the loop, and -1
  // on an error.
  return n >= 0;
}

std::FILE *diskfile_create_regular(const char *path) {
  int fd = open_regular(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
  // When fdopen succeeds, the FILE owns fd and fclose closes it; otherwise fd is closed below.
  std::FILE *f = fd < 0 ? nullptr : fdopen(fd, "wb");
  if (!f && fd >= 0) close(fd);
  return f;
}

void diskfile_flush(const char *path, bool folder) {
  int fd = open(path, (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool diskfile_sync(std::FILE *file) { return fsync(fileno(file)) == 0; }

bool diskfile_exchange(const char *a, const char *b) {
  // Both names trade places atomically; this fails when either name is missing.
  return renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) == 0;
}

int diskfile_input_descriptor(void) { return STDIN_FILENO; }

bool diskfile_input_drain(void) {
  char buffer[256];
  return read(STDIN_FILENO, buffer, sizeof buffer) > 0;
}
