// The debug viewer channel: a local datagram socket named after the viewer's class "KELVANEDBWIN".
#include "platform/debugsock.h"

#include <poll.h>        // waiting for the next message with a time-out
#include <sys/socket.h>  // AF_UNIX datagram sockets
#include <sys/stat.h>    // checking who owns the socket file
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/tempfile.h"

// Each datagram is one message: a kind byte, then the text of a line.
static const char DEBUGSOCK_KIND_CLEAR = 'C';
static const char DEBUGSOCK_KIND_LINE = 'L';
enum { DEBUGSOCK_MAX_MESSAGE = 8192 };

int debugsock_path(char *out, int size) {
  char dir[4096];
  const char *runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) {
    snprintf(dir, sizeof dir, "%s", runtime);
  } else if (!temp_dir(dir, sizeof dir)) {
    return 0;
  }
  size_t len = strlen(dir);
  const char *sep = (len && dir[len - 1] == '/') ? "" : "/";
  int n = snprintf(out, size, "%s%sKELVANEDBWIN", dir, sep);
  return n > 0 && n < size && n < (int)sizeof(((sockaddr_un *)nullptr)->sun_path);
}

static int debugsock_address(sockaddr_un *addr) {
  memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  return debugsock_path(addr->sun_path, sizeof addr->sun_path);
}

int debugsock_connect(void) {
  sockaddr_un addr;
  if (!debugsock_address(&addr)) return -1;
  // In a shared temp folder anybody could have put a socket there: talk only to one of our own.
  struct stat st;
  if (lstat(addr.sun_path, &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid()) return -1;
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, (sockaddr *)&addr, sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

static int debugsock_send(int channel, char kind, const char *text) {
  if (channel < 0) return 0;
  char msg[DEBUGSOCK_MAX_MESSAGE];
  size_t len = text ? strlen(text) : 0;
  if (len > sizeof msg - 1) len = sizeof msg - 1;
  msg[0] = kind;
  if (len) memcpy(msg + 1, text, len);
  ssize_t sent;
  do {
    sent = send(channel, msg, len + 1, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent == (ssize_t)(len + 1);
}

int debugsock_send_clear(int channel) { return debugsock_send(channel, DEBUGSOCK_KIND_CLEAR, nullptr); }

int debugsock_send_line(int channel, const char *text) {
  return debugsock_send(channel, DEBUGSOCK_KIND_LINE, text);
}

void debugsock_close(int channel) {
  if (channel >= 0) close(channel);
}

int debugsock_listen(void) {
  sockaddr_un addr;
  if (!debugsock_address(&addr)) return -1;
  int probe = debugsock_connect();
  if (probe >= 0) {  // another viewer is alive: leave it alone
    close(probe);
    return -1;
  }
  struct stat st;
  if (lstat(addr.sun_path, &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return -1;  // never remove something that is not a stale socket
    unlink(addr.sun_path);
  }
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  mode_t old = umask(0077);  // only this user may send lines
  int ok = bind(fd, (sockaddr *)&addr, sizeof addr);
  umask(old);
  if (ok != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int debugsock_receive(int channel, char *out, int size, int timeout_ms) {
  if (channel < 0 || !out || size <= 0) return -1;
  pollfd p = {channel, POLLIN, 0};
  int r;
  do {
    r = poll(&p, 1, timeout_ms);
  } while (r < 0 && errno == EINTR && timeout_ms < 0);
  if (r < 0) return errno == EINTR ? 0 : -1;
  if (r == 0) return 0;
  char msg[DEBUGSOCK_MAX_MESSAGE];
  ssize_t n = recv(channel, msg, sizeof msg, 0);
  if (n <= 0) return -1;
  if (msg[0] == DEBUGSOCK_KIND_CLEAR) {
    out[0] = 0;
    return DEBUGSOCK_CLEAR;
  }
  size_t len = (size_t)n - 1;
  if (len > (size_t)size - 1) len = (size_t)size - 1;
  memcpy(out, msg + 1, len);
  out[len] = 0;
  return DEBUGSOCK_LINE;
}

void debugsock_unlisten(int channel) {
  if (channel < 0) return;
  close(channel);
  sockaddr_un addr;
  if (debugsock_address(&addr)) unlink(addr.sun_path);
}
