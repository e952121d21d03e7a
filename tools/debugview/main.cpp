// debugview: listens on the debug viewer socket and prints every line a game sends to it.
#include <csignal>
#include <cstdio>

#include "platform/debugsock.h"

static volatile std::sig_atomic_t stop_requested;

static void on_signal(int) { stop_requested = 1; }

int main() {
  char path[512];
  int channel = debugsock_listen();
  if (channel < 0) {
    fprintf(stderr, "debugview: cannot listen on %s (another viewer running?)\n",
            debugsock_path(path, sizeof path) ? path : "the debug socket");
    return 1;
  }
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  if (debugsock_path(path, sizeof path)) fprintf(stderr, "debugview: listening on %s\n", path);
  char line[8192];
  while (!stop_requested) {
    int kind = debugsock_receive(channel, line, sizeof line, 250);
    if (kind == DEBUGSOCK_CLEAR) {
      printf("---- clear ----\n");
    } else if (kind == DEBUGSOCK_LINE) {
      fputs(line, stdout);  // the game ends its lines with "\n" itself
    } else if (kind < 0) {
      break;
    }
    fflush(stdout);
  }
  debugsock_unlisten(channel);
  return 0;
}
