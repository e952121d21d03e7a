// Message boxes: error, warning, information and questions.
#pragma once

enum MsgBoxIcon { MSGBOX_ERROR = 0, MSGBOX_WARNING = 1, MSGBOX_INFO = 2, MSGBOX_QUESTION = 3 };
// MSGBOX_BTN_SAVE: "Save", "Don't Save" and "Cancel", answered as MSGBOX_YES, MSGBOX_NO and MSGBOX_CANCEL.
enum MsgBoxButtons {
  MSGBOX_BTN_OK = 0, MSGBOX_BTN_OKCANCEL = 1, MSGBOX_BTN_YESNO = 4, MSGBOX_BTN_YESNOCANCEL = 3, MSGBOX_BTN_SAVE = 16
};
// Answers, numbered as the platform this was designed for numbers them.
enum MsgBoxResult { MSGBOX_OK = 1, MSGBOX_CANCEL = 2, MSGBOX_YES = 6, MSGBOX_NO = 7 };

// Shows a modal box (owner: a QWidget* or null; caption null gives "Error") and returns the answer.
// A QApplication is made when none exists. Without a display (neither DISPLAY nor QT_QPA_PLATFORM set,
// or the offscreen platform) nothing is shown: the box is written to stderr and `default_result` returned.
int msgbox_show(void *owner, const char *caption, const char *text, int icon, int buttons, int default_result);
inline void msgbox_error(void *owner, const char *caption, const char *text) {
  msgbox_show(owner, caption, text, MSGBOX_ERROR, MSGBOX_BTN_OK, MSGBOX_OK);
}
inline void msgbox_warning(void *owner, const char *caption, const char *text) {
  msgbox_show(owner, caption, text, MSGBOX_WARNING, MSGBOX_BTN_OK, MSGBOX_OK);
}
inline void msgbox_info(void *owner, const char *caption, const char *text) {
  msgbox_show(owner, caption, text, MSGBOX_INFO, MSGBOX_BTN_OK, MSGBOX_OK);
}
inline int msgbox_question(void *owner, const char *caption, const char *text) {   // MSGBOX_YES or MSGBOX_NO
  return msgbox_show(owner, caption, text, MSGBOX_QUESTION, MSGBOX_BTN_YESNO, MSGBOX_NO);
}

// True when no box can be seen (no display, or an offscreen platform): boxes go to stderr instead.
bool msgbox_unseen(void);

// Tests: every box goes to the hook instead (display or not); its result is the answer. Null restores.
typedef int (*msgbox_hook)(const char *caption, const char *text, int icon, int buttons);
void msgbox_set_hook(msgbox_hook hook);
