// The open project's folders: the projects folder, the work folder, and the saved projects in it.
#include "studio/projects/project.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/diskfile.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/tempfile.h"
#include "shared/project_keys.h"
#include "studio/projects/codec.h"
#include "studio/projects/picture.h"
#include "studio/projects/project_parts.h"
#include "studio/projects/storage.h"

namespace fs = std::filesystem;
using namespace project_parts;

static int work_lock = -1;   // descriptor of the work folder, locked while this studio runs

enum {
  WORK_FOLDER_TRIES = 100000,
  WORK_FOLDER_STALE_SECONDS = 24 * 60 * 60,   // a work folder unchanged this long and held by no studio goes
};

// ---- Projects folder and work folder -----------------------------------------------------------------------
static std::string without_trailing_slash(std::string s) {
  while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

// A folder counts as writable when a file can be made in it (the one test that also holds for ACLs).
static int writable_folder(const std::string &folder) {
  char probe[4096];
  if (!temp_file_in(folder.c_str(), "orv", probe, (int)sizeof probe)) return 0;
  files_delete(probe);
  return 1;
}

bool project_folder_is_installed(const char *folder) {
  std::error_code e;
  std::string path = fs::weakly_canonical(fs::path(folder ? folder : ""), e).string();
  if (e) path = folder ? folder : "";
  path += "/";
  return path.rfind("/usr/", 0) == 0 || path.rfind("/opt/", 0) == 0;
}

int project_choose_projects_folder(const char *studio_folder, char *out, int size) {
  std::string studio = without_trailing_slash(studio_folder ? studio_folder : "");
  std::string beside = studio + "/projects";
  std::error_code e;
  if (!studio.empty() && !project_folder_is_installed(studio.c_str()) &&
      (fs::is_directory(beside, e) ? writable_folder(beside) : writable_folder(studio))) {
    if ((int)beside.size() >= size) return 0;
    copy_text(out, size, beside.c_str());
    return 1;
  }
  std::string data;
  const char *xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) {
    data = xdg;
  } else {
    const char *home = std::getenv("HOME");
    if (!home || !*home) return 0;
    data = std::string(home) + "/.local/share";
  }
  std::string folder = without_trailing_slash(data) + "/Orv Fotoplay/projects";
  if ((int)folder.size() >= size) return 0;
  copy_text(out, size, folder.c_str());
  return 1;
}

// "kso" followed by digits only: a work folder (not "ksorv...", the launcher's game folders).
static int is_work_folder_name(const char *name) {
  if (std::strncmp(name, "kso", 3) != 0 || !name[3]) return 0;
  for (const char *p = name + 3; *p; p++)
    if (*p < '0' || *p > '9') return 0;
  return 1;
}

// Work folders of studios that were killed pile up in the temporary folder. Each running studio holds a
// lock on its own, so one that is unlocked, ours, and unchanged for a day is left over and deleted.
static void tidy_stale_work_folders(const char *temp) {
  std::error_code e;
  std::vector<std::string> stale;
  for (fs::directory_iterator it(temp, e), end; !e && it != end; it.increment(e))
    if (is_work_folder_name(it->path().filename().c_str())) stale.push_back(it->path().string());
  for (const std::string &folder : stale) {
    const int held = diskfile_claim_abandoned(folder.c_str(), WORK_FOLDER_STALE_SECONDS);
    if (held < 0) continue;
    store_remove_tree(folder);
    diskfile_release(held);
  }
}

static int make_work_folder(std::string &out) {
  char temp[4096];
  if (!temp_dir(temp, (int)sizeof temp)) return 0;
  tidy_stale_work_folders(temp);
  for (int i = 0; i < WORK_FOLDER_TRIES; i++) {
    std::string candidate = std::string(temp) + "kso" + std::to_string(i);
    std::error_code e;
    if (fs::is_directory(candidate, e)) continue;
    if (fs::create_directory(candidate, e)) {
      out = candidate;
      return 1;
    }
  }
  return 0;
}

