// The open project: the record, its folders, and loading and saving project folders.
#include "studio/projects/project.h"

#include <QUuid>   // new GUIDs for each save

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/bigmem.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/tempfile.h"
#include "platform/diskfile.h"
#include "shared/project_keys.h"
#include "studio/projects/codec.h"
#include "studio/projects/picture.h"
#include "studio/projects/storage.h"

namespace fs = std::filesystem;

// ---- State --------------------------------------------------------------------------------------------------
open_project project;

enum {
  WORK_FOLDER_TRIES = 100000,
  WORK_FOLDER_STALE_SECONDS = 24 * 60 * 60,   // a work folder unchanged this long and held by no studio goes
  CARD_LOAD_THREADS = 4,                       // threads that make card thumbnails while a project loads
};

static std::string projects_dir;   // no trailing "/"
static std::string work_dir;
static int work_lock = -1;   // descriptor of the work folder, locked while this studio runs
static int title_counters[STUDIO_KIND_COUNT];
static void (*music_stop_hook)(void);
static void (*busy_hook)(int on);
static int last_save_ok = 1;   // whether the last save of the open project reached the disk
static int last_save_errno;     // why it did not
static std::string unchanged_state;   // fingerprint of the open project at its last open, save or new
static std::string load_left_out;   // files the last load named but could not read, ", " between them

enum { DIGEST_CHARS = PROJECT_DIGEST_SIZE - 1 };

static void copy_text(char *out, int size, const char *text) {
  if (!out || size <= 0) return;
  std::snprintf(out, (size_t)size, "%s", text ? text : "");
}

struct busy_scope {
  busy_scope() { if (busy_hook) busy_hook(1); }
  ~busy_scope() { if (busy_hook) busy_hook(0); }
};

void project_set_music_stop_hook(void (*stop)(void)) { music_stop_hook = stop; }
void project_set_busy_hook(void (*busy)(int on)) { busy_hook = busy; }

// ---- Folders --------------------------------------------------------------------------------------------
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

static std::string join(const std::string &left, const char *name) {
  if (left.empty() || left.back() == '/' || left.back() == '\\') return left + name;
  return left + "/" + name;
}

static std::string work_file(const char *name) { return join(work_dir, name); }
static std::string folder_path(const char *folder) { return join(projects_dir, folder); }
static std::string folder_file(const char *folder, const char *name) { return join(folder_path(folder), name); }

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
static int folder_ok(const char *folder) {
  return !projects_dir.empty() && store_plain_name(folder) && !store_is_link(folder_path(folder));
}

