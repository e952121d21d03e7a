// Handing documents, addresses and the display settings to the desktop.
#pragma once

// Opens an address ("https://...", "mailto:...") or an existing local file with the desktop's default
// program. A path that does not exist, a platform without a desktop and a refusal all give 0.
int shell_open(const char *path_or_address);

// Starts the desktop's display settings (the first one installed of a fixed list of settings programs,
// GNOME's first). 1 when one was started, 0 when none can be found.
int shell_open_display_settings(void);
