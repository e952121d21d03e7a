// The launcher `loader`: unpack, [setup], [install], play, clean up, [advertise].
#include "launcher/loader.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "launcher/unpack.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/noqt/choice.h"
#include "platform/noqt/process.h"
#include "platform/noqt/tidy.h"
#include "platform/profile.h"
#include "platform/tempfile.h"

namespace fs = std::filesystem;

enum {
  LOADER_VALUE_MAX = 259,               // longest registry value; a longer one counts as absent
  LOADER_GUID_MAX = 1023,               // longest guid read from a create.ini
  LOADER_FOLDER_TRIES = 100000,         // "ksorv<N>" and "game_<N>" numbers tried before giving up
  LOADER_STALE_SECONDS = 24 * 60 * 60,  // left-behind copies and game folders older than this are removed
};

// Joins with one "/" unless the first part is empty or already ends in a separator.
static std::string loader_join(const std::string &folder, const char *name) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
  return folder + "/" + name;
}

// A registry value: present when the file has it, not empty and at most LOADER_VALUE_MAX bytes.
static bool loader_registry(const char *key, const char *value, std::string *out) {
  char file[LOADER_PATH_MAX];
  char text[LOADER_VALUE_MAX + 2];
  if (!profile_registry_file(file, sizeof file)) return false;
  int len = profile_get_string(file, key, value, "", text, sizeof text);
  if (len <= 0 || len > LOADER_VALUE_MAX) return false;
  *out = text;
  return true;
}

// The studio counts as installed when its `execute` value names a file that can be opened for reading.
static bool loader_studio_installed(void) {
  std::string execute;
  return loader_registry(LOADER_STUDIO_KEY, "execute", &execute) && files_exists(execute.c_str());
}

static bool loader_projects_folder(std::string *out) {
  return loader_registry(LOADER_STUDIO_KEY, "projects", out) ||
         loader_registry(LOADER_MAIN_KEY, "projects", out);
}

// Makes "<parent><stem><N>" for the smallest N for which no such entry exists. Creating is the test, so
// an entry that appears in between (or a planted link) is never taken over.
static bool loader_new_folder(const std::string &parent, const char *stem, std::string *out) {
  for (int n = 0; n < LOADER_FOLDER_TRIES; n++) {
    std::string path = loader_join(parent, (stem + std::to_string(n)).c_str());
    std::error_code ec;
    if (fs::create_directory(path, ec)) {
      *out = path;
      return true;
    }
    if (ec && ec != std::errc::file_exists) return false;
  }
  return false;
}

static std::string loader_guid(const std::string &folder) {
  char guid[LOADER_GUID_MAX + 1];
  profile_get_string(loader_join(folder, "create.ini").c_str(), "MAIN", "guid", "", guid, sizeof guid);
  return guid;
}

// The guid of the game file a project came from (kept by the studio through the friend's saves).
static std::string loader_received_guid(const std::string &folder) {
  char guid[LOADER_GUID_MAX + 1];
  profile_get_string(loader_join(folder, "create.ini").c_str(), "MAIN", "received", "", guid, sizeof guid);
  return guid;
}