// The project file when the folder holds one the profile reader may read whole.
static std::string project_file_of(const char *folder) {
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

static int same_title(const char *a, const char *b) {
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

// ---- Fields -------------------------------------------------------------------------------------------------
static void delete_work_file(char *name) {
  if (name[0]) files_delete(work_file(name).c_str());
  name[0] = 0;
}

static void free_slot(card_slot *slot) {
  pic_free(slot->thumbnail);
  slot->thumbnail = nullptr;
  slot->digest[0] = 0;
}

// The values a cleared record has: no kind, the time shown, every kind's settings at their start.
static void clear_values(open_project &r) {
  r.kind = KIND_NONE;
  r.show_time = 1;
  game_kind_settings([&r](const game_kind &, const kind_setting &s) { r.*s.field = s.setting->initial; });
}

open_project project_values_cleared(void) {
  open_project r{};
  clear_values(r);
  return r;
}

void project_copy_values(open_project *out) {
  *out = project;
  out->completion_text = nullptr;
  out->picture_bitmap = out->card_back_thumbnail = nullptr;
  for (card_slot &slot : out->cards) slot.thumbnail = nullptr;
}

void project_clear(void) {
  clear_values(project);
  project.folder[0] = project.picture[0] = project.background_music[0] = project.completion_music[0] = 0;
  project.card_back[0] = project.received[0] = 0;
  project.background_music_name[0] = project.completion_music_name[0] = 0;
  std::free(project.completion_text);
  project.completion_text = nullptr;
  pic_free(project.picture_bitmap);
  project.picture_bitmap = nullptr;
  project.picture_w = project.picture_h = 0;
  pic_free(project.card_back_thumbnail);
  project.card_back_thumbnail = nullptr;
  for (card_slot &slot : project.cards) free_slot(&slot);
  if (!work_dir.empty()) store_delete_files(work_dir);
  project_mark_unchanged();
}

const char *project_kind_name(int kind) { return game_kind_of(kind) ? game_kind_of(kind)->name : ""; }

void project_reset_title_counters(void) { std::memset(title_counters, 0, sizeof title_counters); }

void project_default_title(int kind, char *out, int size) {
  if (!game_kind_of(kind)) {
    copy_text(out, size, "");
    return;
  }
  char candidate[PROJECT_TITLE_MAX];
  char found[PROJECT_NAME_MAX];
  for (;;) {
    int &counter = title_counters[kind];
    const char *name = game_kind_of(kind)->name;
    if (counter == 0) std::snprintf(candidate, sizeof candidate, "%s", name);
    else std::snprintf(candidate, sizeof candidate, "%s %i", name, counter);
    counter++;
    if (!project_find_by_title(candidate, found, (int)sizeof found)) break;
  }
  copy_text(out, size, candidate);
}

void project_new(int kind) {
  project_clear();
  project.kind = game_kind_number(kind);
  project_default_title(project.kind, project.title, (int)sizeof project.title);
  project_mark_unchanged();
}

static int has_jpeg_extension(const char *path) {
  const char *dot = std::strrchr(path, '.');
  const char *slash = std::strrchr(path, '/');
  if (!dot || (slash && dot < slash)) return 0;
  static const char *const jpeg[] = {".jpg", ".jpeg", ".jpe", ".jfif"};
  for (const char *ext : jpeg)
    if (same_title(dot, ext)) return 1;
  return 0;
}

// As project_take_picture; when decoded is given and the file had to be decoded, the upright picture is
// handed over there (the caller frees it) instead of being decoded a second time.
static int take_picture(const char *source_path, const char *name, img_view **decoded) {
  if (!source_path || !*source_path || !files_exists(source_path) || work_dir.empty()) return 0;
  const std::string to = work_file(name);
  if (has_jpeg_extension(source_path) && pic_jpeg_orientation(source_path) == 1) return store_copy(source_path, to);
  img_view *picture = pic_load_file(source_path);
  if (!picture) return 0;
  int ok = pic_save_jpg(picture, to.c_str(), 90);
  if (!ok) files_delete(to.c_str());
  if (ok && decoded) *decoded = picture;
  else pic_free(picture);
  return ok;
}

int project_take_picture(const char *source_path, const char *name) { return take_picture(source_path, name, nullptr); }

// The picture as the project keeps it in memory; the decoder's freed buffers go back to the system.
static img_view *load_kept_picture(const char *path, int *full_w, int *full_h) {
  img_view *kept = pic_load_reduced(path, PROJECT_PICTURE_KEEP_W, PROJECT_PICTURE_KEEP_H, 0, full_w, full_h);
  bigmem_give_back();
  return kept;
}

// The new picture is taken in and decoded beside the old one, which is replaced only when both worked:
// a picture that cannot be read leaves the project's picture as it was. An empty path removes it.
int project_set_picture(const char *source_path) {
  busy_scope busy;
  if (!source_path || !*source_path) {
    delete_work_file(project.picture);
    pic_free(project.picture_bitmap);
    project.picture_bitmap = nullptr;
    project.picture_w = project.picture_h = 0;
    return 0;
  }
  static const char incoming[] = ".image.incoming.jpg";
  if (!take_picture(source_path, incoming, nullptr)) {
    files_delete(work_file(incoming).c_str());
    return 0;
  }
  // The stored copy is upright (turned and re-encoded where the photo asked for it): kept from there.
  int full_w = 0, full_h = 0;
  img_view *bitmap = load_kept_picture(work_file(incoming).c_str(), &full_w, &full_h);
  if (!bitmap || std::rename(work_file(incoming).c_str(), work_file(PROJECT_PICTURE_FILE).c_str()) != 0) {
    pic_free(bitmap);
    files_delete(work_file(incoming).c_str());
    return 0;
  }
  if (project.picture[0] && std::strcmp(project.picture, PROJECT_PICTURE_FILE) != 0)
    delete_work_file(project.picture);   // a loaded project may have named its picture otherwise
  pic_free(project.picture_bitmap);
  project.picture_bitmap = bitmap;
  project.picture_w = full_w;
  project.picture_h = full_h;
  copy_text(project.picture, (int)sizeof project.picture, PROJECT_PICTURE_FILE);
  return 1;
}

// The source's extension as the music file keeps it: letters and digits only, so that the name stays plain.
static std::string music_name(const char *stem, const char *source) {
  std::string name = stem;
  const char *dot = std::strrchr(source, '.');
  const char *slash = std::strrchr(source, '/');
  if (!dot || (slash && dot < slash)) return name;
  std::string ext = ".";
  for (const char *p = dot + 1; *p && ext.size() < 16; p++)
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) ext += *p;
  return ext.size() > 1 ? name + ext : name;
}

static long file_size(const std::string &path) { return diskfile_size(path.c_str()); }

// Like the picture: the new file is copied in and checked beside the old one, which goes only when the new
// one is whole. A file that is missing or cannot be copied leaves the music as it was; an empty path
// removes it.
static int set_music(char *field, char *chosen_name, const char *stem, const char *source_path) {
  if (music_stop_hook) music_stop_hook();
  if (!source_path || !*source_path) {
    delete_work_file(field);
    chosen_name[0] = 0;
    return 0;
  }
  if (!files_exists(source_path) || work_dir.empty()) return 0;
  const std::string name = music_name(stem, source_path);
  const std::string incoming = work_file((std::string(".") + stem + ".incoming").c_str());
  const std::string source = store_resolve(source_path);
  const long size = file_size(source);
  if (size < 0 || !store_copy(source, incoming) || file_size(incoming) != size ||
      std::rename(incoming.c_str(), work_file(name.c_str()).c_str()) != 0) {
    files_delete(incoming.c_str());
    return 0;
  }
  if (field[0] && name != field) delete_work_file(field);
  copy_text(field, PROJECT_NAME_MAX, name.c_str());
  copy_text(chosen_name, PROJECT_NAME_MAX, fs::path(source_path).filename().string().c_str());
  return 1;
}

int project_set_background_music(const char *source_path) {
  return set_music(project.background_music, project.background_music_name, PROJECT_BACKGROUND_MUSIC_STEM,
                   source_path);
}

int project_set_completion_music(const char *source_path) {
  return set_music(project.completion_music, project.completion_music_name, PROJECT_COMPLETION_MUSIC_STEM,
                   source_path);
}

void project_set_completion_text(const char *text) {
  std::free(project.completion_text);
  project.completion_text = text && *text ? strdup(text) : nullptr;
}

const char *project_completion_text(void) { return project.completion_text ? project.completion_text : ""; }
void project_set_show_time(int on) { project.show_time = on ? 1 : 0; }
int project_show_time(void) { return project.show_time; }

void project_set_grid(int columns, int rows) {
  project.tile_columns = game_setting_clamp(TILE_COLUMNS, columns);
  project.tile_rows = game_setting_clamp(TILE_ROWS, rows);
  game_kinds_keep_consistent(project);
}

void project_set_blank_tile(int column, int row) {
  project.blank_column = column;
  project.blank_row = row;
  game_kinds_keep_consistent(project);
}

img_view *project_card_thumbnail(const char *picture_path) {
  img_view *fitted = pic_load_reduced(picture_path, PROJECT_THUMB_SIZE, PROJECT_THUMB_SIZE, 1);
  if (!fitted) return nullptr;
  img_view *thumb = pic_new(PROJECT_THUMB_SIZE, PROJECT_THUMB_SIZE, IMG_24BIT);
  if (thumb) {
    pic_fill(thumb, 0x00FFFFFF);
    const int w = fitted->w < PROJECT_THUMB_SIZE ? fitted->w : PROJECT_THUMB_SIZE;
    const int h = fitted->h < PROJECT_THUMB_SIZE ? fitted->h : PROJECT_THUMB_SIZE;
    img_view into = pic_view(thumb, (PROJECT_THUMB_SIZE - w) / 2, (PROJECT_THUMB_SIZE - h) / 2);
    for (int y = 0; y < h; y++)
      std::memcpy(into.pixels + (long)y * into.stride, fitted->pixels + (long)y * fitted->stride, (size_t)w * 3);
    img_view edge = pic_view(thumb, 0, 0);
    edge.h = 1;
    pic_fill(&edge, 0);
    edge = pic_view(thumb, 0, PROJECT_THUMB_SIZE - 1);
    pic_fill(&edge, 0);
    edge = pic_view(thumb, 0, 0);
    edge.w = 1;
    pic_fill(&edge, 0);
    edge = pic_view(thumb, PROJECT_THUMB_SIZE - 1, 0);
    pic_fill(&edge, 0);
  }
  pic_free(fitted);
  return thumb;
}

void project_make_guid_text(char *out, int size) {
  const QUuid id = QUuid::createUuid();
  if (id.isNull()) {
    copy_text(out, size, "");
    return;
  }
  copy_text(out, size, id.toString(QUuid::WithBraces).toUpper().toLatin1().constData());
}

static void representative_of(const open_project &r, char *out_name, int size) {
  char name[32];
  if (game_kind_of(r.kind) && game_kind_of(r.kind)->cards) {
    if (r.card_back[0]) {
      copy_text(out_name, size, r.card_back);
      return;
    }
    for (int i = 0; i < PROJECT_SLOTS; i++)
      if (r.cards[i].thumbnail) {
        std::snprintf(name, sizeof name, PROJECT_CARD_FILE_FMT, i);
        copy_text(out_name, size, name);
        return;
      }
  }
  copy_text(out_name, size, r.picture[0] ? r.picture : "");
}

void project_representative_picture(char *out_name, int size) { representative_of(project, out_name, size); }

// ---- Load ---------------------------------------------------------------------------------------------------
// A file name read from the project file: plain names only, anything else counts as absent.
static void read_name(const std::string &ini, const char *key, char *out) {
  char value[PROJECT_NAME_MAX];
  profile_get_string(ini.c_str(), PROJECT_SECTION, key, "", value, (int)sizeof value);
  copy_text(out, PROJECT_NAME_MAX, store_plain_name(value) ? value : "");
}

static void note_left_out(const char *name) {
  if (!load_left_out.empty()) load_left_out += ", ";
  load_left_out += name;
}

// Copies a named file of the folder into the work folder; on failure the name is emptied.
static int take_from_folder(const char *folder, char *name) {
  if (!name[0]) return 0;
  const std::string real = store_own_file(folder_file(folder, name), -1);
  if (!real.empty() && store_copy(real, work_file(name))) return 1;
  note_left_out(name);
  name[0] = 0;
  return 0;
}

// A picture of the folder decoded by load (full size or fitted) and copied into the work folder; on any
// failure nothing is kept and the name is emptied.
template <typename Decode>
static img_view *take_picture_from_folder(const char *folder, char *name, Decode load) {
  if (!name[0]) return nullptr;
  const std::string real = store_own_file(folder_file(folder, name), -1);
  img_view *picture = real.empty() ? nullptr : load(real.c_str());
  if (!picture || !take_from_folder(folder, name)) {
    if (!picture) note_left_out(name);
    pic_free(picture);
    files_delete(work_file(name).c_str());
    name[0] = 0;
    return nullptr;
  }
  return picture;
}

const char *project_load_left_out(void) { return load_left_out.c_str(); }

// The cards of a loading project: their thumbnails are made on a few threads at once (each card is a whole
// JPEG to decode, however small the thumbnail), then taken in order on this thread.
static void load_card_thumbnails(const char *folder, const std::string &ini) {
  std::string files[PROJECT_SLOTS];
  img_view *thumbnails[PROJECT_SLOTS] = {};
  std::vector<int> used;
  for (int i = 0; i < PROJECT_SLOTS; i++) {
    char key[32], name[32];
    card_slot &slot = project.cards[i];
    std::snprintf(key, sizeof key, PROJECT_KEY_MEM_HASH_FMT, i);
    profile_get_string(ini.c_str(), PROJECT_SECTION, key, "", slot.digest, (int)sizeof slot.digest);
    if (!slot.digest[0]) continue;
    std::snprintf(name, sizeof name, PROJECT_CARD_FILE_FMT, i);
    files[i] = store_own_file(folder_file(folder, name), -1);
    used.push_back(i);
  }
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k; (k = next++) < used.size();)
      if (!files[used[k]].empty()) thumbnails[used[k]] = project_card_thumbnail(files[used[k]].c_str());
  };
  const unsigned helpers = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, CARD_LOAD_THREADS) - 1;
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < helpers && t + 1 < used.size(); t++) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error &) {   // no thread to be had: this one does the rest
      break;
    }
  }
  work();
  for (std::thread &t : threads) t.join();
  for (int i : used) {
    char name[32];
    std::snprintf(name, sizeof name, PROJECT_CARD_FILE_FMT, i);
    card_slot &slot = project.cards[i];
    slot.thumbnail = thumbnails[i];
    if (!slot.thumbnail || !store_copy(files[i], work_file(name))) {
      note_left_out(name);
      files_delete(work_file(name).c_str());
      free_slot(&slot);
    }
  }
}

