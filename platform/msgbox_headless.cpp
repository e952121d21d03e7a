// The front of the message box, the same for every backend: without a display the box goes to stderr.
#include "platform/msgbox.h"
#include "platform/msgbox_headless.h"

#include <cstdio>

int msgbox_headless_answer(const char *caption, const char *text, int icon, int default_result) {
  // Any icon value other than warning, info or question prints as "error".
  const char *kind = icon == MSGBOX_WARNING ? "warning" : icon == MSGBOX_INFO ? "info"
                     : icon == MSGBOX_QUESTION ? "question" : "error";
  fprintf(stderr, "[%s] %s: %s\n", kind, caption, text);
  fflush(stderr);
  return default_result;
}

static msgbox_hook current_hook;

void msgbox_set_hook(msgbox_hook hook) { current_hook = hook; }

bool msgbox_answer_unshown(const char **caption, const char **text, int icon, int buttons, int default_result,
                           bool (*unseen)(void), int *answer) {
  // Defaults are written back through the pointers so a backend that goes on to show the box uses
  // the same caption and text.
  if (!*caption) *caption = "Error";
  if (!*text) *text = "";
  // The hook is checked before unseen(), so tests get their answer even when a display exists.
  if (current_hook) *answer = current_hook(*caption, *text, icon, buttons);
  else if (unseen()) *answer = msgbox_headless_answer(*caption, *text, icon, default_result);
  else return false;
  return true;
}
