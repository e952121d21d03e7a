// The message box without a display, shared by the backends (platform/qt, platform/gtk).
#pragma once

// Writes the box to stderr as "[kind] caption: text" and returns default_result.
int msgbox_headless_answer(const char *caption, const char *text, int icon, int default_result);