int project_load(const char *folder) {
  busy_scope busy;
  project_clear();
  load_left_out.clear();
  const std::string ini = project_file_of(folder);
  if (ini.empty()) return 0;
  copy_text(project.folder, (int)sizeof project.folder, folder);
  const char *s = PROJECT_SECTION;
  project_read_title(folder, project.title, (int)sizeof project.title);
  project.kind = game_kind_number(profile_get_int(ini.c_str(), s, PROJECT_KEY_TYPE, KIND_NONE));
  read_name(ini, PROJECT_KEY_IMAGE, project.picture);
  read_name(ini, PROJECT_KEY_BCKGMUSIC, project.background_music);
  read_name(ini, PROJECT_KEY_FINALMUSIC, project.completion_music);
  project.show_time = profile_get_int(ini.c_str(), s, PROJECT_KEY_SHOWTIMECOMPLETION, 1) > 0;

  project.picture_bitmap = take_picture_from_folder(folder, project.picture, [](const char *path) {
    return load_kept_picture(path, &project.picture_w, &project.picture_h);
  });
  take_from_folder(folder, project.background_music);
  take_from_folder(folder, project.completion_music);

  std::string text;
  const std::string text_file = store_own_file(folder_file(folder, PROJECT_COMPLETION_TEXT_FILE), -1);
  if (!text_file.empty() && store_read_all(text_file, text, PROJECT_TEXT_MAX_BYTES))
    project_set_completion_text(text.c_str());

  game_kind_settings([&ini](const game_kind &, const kind_setting &k) {
    const game_setting &g = *k.setting;
    project.*k.field = game_setting_clamp(g, profile_get_int(ini.c_str(), PROJECT_SECTION, g.key, g.absent));
  });
  game_kinds_keep_consistent(project);

  read_name(ini, PROJECT_KEY_MEM_TAIL, project.card_back);
  profile_get_string(ini.c_str(), s, PROJECT_KEY_RECEIVED, "", project.received, (int)sizeof project.received);
  if (project.background_music[0])
    profile_get_string(ini.c_str(), s, PROJECT_KEY_BCKGMUSIC_NAME, "", project.background_music_name, PROJECT_NAME_MAX);
  if (project.completion_music[0])
    profile_get_string(ini.c_str(), s, PROJECT_KEY_FINALMUSIC_NAME, "", project.completion_music_name, PROJECT_NAME_MAX);
  project.card_back_thumbnail = take_picture_from_folder(folder, project.card_back, [](const char *path) {
    return pic_load_reduced(path, PROJECT_CARD_BACK_BOX, PROJECT_CARD_BACK_BOX, 1);
  });

  load_card_thumbnails(folder, ini);
  project_mark_unchanged();
  return 1;
}

