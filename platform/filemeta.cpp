// Low-level file handles, file times and attributes for the launcher's cabinet callbacks.
#include "platform/filemeta.h"

#include <cerrno>
#include <ctime>      // mktime: the DOS fields are local time
#include <fcntl.h>    // open, utimensat flags
#include <sys/stat.h> // fchmod, futimens
#include <unistd.h>   // read, write, close, lseek

int filemeta_open(const char *path, int flags) {
  int mode = flags & 3;
  int os = mode == FILEMETA_WRITE ? O_WRONLY : mode == FILEMETA_RDWR ? O_RDWR : O_RDONLY;
  if (flags & FILEMETA_CREATE) os |= O_CREAT;
  if (flags & FILEMETA_TRUNC) os |= O_TRUNC;
  if (flags & FILEMETA_EXCL) os |= O_EXCL;
  int fd;
  do fd = ::open(path, os | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  // Handle 0 means "skip this file" to the cabinet engine, so a process started without standard
  // streams must not hand out the low numbers.
  if (fd >= 0 && fd <= 2) {
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    fd = moved;
  }
  return fd;
}

long filemeta_read(int handle, void *buffer, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    ssize_t got = ::read(handle, (char *)buffer + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += (uint32_t)got;
  }
  return (long)done;
}

long filemeta_write(int handle, const void *buffer, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    ssize_t put = ::write(handle, (const char *)buffer + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return done ? (long)done : -1;
    done += (uint32_t)put;
  }
  return (long)done;
}

int filemeta_close(int handle) {
  return ::close(handle) == 0 ? 0 : -1;
}

long filemeta_seek(int handle, long offset, int origin) {
  int whence = origin == FILEMETA_SEEK_CUR ? SEEK_CUR : origin == FILEMETA_SEEK_END ? SEEK_END : SEEK_SET;
  off_t at = ::lseek(handle, (off_t)offset, whence);
  return at < 0 ? -1 : (long)at;
}

int64_t filemeta_dos_time_to_unix(uint16_t dos_date, uint16_t dos_time) {
  struct tm t = {};
  t.tm_year = 80 + (dos_date >> 9);
  t.tm_mon = ((dos_date >> 5) & 15) - 1;
  t.tm_mday = dos_date & 31;
  t.tm_hour = dos_time >> 11;
  t.tm_min = (dos_time >> 5) & 63;
  t.tm_sec = (dos_time & 31) * 2;
  t.tm_isdst = -1;   // let the zone rules say whether summer time applied on that day
  time_t at = mktime(&t);
  return at == (time_t)-1 ? -1 : (int64_t)at;
}

bool filemeta_set_dos_time(int handle, uint16_t dos_date, uint16_t dos_time) {
  int64_t at = filemeta_dos_time_to_unix(dos_date, dos_time);
  if (at < 0) return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = (time_t)at;
  times[1].tv_nsec = 0;
  return futimens(handle, times) == 0;
}

bool filemeta_set_readonly(const char *path, bool readonly) {
  struct stat st;
  if (::stat(path, &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  mode = readonly ? (mode & ~(mode_t)0222) : (mode | S_IWUSR);
  return mode == (st.st_mode & 07777) || ::chmod(path, mode) == 0;
}
