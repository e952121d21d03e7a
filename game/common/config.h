// What a game keeps in "sfiles/config.ini": the screen size it last ran on, the places of its floating
// windows ([PLAYROOM] section) and the help page's host.
//
// A game reads the old screen size at start-up (app_init_begin does) and writes it at the end (app_done);
// floating windows are placed with config_restore_place and stored with config_write_place.
#pragma once

#include "shared/web_addresses.h"

// The help page lives on the maker's web server; the host is a setting ("sfiles/config.ini" MAIN HelpHost).
#define CONFIG_HELP_HOST WEB_BRAND_HOST
#define CONFIG_HELP_PAGE WEB_HELP_PATH
// With the studio installed, its local help page instead (beside the program its registry value names).
#define CONFIG_STUDIO_KEY "SOFTWARE\\Kelvane Software\\Orv Fotoplay\\Studio"
#define CONFIG_LOCAL_HELP "help/kinds.html"

extern const char *const config_file;   // "sfiles/config.ini"

// OldScreenSize: read at start-up, written at the end with the screen's size.
void config_read_old_screen_size(void);
void config_write_old_screen_size(void);
// A stored position scaled from the screen size the settings were written on to the current one.
void config_scale_position(int *x, int *y);

// A stored window place under `key`: exactly six numbers, x, y, width, height, visible, collapsed. 1 when found.
int config_read_place(const char *key, int place[6]);
void config_write_place(const char *key, int window);
// Moves the window to (x, y), or to its stored place scaled to this screen and kept reachable; with
// `whole` the stored size (when sane), visibility and collapse apply too.
void config_restore_place(const char *key, int window, int x, int y, int whole);

// The help page's address from the setting (a host name; anything else gives the default host).
void config_help_address(char *out, int size);
// Opens the help page in the desktop's browser, with the busy cursor while the desktop decides.
void config_open_help(void);