// ---- Save ---------------------------------------------------------------------------------------------------
static void add_key(std::string &ini, const char *key, const char *value) {
  ini += key;
  ini += '=';
  ini += value;
  ini += "\r\n";
}

static void add_int(std::string &ini, const char *key, int value) { add_key(ini, key, std::to_string(value).c_str()); }

// create.ini in its fixed key order, written in one piece.
static std::string project_file_text(const open_project &r) {
  char guid[PROJECT_GUID_SIZE];
  project_make_guid_text(guid, (int)sizeof guid);
  std::string ini = std::string("[") + PROJECT_SECTION + "]\r\n";
  add_key(ini, PROJECT_KEY_GUID, guid);
  add_int(ini, PROJECT_KEY_TYPE, r.kind);
  add_key(ini, PROJECT_KEY_IMAGE, r.picture);
  add_key(ini, PROJECT_KEY_BCKGMUSIC, r.background_music);
  add_key(ini, PROJECT_KEY_FINALMUSIC, r.completion_music);
  add_key(ini, PROJECT_KEY_SHOWTIMECOMPLETION, r.show_time ? "1" : "0");
  game_kind_settings([&ini, &r](const game_kind &, const kind_setting &k) {
    add_int(ini, k.setting->key, game_setting_written(*k.setting, r.*k.field));
  });
  add_key(ini, PROJECT_KEY_MEM_TAIL, r.card_back);
  for (int i = 0; i < PROJECT_SLOTS; i++) {
    char key[32];
    std::snprintf(key, sizeof key, PROJECT_KEY_MEM_HASH_FMT, i);
    add_key(ini, key, r.cards[i].thumbnail ? r.cards[i].digest : "");
  }
  // A name with a line end would forge a key; such a name is not kept.
  const auto one_line = [](const char *text) { return text[0] && !std::strpbrk(text, "\r\n"); };
  if (r.background_music[0] && one_line(r.background_music_name))
    add_key(ini, PROJECT_KEY_BCKGMUSIC_NAME, r.background_music_name);
  if (r.completion_music[0] && one_line(r.completion_music_name))
    add_key(ini, PROJECT_KEY_FINALMUSIC_NAME, r.completion_music_name);
  if (r.received[0]) add_key(ini, PROJECT_KEY_RECEIVED, r.received);
  return ini;
}