int project_folders_init(const char *studio_folder) {
  char chosen[4096];
  std::string work;
  int ok = project_choose_projects_folder(studio_folder, chosen, (int)sizeof chosen);
  ok = make_work_folder(work) && ok;
  return project_folders_init_at(ok ? chosen : "", work.c_str()) && ok;
}

int project_folders_init_at(const char *projects_folder, const char *work_folder) {
  projects_dir = without_trailing_slash(projects_folder ? projects_folder : "");
  work_dir = without_trailing_slash(work_folder ? work_folder : "");
  std::error_code e;
  if (!projects_dir.empty()) fs::create_directories(projects_dir, e);
  if (!work_dir.empty()) fs::create_directories(work_dir, e);
  diskfile_release(work_lock);
  work_lock = diskfile_hold(work_dir.c_str());
  if (!projects_dir.empty()) store_tidy(projects_dir);
  project_clear();
  return !projects_dir.empty() && !work_dir.empty() && fs::is_directory(projects_dir, e) &&
         fs::is_directory(work_dir, e);
}

void project_folders_done(void) {
  project_clear();
  if (!work_dir.empty()) store_remove_tree(work_dir);
  diskfile_release(work_lock);
  work_lock = -1;
}

const char *project_projects_folder(void) { return projects_dir.c_str(); }
const char *project_work_folder(void) { return work_dir.c_str(); }

std::string project_parts::join(const std::string &left, const char *name) {
  if (left.empty() || left.back() == '/' || left.back() == '\\') return left + name;
  return left + "/" + name;
}

std::string project_parts::work_file(const char *name) { return join(work_dir, name); }
std::string project_parts::folder_path(const char *folder) { return join(projects_dir, folder); }
std::string project_parts::folder_file(const char *folder, const char *name) {
  return join(folder_path(folder), name);
}

void project_work_path(const char *name, char *out, int size) {
  copy_text(out, size, work_file(name ? name : "").c_str());
}

void project_path(const char *folder, const char *name, char *out, int size) {
  copy_text(out, size, folder_file(folder ? folder : "", name ? name : "").c_str());
}

void project_tidy_projects_folder(void) {
  if (!projects_dir.empty()) store_tidy(projects_dir);
}

void project_enumerate(int (*visit)(void *context, const char *folder), void *context) {
  if (projects_dir.empty()) return;
  std::error_code e;
  for (fs::directory_iterator it(projects_dir, e), end; !e && it != end; it.increment(e)) {
    std::error_code e2;
    // A link in the projects folder may point anywhere; listing it would let Delete empty its target.
    if (it->is_symlink(e2) || !it->is_directory(e2)) continue;
    const std::string name = it->path().filename().string();
    if (store_is_leftover(name.c_str())) continue;
    if (!visit(context, name.c_str())) return;
  }
}

// ---- Saved projects -----------------------------------------------------------------------------------------
// A project folder named by a plain name, and not a link: what a link names lies outside the projects
// folder, and nothing of the studio reads or writes there.
int project_parts::folder_ok(const char *folder) {
  return !projects_dir.empty() && store_plain_name(folder) && !store_is_link(folder_path(folder));
}

// The project file when the folder holds one the profile reader may read whole.
std::string project_parts::project_file_of(const char *folder) {
  return folder_ok(folder) ? store_own_file(folder_file(folder, PROJECT_FILE), PROJECT_FILE_MAX_BYTES) : std::string();
}

int project_can_load(const char *folder) { return !project_file_of(folder).empty(); }

int project_read_kind(const char *folder) {
  const std::string ini = project_file_of(folder);
  if (ini.empty()) return KIND_NONE;
  int kind = profile_get_int(ini.c_str(), PROJECT_SECTION, PROJECT_KEY_TYPE, -1);
  return game_kind_number(kind);
}

int project_read_title(const char *folder, char *out, int size) {
  if (!out || size <= 0) return 0;
  out[0] = 0;
  std::string text;
  const std::string file = folder_ok(folder) ? store_own_file(folder_file(folder, PROJECT_TITLE_FILE), -1) : "";
  if (file.empty() || !store_read_all(file, text, PROJECT_TITLE_MAX - 1)) return 0;
  copy_text(out, size, text.c_str());   // stops at an embedded zero like the C string it becomes
  return 1;
}

