// Debug log (file or viewer) and the one fatal-error exit.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "game/kernel/support.h"
#include "game/kernel/shell.h"
#include "platform/debugsock.h"
#include "platform/msgbox.h"

static const char LOG_FILE[] = "application.log";
enum { LOG_LINE_MAX = 2048, FATAL_TEXT_MAX = 2048 };

static int log_mode;
static int log_viewer = -1;
static io_fatal_hook fatal_hook;
static int fatal_active;

void io_debug_init(int mode) {
  if (mode < 0 || mode > 3) return;
  if (log_viewer >= 0) {
    debugsock_close(log_viewer);
    log_viewer = -1;
  }
  if (mode == 1) io_file_delete(LOG_FILE);
  if (mode == 2) {
    log_viewer = debugsock_connect();
    if (log_viewer < 0) {
      log_mode = 0;
      io_fatal("io_debug_init: Win Debug not found");
    }
    debugsock_send_clear(log_viewer);
  }
  log_mode = mode;
}

int io_debug_mode(void) { return log_mode; }

static void log_write(const char *line) {
  if (log_mode == 1) {
    // Opened and closed for every line, so the file is complete up to the last line even after a crash.
    FILE *f = io_fopen(LOG_FILE, "at");
    if (!f) return;
    fputs(line, f);
    io_fclose(f);
  } else if (log_mode == 2) {
    debugsock_send_line(log_viewer, line);
  }
}

void io_log(const char *format, ...) {
  if (log_mode == 0 || !format || !*format) return;
  char line[LOG_LINE_MAX];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  log_write(line);
}

void io_fatal_set_hook(io_fatal_hook hook) { fatal_hook = hook; }

void io_fatal(const char *format, ...) {
  char text[FATAL_TEXT_MAX];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format ? format : "", args);
  va_end(args);
  // The loading box would stay up under the error box, looking like a start that still goes on.
  io_loadbox_abort();
  if (fatal_hook) {
    log_write(text);
    fatal_hook(text);
    exit(1);
  }
  // A second fatal error while the first one is being shown just ends the process.
  if (fatal_active) exit(1);
  fatal_active = 1;
  log_write(text);
  msgbox_show(nullptr, nullptr, text, MSGBOX_ERROR, MSGBOX_BTN_OK, MSGBOX_OK);
  exit(1);
}