// The list thumbnail from the representative picture; the open picture's bitmap spares a second decode.
static int write_preview(const open_project &r, const std::string &path) {
  char name[PROJECT_NAME_MAX];
  representative_of(r, name, (int)sizeof name);
  if (!name[0]) return 0;
  img_view *decoded = nullptr;
  const img_view *source = r.picture_bitmap;
  if (!source || std::strcmp(name, r.picture) != 0)   // a card or the card back: decoded near the size needed
    source = decoded = pic_load_reduced(work_file(name).c_str(), PROJECT_PREVIEW_W, PROJECT_PREVIEW_H, 1);
  if (!source) return 0;
  int w = source->w, h = source->h;
  // The kept picture is smaller than the photo: the thumbnail's size comes from the photo's own size.
  if (source == r.picture_bitmap && r.picture_w > 0 && r.picture_h > 0) w = r.picture_w, h = r.picture_h;
  fit_inside(PROJECT_PREVIEW_W, PROJECT_PREVIEW_H, &w, &h, 1);
  img_view *preview = pic_new(w > 0 ? w : 1, h > 0 ? h : 1, IMG_24BIT);
  int ok = preview && pic_resample(preview, source) && pic_save_bmp(preview, path.c_str());
  pic_free(preview);
  pic_free(decoded);
  return ok;
}

