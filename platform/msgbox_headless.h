// The front of the message box that every backend (platform/qt, platform/gtk) shares: the defaults, the
// tests' hook, and the box on stderr when none can be seen. The backend shows the box itself.
#pragma once

// Writes the box to stderr as "[kind] caption: text" and returns default_result.
int msgbox_headless_answer(const char *caption, const char *text, int icon, int default_result);

// The start of every backend's msgbox_show: fills in a missing caption ("Error") and text, then answers
// without a box through the tests' hook or, when unseen() says no box can be seen, on stderr with
// default_result. True when *answer is the answer; false when the backend shows the box.
bool msgbox_answer_unshown(const char **caption, const char **text, int icon, int buttons, int default_result,
                           bool (*unseen)(void), int *answer);
