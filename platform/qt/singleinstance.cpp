// One running copy per user: the first start holds a lock and listens; later starts hand over to it.
#include "platform/singleinstance.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>         // who is first; a lock left by a dead process is taken over
#include <QSocketNotifier>   // the first copy's event loop watches its socket

#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>      // a Unix socket in the user's private runtime folder
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The message of a later start: "raise\n" then one absolute path per line, ended by closing the socket.
static QLockFile *instance_lock;
static int instance_listener = -1;
static QSocketNotifier *instance_notifier;
static QByteArray instance_socket;
static singleinstance_handlers instance_handlers;
enum { INSTANCE_MESSAGE_MAX = 1 << 20, INSTANCE_WAIT_MS = 2000 };

static QString instance_folder(void) {
  const char *runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && QFileInfo(QString::fromLocal8Bit(runtime)).isDir()) return QString::fromLocal8Bit(runtime);
  return QDir::tempPath();
}

static bool instance_address(sockaddr_un *address) {
  memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (instance_socket.size() >= (int)sizeof address->sun_path) return false;
  memcpy(address->sun_path, instance_socket.constData(), (size_t)instance_socket.size());
  return true;
}

static bool write_all(int fd, const QByteArray &bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.constData() + done, (size_t)(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

static int instance_tell_first(int file_count, const char *const *files) {
  sockaddr_un address;
  if (!instance_address(&address)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, (sockaddr *)&address, sizeof address) != 0) {
    close(fd);
    return -1;
  }
  QByteArray message = "raise\n";
  for (int i = 0; i < file_count; i++) {
    if (!files[i] || !*files[i]) continue;
    QByteArray path = QFileInfo(QString::fromLocal8Bit(files[i])).absoluteFilePath().toUtf8();
    if (path.contains('\n')) continue;   // a line end would split the name into two offers
    message += path + "\n";
  }
  const bool sent = write_all(fd, message);
  close(fd);
  return sent ? 0 : -1;
}

int singleinstance_acquire(const char *name, int file_count, const char *const *files) {
  if (instance_lock) return 1;
  const QString folder = instance_folder();
  instance_socket = QFile::encodeName(folder + "/" + QString::fromUtf8(name) + ".socket");
  auto *lock = new QLockFile(folder + "/" + QString::fromUtf8(name) + ".lock");
  lock->setStaleLockTime(0);   // only a dead owner makes the lock stale, never its age
  if (!lock->tryLock(0)) {
    delete lock;
    return instance_tell_first(file_count, files);
  }
  instance_lock = lock;
  return 1;
}

// Reads one later start's message to its end (it writes at once and closes), then acts on it.
static void instance_serve(int client) {
  QByteArray all;
  char buffer[4096];
  pollfd wait = {client, POLLIN, 0};
  while (all.size() < INSTANCE_MESSAGE_MAX && poll(&wait, 1, INSTANCE_WAIT_MS) > 0) {
    ssize_t n = read(client, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    all.append(buffer, n);
  }
  close(client);
  const QList<QByteArray> lines = all.split('\n');
  if (lines.isEmpty() || lines.first() != "raise") return;
  if (instance_handlers.raise) instance_handlers.raise(instance_handlers.context);
  for (int i = 1; i < lines.size(); i++)
    if (!lines[i].isEmpty() && instance_handlers.file) instance_handlers.file(lines[i].constData(), instance_handlers.context);
}

void singleinstance_listen(const singleinstance_handlers *handlers) {
  if (!instance_lock || instance_listener >= 0) return;
  instance_handlers = *handlers;
  sockaddr_un address;
  if (!instance_address(&address)) return;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  unlink(instance_socket.constData());   // a socket left by a dead owner; we hold the lock
  const mode_t mask = umask(0077);       // only this user may speak to us
  const bool bound = bind(fd, (sockaddr *)&address, sizeof address) == 0;
  umask(mask);
  if (!bound || listen(fd, 8) != 0) {
    close(fd);
    return;
  }
  instance_listener = fd;
  instance_notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
  QObject::connect(instance_notifier, &QSocketNotifier::activated, [] {
    int client = accept4(instance_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) instance_serve(client);
  });
}

void singleinstance_release(void) {
  delete instance_notifier;
  instance_notifier = nullptr;
  if (instance_listener >= 0) {
    close(instance_listener);
    unlink(instance_socket.constData());
    instance_listener = -1;
  }
  if (instance_lock) instance_lock->unlock();
  delete instance_lock;
  instance_lock = nullptr;
}