static int copy_named(const std::string &staging, const char *name) {
  return !name[0] || store_copy(work_file(name), join(staging, name));
}

// Every file of the save goes into the staging folder; a step that fails stops the save (the project
// folder keeps its previous content). Single copies that fail are left out, as the format allows.
static int write_staging(const open_project &r, const std::string &staging) {
  const std::string ini = project_file_text(r);
  if (!store_write_all(join(staging, PROJECT_FILE), ini.data(), (long)ini.size()) || !store_step()) return 0;
  if (!store_write_all(join(staging, PROJECT_TITLE_FILE), r.title, (long)std::strlen(r.title)) ||
      !store_step())
    return 0;
  write_preview(r, join(staging, PROJECT_PREVIEW_FILE));
  if (!store_step()) return 0;
  if (!store_write_all(join(staging, PROJECT_DESCRIPTOR_FILE), PROJECT_DESCRIPTOR_TEXT,
                       (long)sizeof PROJECT_DESCRIPTOR_TEXT - 1) ||
      !store_step())
    return 0;
  copy_named(staging, r.picture);
  copy_named(staging, r.background_music);
  copy_named(staging, r.completion_music);
  if (!store_step()) return 0;
  if (r.completion_text && *r.completion_text &&
      !store_write_all(join(staging, PROJECT_COMPLETION_TEXT_FILE), r.completion_text,
                       (long)std::strlen(r.completion_text)))
    return 0;
  copy_named(staging, r.card_back);
  if (!store_step()) return 0;
  for (int i = 0; i < PROJECT_SLOTS; i++) {
    char name[32];
    std::snprintf(name, sizeof name, PROJECT_CARD_FILE_FMT, i);
    std::string from = work_file(name);
    std::error_code e;
    if (fs::exists(from, e)) store_copy(from, join(staging, name));
    if (!store_step()) return 0;
  }
  return 1;
}

