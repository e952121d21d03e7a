// Boxes with up to three labelled buttons, shown by the desktop's own dialog program (the first of zenity,
// kdialog and xmessage on PATH), run as an argument list without a shell.
#pragma once

enum { CHOICE_MAX_BUTTONS = 3 };

struct choice_box {
  const char *caption;
  const char *text;
  int icon;  // a MsgBoxIcon of platform/msgbox.h
  const char *labels[CHOICE_MAX_BUTTONS];
  int count;               // 1 to CHOICE_MAX_BUTTONS
  int default_index;       // the button Enter presses
  int cancel_index;        // the answer when the box is closed without a button
  int headless_index;      // the answer taken when nothing can be shown
  const char *background;  // "#RRGGBB" where the dialog program can paint it, or null
};

// Shows the box and returns the index of the button pressed. With no display (neither DISPLAY nor
// WAYLAND_DISPLAY) or none of the dialog programs, or when the program cannot be started, the box goes to
// standard error as one line and headless_index is the answer.
int choice_show(const choice_box *box);

// Tests: every box goes to the hook instead; its result is the answer. Null restores.
typedef int (*choice_hook)(const choice_box *box);
void choice_set_hook(choice_hook hook);
