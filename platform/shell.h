// Handing documents, addresses and the display settings to the desktop.
#pragma once

enum { SHELL_OPEN_WAIT_MS = 3000 };   // how long an open waits for the opener's verdict

// Opens an address ("https://...", "mailto:...") or an existing local file with the desktop's default
// program through "xdg-open", waiting for its result (at most SHELL_OPEN_WAIT_MS; an opener still running
// then counts as success). A path that does not exist, a missing opener and an opener that reports that
// nothing could open the address all give 0.
int shell_open(const char *path_or_address);

// Starts the desktop's display settings (the first one installed of a fixed list of settings programs,
// GNOME's first). 1 when one was started, 0 when none can be found.
int shell_open_display_settings(void);
