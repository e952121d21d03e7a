// The open project's file format: loading a project folder, and saving the record into one.
#include "studio/projects/project.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/diskfile.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "shared/project_keys.h"
#include "studio/projects/codec.h"
#include "studio/projects/picture.h"
#include "studio/projects/project_parts.h"
#include "studio/projects/storage.h"

namespace fs = std::filesystem;
using namespace project_parts;

static int last_save_ok = 1;   // whether the last save of the open project reached the disk
static int last_save_errno;     // why it did not
static std::string unchanged_state;   // fingerprint of the open project at its last open, save or new
static std::string load_left_out;   // files the last load named but could not read, ", " between them

enum { CARD_LOAD_THREADS = 4 };   // threads that make card thumbnails while a project loads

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

// A file of the work folder into the staging folder. One the work folder does not hold is left out, as
// the format allows; one that is there and cannot be copied (a full disk) fails the save, which would
// otherwise put a folder without it in place of the saved one that has it.
static int copy_present(const std::string &from, const std::string &to) {
  std::error_code e;
  return !fs::exists(from, e) || store_copy(from, to);
}

static int copy_named(const std::string &staging, const char *name) {
  return !name[0] || copy_present(work_file(name), join(staging, name));
}

// Every file of the save goes into the staging folder; a step that fails stops the save (the project
// folder keeps its previous content).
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
  if (!copy_named(staging, r.picture) || !copy_named(staging, r.background_music) ||
      !copy_named(staging, r.completion_music) || !store_step())
    return 0;
  if (r.completion_text && *r.completion_text &&
      !store_write_all(join(staging, PROJECT_COMPLETION_TEXT_FILE), r.completion_text,
                       (long)std::strlen(r.completion_text)))
    return 0;
  if (!copy_named(staging, r.card_back) || !store_step()) return 0;
  for (int i = 0; i < PROJECT_SLOTS; i++) {
    char name[32];
    std::snprintf(name, sizeof name, PROJECT_CARD_FILE_FMT, i);
    if (!copy_present(work_file(name), join(staging, name)) || !store_step()) return 0;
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
