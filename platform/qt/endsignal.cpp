// The signal handler only writes one byte into a pipe; the event loop reads it and does the real work.
#include "platform/endsignal.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

static int end_pipe[2] = {-1, -1};

static void on_signal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(end_pipe[1], &byte, 1);   // a full pipe already holds a wake-up
  errno = saved;
}

bool end_signals_watch(QObject *context, std::function<void()> on_end) {
  if (end_pipe[0] >= 0) return false;
  if (pipe2(end_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  auto *notifier = new QSocketNotifier(end_pipe[0], QSocketNotifier::Read, context);
  QObject::connect(notifier, &QSocketNotifier::activated, context, [on_end = std::move(on_end)] {
    char buffer[64];
    while (read(end_pipe[0], buffer, sizeof buffer) > 0) {
    }
    on_end();
  });
  struct sigaction action = {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGHUP, SIGINT})
    if (sigaction(sig, &action, nullptr) != 0) return false;
  return true;
}