int project_write_title(const char *folder, const char *title) {
  if (!folder_ok(folder)) return 0;
  const std::string path = folder_file(folder, PROJECT_TITLE_FILE);
  // A title file under another spelling (installed as "@title.txt") is replaced, not doubled.
  std::string old = store_resolve(path);
  if (!old.empty() && old != path) files_delete(old.c_str());
  // Written beside and renamed over: a stop midway keeps the old title, and a link is replaced, not followed.
  return store_replace_file(path, title ? title : "", title ? (long)std::strlen(title) : 0);
}

int project_read_received(const char *folder) {
  const std::string ini = project_file_of(folder);
  char guid[PROJECT_GUID_SIZE];
  return !ini.empty() &&
         profile_get_string(ini.c_str(), PROJECT_SECTION, PROJECT_KEY_RECEIVED, "", guid, (int)sizeof guid) > 0;
}

int project_title_from_typed(const char *typed, char *out, int size) {
  if (!out || size <= 0) return 0;
  std::string title = typed ? typed : "";
  for (char &c : title)
    if ((unsigned char)c < 0x20 || c == 0x7F) c = ' ';
  const size_t first = title.find_first_not_of(' '), last = title.find_last_not_of(' ');
  title = first == std::string::npos ? std::string() : title.substr(first, last - first + 1);
  copy_text(out, size, title.c_str());
  return out[0] != 0;
}

img_view *project_load_preview(const char *folder) {
  if (!folder_ok(folder)) return nullptr;
  std::string real = store_own_file(folder_file(folder, PROJECT_PREVIEW_FILE), -1);
  return real.empty() ? nullptr : pic_load_file(real.c_str());
}

int project_parts::same_title(const char *a, const char *b) {
  for (;; a++, b++) {
    int x = (unsigned char)*a, y = (unsigned char)*b;
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return 0;
    if (!x) return 1;
  }
}

struct title_search {
  const char *title;
  std::string found;
  const char *except;   // a folder that does not count, or null
};

static int match_title(void *context, const char *folder) {
  title_search *s = static_cast<title_search *>(context);
  char title[PROJECT_TITLE_MAX];
  if ((!s->except || std::strcmp(folder, s->except) != 0) && project_read_title(folder, title, (int)sizeof title) &&
      same_title(title, s->title)) {
    s->found = folder;
    return 0;
  }
  return 1;
}

int project_find_by_title(const char *title, char *out_folder, int size) {
  return project_find_other_by_title(title, nullptr, out_folder, size);
}

int project_find_other_by_title(const char *title, const char *except, char *out_folder, int size) {
  title_search s = {title ? title : "", std::string(), except};
  project_enumerate(match_title, &s);
  if (s.found.empty()) return 0;
  copy_text(out_folder, size, s.found.c_str());
  return 1;
}

void project_allocate_folder(char *out_folder, int size) {
  char name[32];
  for (int n = 0;; n++) {
    std::snprintf(name, sizeof name, PROJECT_FOLDER_FMT, n);
    // Whatever stands under the name (a received project without a descriptor, a file, a link) is
    // someone's: only a free name is taken, so a new save never writes into it unasked.
    if (!diskfile_entry_exists(folder_path(name).c_str())) break;
  }
  copy_text(out_folder, size, name);
}

int project_create_folder(const char *folder) {
  if (!folder_ok(folder)) return 0;
  std::error_code e;
  fs::create_directory(folder_path(folder), e);
  store_delete_files(folder_path(folder));
  return fs::is_directory(folder_path(folder), e);
}

int project_remove_folder(const char *folder) {
  if (projects_dir.empty() || !store_plain_name(folder)) return 0;
  std::error_code e;
  // A link goes alone: the files of the folder it names are not the studio's to delete.
  if (!fs::is_symlink(folder_path(folder), e)) store_delete_files(folder_path(folder));
  return fs::remove(folder_path(folder), e);
}
