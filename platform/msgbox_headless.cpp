// The message box without a display, the same for every backend: the box goes to stderr.
#include "platform/msgbox.h"
#include "platform/msgbox_headless.h"

#include <cstdio>

int msgbox_headless_answer(const char *caption, const char *text, int icon, int default_result) {
  const char *kind = icon == MSGBOX_WARNING ? "warning" : icon == MSGBOX_INFO ? "info"
                     : icon == MSGBOX_QUESTION ? "question" : "error";
  fprintf(stderr, "[%s] %s: %s\n", kind, caption, text);
  fflush(stderr);
  return default_result;
}