// Removes the staging folder of a failed save and keeps the reason of the failure in last_save_errno.
static int save_failed(const std::string &staging) {
  last_save_errno = errno ? errno : EIO;
  if (!staging.empty()) store_remove_tree(staging);
  return 0;
}

static int save_record_into(const open_project &r, const char *folder) {
  errno = 0;
  if (!folder_ok(folder) || work_dir.empty()) return save_failed(std::string());
  const std::string staging = store_staging_name(projects_dir, folder);
  store_remove_tree(staging);
  std::error_code e;
  if (!fs::create_directory(staging, e)) {
    errno = e.value();
    return save_failed(std::string());
  }
  if (!write_staging(r, staging)) return save_failed(staging);
  store_flush_folder(staging);
  if (!store_step() || !store_swap_in(projects_dir, staging, folder)) return save_failed(staging);
  return 1;
}

int project_save_into(const char *folder) {
  busy_scope busy;
  last_save_ok = save_record_into(project, folder);
  return last_save_ok;
}

int project_last_save_ok(void) { return last_save_ok; }

const char *project_last_save_error(void) { return last_save_ok ? "" : std::strerror(last_save_errno); }

// What a save would write (the guid aside, which every save makes anew), the completion text, and
// the name, size and time of every file of the work folder, where inserted pictures and music land.
static std::string project_state(void) {
  std::string state = project_file_text(project);
  const size_t guid = state.find(std::string(PROJECT_KEY_GUID) + "=");
  if (guid != std::string::npos) state.erase(guid, state.find('\n', guid) - guid);
  state += std::string("\n") + project.title + "\n" + project.folder + "\n" + project_completion_text();
  std::vector<std::string> files;
  std::error_code e;
  for (fs::directory_iterator it(work_dir, e), end; !work_dir.empty() && !e && it != end; it.increment(e)) {
    diskfile_stamp st;
    if (!diskfile_entry_stamp(it->path().c_str(), &st)) continue;
    files.push_back(it->path().filename().string() + " " + std::to_string(st.size) + " " +
                    std::to_string(st.seconds) + "." + std::to_string(st.nanoseconds));
  }
  std::sort(files.begin(), files.end());
  for (const std::string &f : files) state += "\n" + f;
  return state;
}