// Whether a project in the projects folder carries this guid, or came from a file that did. An empty guid
// never counts as present.
static bool loader_project_present(const std::string &projects, const std::string &guid) {
  if (guid.empty()) return false;
  std::error_code ec;
  for (fs::directory_iterator it(projects, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (!it->is_directory(type_ec)) continue;
    const std::string folder = it->path().string();
    if (loader_guid(folder) == guid || loader_received_guid(folder) == guid) return true;
  }
  return false;
}

// Runs a program of the game folder and waits for it; one that cannot be started gives a box with its
// full path, and the run goes on.
static void loader_run_program(const loader_session *s, const char *name) {
  std::string path = loader_join(s->game_folder, name);
  process_make_executable(path.c_str());
  if (process_run_wait(path.c_str(), s->game_folder) == PROCESS_NOT_STARTED)
    msgbox_show(nullptr, LOADER_NOT_FOUND_CAPTION, path.c_str(), MSGBOX_ERROR, MSGBOX_BTN_OK, MSGBOX_OK);
}

// Adds the package's project to the studio unless it is there already: whole or not at all, and a
// projects folder that cannot take it is told once. Launchers started at once on the same file take
// turns, so the guid test and the install are one step.
static void loader_install(loader_session *s, std::FILE *package) {
  std::string projects;
  if (!loader_projects_folder(&projects)) return;
  std::error_code ec;
  fs::create_directories(projects, ec);
  int lock = files_lock(projects.c_str());   // the projects folder itself, held while a launcher installs
  const std::string guid = loader_guid(s->game_folder);
  std::string folder;
  launcher_unpack_result result = LAUNCHER_UNPACK_WRITE_FAILED;
  if (lock >= 0 && loader_project_present(projects, guid)) {
    files_unlock(lock);
    return;
  }
  if (lock >= 0 && loader_new_folder(projects, "game_", &folder))
    result = launcher_unpack_checked(package, folder.c_str(), LAUNCHER_INSTALL_PASS);
  const std::string project_file = folder.empty() ? std::string() : loader_join(folder, "create.ini");
  if (result == LAUNCHER_UNPACK_COMPLETE && files_exists(project_file.c_str())) {
    // Marks the project as received and remembers the file's guid for the next opening of the same file.
    if (!guid.empty()) profile_write_string(project_file.c_str(), "MAIN", "received", guid.c_str());
    std::snprintf(s->project_folder, sizeof s->project_folder, "%s", folder.c_str());
  } else if (!folder.empty()) {
    fs::remove_all(folder, ec);   // never listed as a broken project
  }
  files_unlock(lock);
  if (result == LAUNCHER_UNPACK_WRITE_FAILED) {
    char text[LOADER_PATH_MAX + 300];
    std::snprintf(text, sizeof text, LOADER_INSTALL_FAILED_TEXT, projects.c_str());
    msgbox_show(nullptr, LOADER_CAPTION, text, MSGBOX_WARNING, MSGBOX_BTN_OK, MSGBOX_OK);
  }
}

void loader_remove_game_folder(loader_session *s) {
  if (!s->game_folder[0]) return;
  std::error_code ec;
  fs::remove_all(s->game_folder, ec);
  s->game_folder[0] = 0;
}

static int loader_fail(loader_session *s, std::FILE *package, const char *caption, const char *text) {
  if (package) std::fclose(package);
  if (s->package_copy[0]) std::remove(s->package_copy);
  loader_remove_game_folder(s);
  msgbox_show(nullptr, caption, text, MSGBOX_ERROR, MSGBOX_BTN_OK, MSGBOX_OK);
  return 1;
}

int loader_prepare(loader_session *s, const char *own_path, const char *args) {
  *s = loader_session{};
  s->test_mode = args && std::strstr(args, "NI");
  if (!temp_dir(s->temp, sizeof s->temp)) {
    return loader_fail(s, nullptr, LOADER_CAPTION,
                       "The temporary folder (TMPDIR) cannot be used: its name is too long.");
  }
  tidy_stale(s->temp, "ksf", "0123456789ABCDEFabcdef", ".tmp", LOADER_STALE_SECONDS);
  tidy_stale(s->temp, "ksorv", "0123456789", "", LOADER_STALE_SECONDS);

  // Read from a copy, as the running file may change under us; without room for a copy, the file itself.
  const char *source = own_path;
  if (temp_file("ksf", s->package_copy, sizeof s->package_copy)) {
    std::error_code ec;
    if (fs::copy_file(own_path, s->package_copy, fs::copy_options::overwrite_existing, ec) && !ec) {
      source = s->package_copy;
    } else {
      std::remove(s->package_copy);
      s->package_copy[0] = 0;
    }
  }
  std::string game;
  if (!loader_new_folder(s->temp, "ksorv", &game)) {
    char text[LOADER_PATH_MAX + 200];
    std::snprintf(text, sizeof text, LOADER_WRITE_FAILED_TEXT, s->temp);
    return loader_fail(s, nullptr, LOADER_CAPTION, text);
  }
  std::snprintf(s->game_folder, sizeof s->game_folder, "%s", game.c_str());
  std::error_code ec;
  fs::permissions(game, fs::perms::owner_all, ec);

  std::FILE *package = std::fopen(source, "rb");
  launcher_unpack_result unpacked =
      package ? launcher_unpack_checked(package, s->game_folder, LAUNCHER_EXTRACT_PASS)
              : LAUNCHER_UNPACK_NO_MARKER;
  if (unpacked == LAUNCHER_UNPACK_NO_MARKER) return loader_fail(s, package, nullptr, LOADER_NO_MARKER_TEXT);
  if (unpacked == LAUNCHER_UNPACK_DAMAGED)
    return loader_fail(s, package, LOADER_CAPTION, LOADER_DAMAGED_TEXT);
  if (unpacked == LAUNCHER_UNPACK_WRITE_FAILED) {
    char text[LOADER_PATH_MAX + 200];
    std::snprintf(text, sizeof text, LOADER_WRITE_FAILED_TEXT, s->game_folder);
    return loader_fail(s, package, LOADER_CAPTION, text);
  }

  if (!s->test_mode && !process_end_signal()) {
    if (!loader_studio_installed()) loader_run_program(s, "setup.exe");
    if (!process_end_signal()) loader_install(s, package);
  }
  std::fclose(package);
  if (s->package_copy[0]) std::remove(s->package_copy);
  s->package_copy[0] = 0;
  if (process_end_signal()) {   // ended from outside: clean up and go, asking nothing
    loader_remove_game_folder(s);
    return 128 + process_end_signal();
  }
  return -1;
}

// The info dialog: its check box is a second button here that acts as ticked + OK (closing the box counts
// as that button too). It shows only where the studio is missing, so it offers no button to start it.
static void loader_info_dialog(void) {
  choice_box box = {LOADER_CAPTION, LOADER_INFO_TEXT, MSGBOX_INFO, {"OK", LOADER_INFO_CHECK}, 2, 0, 1, 0, "#E0E0E0"};
  if (choice_show(&box) == 1) {
    char file[LOADER_PATH_MAX];
    if (profile_registry_file(file, sizeof file))
      profile_write_string(file, LOADER_MAIN_KEY, "showinfo", "0");
  }
}

int loader_finish(loader_session *s) {
  loader_run_program(s, "game.exe");
  loader_remove_game_folder(s);
  if (process_end_signal()) return 128 + process_end_signal();   // the game was ended with us
  if (s->test_mode || loader_studio_installed()) return 0;
  std::string showinfo;
  if (loader_registry(LOADER_MAIN_KEY, "showinfo", &showinfo) && showinfo[0] == '0') return 0;
  loader_info_dialog();
  return 0;
}

int loader_main(const char *own_path, const char *args) {
  loader_session s = {};
  process_watch_end_signals();
  try {
    int code = loader_prepare(&s, own_path, args);
    return code >= 0 ? code : loader_finish(&s);
  } catch (const std::exception &) {
    // Memory that cannot be had (or another library failure) ends the run with its box and its clean-up,
    // never with an abort that leaves the copy and the game folder behind.
    if (s.project_folder[0]) {
      std::error_code ec;
      fs::remove_all(s.project_folder, ec);
    }
    return loader_fail(&s, nullptr, LOADER_CAPTION, LOADER_NO_MEMORY_TEXT);
  }
}
