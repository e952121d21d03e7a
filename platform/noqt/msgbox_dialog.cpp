// Message boxes for programs without Qt: the desktop's dialog program, or standard error when headless.
#include "platform/msgbox.h"

#include "platform/noqt/choice.h"

static msgbox_hook msgbox_current_hook;

void msgbox_set_hook(msgbox_hook hook) { msgbox_current_hook = hook; }

int msgbox_show(void *owner, const char *caption, const char *text, int icon, int buttons,
                int default_result) {
  if (!caption) caption = "Error";
  if (!text) text = "";
  if (msgbox_current_hook) return msgbox_current_hook(caption, text, icon, buttons);
  choice_box box = {caption, text, icon, {"OK"}, 1, 0, 0, 0, nullptr};
  int answers[CHOICE_MAX_BUTTONS] = {MSGBOX_OK};
  switch (buttons) {
    case MSGBOX_BTN_OKCANCEL:
      box.labels[0] = "OK", box.labels[1] = "Cancel", box.count = 2, box.cancel_index = 1;
      answers[0] = MSGBOX_OK, answers[1] = MSGBOX_CANCEL;
      break;
    case MSGBOX_BTN_YESNO:
      box.labels[0] = "Yes", box.labels[1] = "No", box.count = 2, box.cancel_index = 1;
      answers[0] = MSGBOX_YES, answers[1] = MSGBOX_NO;
      break;
    case MSGBOX_BTN_YESNOCANCEL:
      box.labels[0] = "Yes", box.labels[1] = "No", box.labels[2] = "Cancel", box.count = 3,
      box.cancel_index = 2;
      answers[0] = MSGBOX_YES, answers[1] = MSGBOX_NO, answers[2] = MSGBOX_CANCEL;
      break;
    default:
      break;
  }
  // The answer taken without a display is the caller's default; the first button stays the one Enter presses.
  for (int i = 0; i < box.count; i++)
    if (answers[i] == default_result) box.headless_index = i;
  return answers[choice_show(&box)];
}
