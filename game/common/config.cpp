// What a game keeps in "sfiles/config.ini": old screen size, floating windows' places, the help page's host.
#include "game/common/config.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "game/kernel/kernel.h"
#include "game/kernel/shell.h"
#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/settings.h"
#include "game/ui/window.h"
#include "platform/profile.h"

enum {
  OLD_MIN_W = 640, OLD_MIN_H = 480,
  STORED_MAX_SIZE = 16384,
  HOST_MAX = 128,
};

const char *const config_file = "sfiles/config.ini";

static int old_screen_w, old_screen_h;     // OldScreenSize; 0 when missing

void config_read_old_screen_size(void) {
  if (!settings_read_pair(config_file, "MAIN", "OldScreenSize", &old_screen_w, &old_screen_h))
    old_screen_w = old_screen_h = 0;
}

void config_write_old_screen_size(void) {
  settings_write_pair(config_file, "MAIN", "OldScreenSize", screen.width, screen.height);
}

static int scale(long long value, int now, int old) {
  long long scaled = value * now / old;
  return scaled > INT_MAX / 2 ? INT_MAX / 2 : scaled < INT_MIN / 2 ? INT_MIN / 2 : (int)scaled;
}

void config_scale_position(int *x, int *y) {
  int ow = old_screen_w < OLD_MIN_W ? screen.width : old_screen_w;
  int oh = old_screen_h < OLD_MIN_H ? screen.height : old_screen_h;
  *x = scale(*x, screen.width, ow);
  *y = scale(*y, screen.height, oh);
}

int config_read_place(const char *key, int place[6]) {
  char text[256];
  if (!settings_read_text(config_file, "PLAYROOM", key, text, sizeof text)) return 0;
  return settings_parse_ints(text, 6, place);
}

void config_write_place(const char *key, int window) {
  int x = 0, y = 0, w = 0, h = 0;
  window_get_pos(window, &x, &y);
  window_get_size(window, &w, &h);
  // Stored as the full window's place: a collapsed window's own x is its strip's.
  if (window_collapsed(window)) x -= w - WINDOW_COLLAPSED_W;
  char text[128];
  std::snprintf(text, sizeof text, "%i %i %i %i %i %i", x, y, w, h, window_visible(window),
                window_collapsed(window));
  // The settings functions write numbers only; the six numbers go through the profile file as one text.
  char path[IO_MAX_PATH];
  io_program_path(config_file, path, sizeof path);
  profile_write_string(path, "PLAYROOM", key, text);
}

// Sizes outside any screen are not applied; the rest of a stored place still is.
static int sane_size(int w, int h) { return w > 0 && h > 0 && w <= STORED_MAX_SIZE && h <= STORED_MAX_SIZE; }

void config_restore_place(const char *key, int window, int x, int y, int whole) {
  int place[6];
  window_move(window, x, y);
  if (!config_read_place(key, place)) return;
  config_scale_position(&place[0], &place[1]);
  window_move(window, place[0], place[1]);
  if (whole) {
    if (sane_size(place[2], place[3])) window_resize(window, place[2], place[3]);
    window_show(window, place[4] != 0);
    window_collapse(window, place[5] != 0);
  }
  window_keep_reachable(window);
}

void config_help_address(char *out, int size) {
  // Where the studio is installed, its own help pages beside it (the registry file names its program).
  char registry[IO_MAX_PATH], page[IO_MAX_PATH];
  if (profile_registry_file(registry, sizeof registry) &&
      profile_get_string(registry, CONFIG_STUDIO_KEY, "execute", "", page, sizeof page) > 0) {
    char *slash = std::strrchr(page, '/');
    if (slash && std::snprintf(slash + 1, (size_t)(page + sizeof page - slash - 1), "%s", CONFIG_LOCAL_HELP) > 0 &&
        io_file_exists(page)) {
      std::snprintf(out, (size_t)size, "%s", page);
      return;
    }
  }
  char host[HOST_MAX];
  int ok = settings_read_text(config_file, "MAIN", "HelpHost", host, sizeof host);
  // Only a plain host name (with an optional port) goes into the address: nothing from the file can add a
  // scheme, a path or a query to what the browser opens.
  for (const char *c = host; ok && *c; c++)
    if (!std::isalnum((unsigned char)*c) && *c != '.' && *c != '-' && *c != ':') ok = 0;
  if (ok && (host[0] == '.' || host[0] == '-' || host[0] == ':')) ok = 0;
  std::snprintf(out, (size_t)size, "https://%s%s", ok ? host : CONFIG_HELP_HOST, CONFIG_HELP_PAGE);
}

void config_open_help(void) {
  char address[IO_MAX_PATH];
  config_help_address(address, sizeof address);
  // The open waits (briefly) for the desktop's verdict; the busy cursor shows it is working on it.
  io_set_cursor(IO_CURSOR_HOURGLASS);
  io_shell_open(address);
  io_set_cursor(IO_CURSOR_ARROW);
}
