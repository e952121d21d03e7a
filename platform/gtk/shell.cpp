// Handing addresses and files to the desktop through GIO (no opener program needed), and its display
// settings.
#include "platform/shell.h"

#include <gio/gio.h>
#include <glib.h>
#include <cstring>

#include "platform/files.h"

// Returns 1 only when GIO started the default handler for the URI built below; a null or empty
// argument gives 0 at once.
int shell_open(const char *path_or_address) {
  if (!path_or_address || !*path_or_address)
    return 0;
  char *uri = nullptr;
  // A scheme of two or more letters marks an address; "C:" style drive letters stay paths.
  char *scheme = g_uri_parse_scheme(path_or_address);
  if (scheme && strlen(scheme) >= 2) {
    // An address is handed on exactly as written; only paths go through files_resolve.
    uri = g_strdup(path_or_address);
  } else {
    char resolved[4096];
    // A path that files_resolve does not turn into a full name (any result other than 1) is not
    // opened.
    if (files_resolve(path_or_address, resolved, (int)sizeof resolved) != 1) {
      g_free(scheme);
      return 0;
    }
    // The resolved path becomes a file URI, so GIO chooses the handler from the file's type.
    GFile *file = g_file_new_for_commandline_arg(resolved);
    uri = g_file_get_uri(file);
    g_object_unref(file);
  }
  g_free(scheme);
  GError *error = nullptr;
  gboolean launched = g_app_info_launch_default_for_uri(uri, nullptr, &error);
  // The error's detail is dropped: the caller learns only success or failure.
  if (error)
    g_error_free(error);
  g_free(uri);
  return launched ? 1 : 0;
}

int shell_open_display_settings(void) {
  // Tried in order: the first program found on PATH that also starts wins, and a failed start
  // moves on to the next entry.
  static const char *const programs[][3] = {
      {"gnome-control-center", "display", nullptr}, {"cinnamon-settings", "display", nullptr},
      {"systemsettings", "kcm_kscreen", nullptr},   {"kcmshell5", "kcm_kscreen", nullptr},
      {"xfce4-display-settings", nullptr, nullptr}, {"mate-display-properties", nullptr, nullptr},
      {"lxqt-config-monitor", nullptr, nullptr},    {"arandr", nullptr, nullptr},
  };
  for (const auto &program : programs) {
    char *found = g_find_program_in_path(program[0]);
    if (!found)
      continue;
    const char *argv[] = {found, program[1], nullptr};
    gboolean started = g_spawn_async(nullptr, const_cast<char **>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                                     nullptr, nullptr);
    g_free(found);
    if (started)
      return 1;
  }
  return 0;
}