void project_mark_unchanged(void) { unchanged_state = project_state(); }

int project_changed(void) { return project_state() != unchanged_state; }

int project_save_copy_into(const open_project *copy, const char *folder) {
  return copy ? save_record_into(*copy, folder) : 0;
}

static img_view *copy_picture(const img_view *p) {
  if (!p) return nullptr;
  img_view *c = pic_new(p->w, p->h, p->format);
  if (!c) return nullptr;
  for (int y = 0; y < p->h; y++) {
    std::memcpy(c->pixels + (long)y * c->stride, p->pixels + (long)y * p->stride, (size_t)c->stride);
    if (c->alpha) std::memcpy(c->alpha + (long)y * c->astride, p->alpha + (long)y * p->astride, (size_t)c->astride);
  }
  return c;
}

int project_copy(open_project *out) {
  *out = project;
  out->completion_text = project.completion_text ? strdup(project.completion_text) : nullptr;
  out->picture_bitmap = copy_picture(project.picture_bitmap);
  out->card_back_thumbnail = copy_picture(project.card_back_thumbnail);
  int whole = (!project.completion_text || out->completion_text) &&
              (!project.picture_bitmap || out->picture_bitmap) &&
              (!project.card_back_thumbnail || out->card_back_thumbnail);
  for (int i = 0; i < PROJECT_SLOTS; i++) {
    out->cards[i].thumbnail = copy_picture(project.cards[i].thumbnail);
    if (project.cards[i].thumbnail && !out->cards[i].thumbnail) whole = 0;
  }
  if (!whole) project_free_copy(out);
  return whole;
}

void project_free_copy(open_project *copy) {
  std::free(copy->completion_text);
  copy->completion_text = nullptr;
  pic_free(copy->picture_bitmap);
  copy->picture_bitmap = nullptr;
  pic_free(copy->card_back_thumbnail);
  copy->card_back_thumbnail = nullptr;
  for (card_slot &slot : copy->cards) free_slot(&slot);
}

// A failed save leaves the open project with its previous folder and title; a whole one is unchanged.
static void save_done(const char *kept_title, const char *kept_folder) {
  if (last_save_ok) {
    project_mark_unchanged();
    return;
  }
  copy_text(project.title, (int)sizeof project.title, kept_title);
  copy_text(project.folder, (int)sizeof project.folder, kept_folder);
}

int project_save(const project_prompts *prompts) {
  char kept[PROJECT_TITLE_MAX], name[PROJECT_TITLE_MAX], other[PROJECT_NAME_MAX];
  char kept_folder[PROJECT_NAME_MAX];
  copy_text(kept, (int)sizeof kept, project.title);
  copy_text(kept_folder, (int)sizeof kept_folder, project.folder);
  name[0] = 0;
  if (!prompts || !prompts->ask_name || !prompts->ask_name(prompts->context, kept, name, (int)sizeof name - 1))
    return 0;
  name[sizeof name - 1] = 0;
  if (!project_title_from_typed(name, name, (int)sizeof name)) return 0;   // an empty title saves nothing
  const int known = project_find_by_title(name, other, (int)sizeof other);
  if (project.folder[0] && std::strcmp(name, kept) == 0) {   // same title: the same folder again
    project_save_into(project.folder);
    save_done(kept, kept_folder);
    return 1;
  }
  copy_text(project.title, (int)sizeof project.title, name);
  if (known) {
    if (!prompts->ask_replace || !prompts->ask_replace(prompts->context)) {
      copy_text(project.title, (int)sizeof project.title, kept);
      last_save_ok = 1;   // nothing was tried, so nothing failed
      return 1;
    }
    copy_text(project.folder, (int)sizeof project.folder, other);
  } else {
    char fresh[PROJECT_NAME_MAX];
    project_allocate_folder(fresh, (int)sizeof fresh);
    copy_text(project.folder, (int)sizeof project.folder, fresh);
  }
  project_save_into(project.folder);
  save_done(kept, kept_folder);
  return 1;
}
