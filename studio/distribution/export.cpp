// The game package of the open project, written from a snapshot so that any thread can write it.
#include "studio/distribution/export.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/diskfile.h"   // the package is on the disk before it takes the user's file name
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/tempfile.h"
#include "shared/cards.h"
#include "shared/gsetup_keys.h"
#include "shared/package.h"
#include "shared/project_keys.h"
#include "studio/distribution/music_pack.h"
#include "studio/projects/codec.h"
#include "studio/projects/photo.h"
#include "studio/projects/picture.h"
#include "studio/projects/project.h"
#include "studio/projects/storage.h"

namespace fs = std::filesystem;

static const char LAUNCHER_FILE[] = "loader.dat";
static const char TEMP_PREFIX[] = "orv";   // setup file, completion text, re-encoded pictures

static std::string studio_folder_setting;

void export_set_studio_folder(const char *folder) { studio_folder_setting = folder ? folder : ""; }

std::string export_studio_folder(void) {
  if (!studio_folder_setting.empty()) return studio_folder_setting;
  char program[4096];
  if (!files_program_file(program, (int)sizeof program)) return std::string();
  return fs::path(program).parent_path().string();
}

std::string export_scratch_prefix(void) { return std::string(STORE_STAGING_PREFIX) + PROJECT_PACKAGE_FOLDER; }

static std::string join(const std::string &folder, const std::string &name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

static bool fail(export_status *status, int failure, const std::string &name, int error = 0) {
  if (status) {
    status->failure = failure;
    status->name = name;
    status->error = error;
  }
  return false;
}

// A disk (or the user's share of it) that is full. A file too large for its file system is told with the
// system's own message instead: more free space would not help.
static bool out_of_space(int error) { return error == ENOSPC || error == EDQUOT; }

// A step that failed to write: a full disk names the folder that filled up ("" stands for the
// destination's); any other error keeps the file concerned and the system's error.
static bool fail_write(export_status *status, int error, const std::string &name, const std::string &full_folder) {
  if (out_of_space(error)) return fail(status, EXPORT_NO_SPACE, full_folder, error);
  return fail(status, EXPORT_WRITE_FAILED, name, error);
}

// Writes into the package fail on the destination's disk; any other failure of a copy into it is a read.
static bool fail_package_write(export_status *status, std::FILE *package, int error, const std::string &name) {
  if (std::ferror(package)) return fail_write(status, error, name, "");
  return fail(status, EXPORT_WRITE_FAILED, name, error);
}

// The temporary folder, where the setup file and the re-encoded pictures are made.
static std::string temp_folder(void) {
  char folder[4096];
  if (!temp_dir(folder, (int)sizeof folder)) return std::string();
  std::string out = folder;
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

static std::string parent_folder(const std::string &path) {
  const std::string folder = fs::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

std::string export_failure_text(const export_status &status, const char *destination) {
  const std::string name = status.name;
  const std::string dest = destination ? destination : "";
  switch (status.failure) {
    case EXPORT_CANNOT_CREATE:
      return "The file \"" + dest + "\" could not be created.\nPlease choose another folder or file name.";
    case EXPORT_NO_COPY:
      return "The game could not be exported because a copy of the project could not be saved in \"" + name +
             "\".";
    case EXPORT_MISSING_FILE:
      return "The game could not be exported because the file \"" + name + "\" is missing.";
    case EXPORT_BAD_PICTURE:
      return "The game could not be exported because the picture \"" + name + "\" cannot be read.";
    case EXPORT_WRITE_FAILED:
      if (status.error)
        return "The game could not be written to \"" + dest + "\":\n" + std::strerror(status.error) + " (\"" + name +
               "\").\nThe unfinished file has been removed.";
      return "The game could not be written to \"" + dest +
             "\" (the disk may be full).\nThe unfinished file has been removed.";
    case EXPORT_NO_SPACE:   // the paths on lines of their own: they can be long
      return "There is not enough disk space to export the game.\nThe disk of this folder is full:\n\"" +
             (name.empty() ? parent_folder(dest) : name) + "\"\n\nPlease make some room on it and try again.\n\"" + dest +
             "\" has not been written.";
    default:
      return std::string();
  }
}

// ---- Snapshot -------------------------------------------------------------------------------------------------
// "My Puzzle.exe" -> "My Puzzle": the file name without folder and extension.
static std::string package_base_name(const char *path) {
  const fs::path p(path ? path : "");
  return p.stem().string();
}

static bool read_whole(const char *path, std::string &out);

// The bytes the files of a folder take (sub-folders left out).
static uintmax_t folder_bytes(const std::string &folder) {
  uintmax_t total = 0;
  std::error_code e;
  for (fs::directory_iterator it(folder, e), end; !e && it != end; it.increment(e)) {
    std::error_code e2;
    const uintmax_t size = it->is_regular_file(e2) ? it->file_size(e2) : 0;
    if (!e2) total += size;
  }
  return total;
}

static bool same_size(const std::string &a, const std::string &b) {
  std::error_code ea, eb;
  const uintmax_t size_a = fs::file_size(a, ea), size_b = fs::file_size(b, eb);
  return !ea && !eb && size_a == size_b;
}

// A list picture whose header gives the size the file has (a write that stopped early leaves it short).
static bool whole_bmp(const std::string &path) {
  std::string bytes;
  if (!read_whole(path.c_str(), bytes) || bytes.size() < 6 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const unsigned char *b = reinterpret_cast<const unsigned char *>(bytes.data()) + 2;
  return ((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24) == bytes.size();
}

// Whether the open project's media files reached the copy whole. The save leaves out a single file it
// could not copy (a project may lack one), which on a full disk would give a game without its picture or
// with half of it.
static bool copy_is_whole(const std::string &copy) {
  std::vector<std::string> names = {project.picture, project.background_music, project.completion_music,
                                    project.card_back};
  for (int i = 0; i < PROJECT_SLOTS; i++)
    if (project.cards[i].thumbnail) {
      char name[32];
      std::snprintf(name, sizeof name, PROJECT_CARD_FILE_FMT, i);
      names.push_back(name);
    }
  for (const std::string &name : names) {
    if (name.empty()) continue;
    char work[4096];
    project_work_path(name.c_str(), work, (int)sizeof work);
    if (files_exists(work) && !same_size(work, join(copy, name))) return false;
  }
  // The list picture is left out when the picture cannot be decoded; one cut short is damage.
  const std::string preview = join(copy, PROJECT_PREVIEW_FILE);
  return !files_exists(preview.c_str()) || whole_bmp(preview);
}

// The package numbers its card pictures by their order (mem_0.jpg, mem_1.jpg, ...), and a friend's launcher
// installs the saved copy in it as a project beside those pictures. The copy's card slots are closed up the
// same way, files and digests, so that each digest in its create.ini stays with its picture. `slots` (the
// used slots in order) becomes 0 to n-1. False when a file could not be renamed or the key not written.
static bool close_up_cards(const std::string &copy, std::vector<int> &slots) {
  auto card_file = [&copy](int slot) {
    char name[32];
    std::snprintf(name, sizeof name, PROJECT_CARD_FILE_FMT, slot);
    return join(copy, name);
  };
  std::error_code e;
  for (int slot = 0; slot < PROJECT_SLOTS; slot++)   // a file of an unused slot would be taken for a card
    if (!project.cards[slot].thumbnail) fs::remove(card_file(slot), e);
  // In slot order each card moves down to a number that is free by then.
  for (size_t i = 0; i < slots.size(); i++)
    if (slots[i] != (int)i) {
      fs::rename(card_file(slots[i]), card_file((int)i), e);
      if (e) return false;
    }
  const std::string ini = join(copy, PROJECT_FILE);
  for (int i = 0; i < PROJECT_SLOTS; i++) {
    const char *had = project.cards[i].thumbnail ? project.cards[i].digest : "";
    const char *now = (size_t)i < slots.size() ? project.cards[slots[(size_t)i]].digest : "";
    char key[32];
    std::snprintf(key, sizeof key, PROJECT_KEY_MEM_HASH_FMT, i);
    if (std::strcmp(had, now) != 0 && !profile_write_string(ini.c_str(), PROJECT_SECTION, key, now)) return false;
  }
  for (size_t i = 0; i < slots.size(); i++) slots[i] = (int)i;
  return true;
}

bool export_take_snapshot(const char *package_path, export_snapshot *out, export_status *status) {
  *out = export_snapshot();
  if (status) *status = export_status();
  out->studio_folder = export_studio_folder();
  const std::string projects = project_projects_folder();
  if (projects.empty()) return fail(status, EXPORT_NO_COPY, projects);
  std::string scratch;
  std::error_code e;
  for (int n = 0; scratch.empty(); n++) {
    const std::string candidate = export_scratch_prefix() + std::to_string(n);
    if (!fs::exists(join(projects, candidate), e)) scratch = candidate;
  }
  // The copy carries the package's name as its title; the open project keeps its own.
  char kept[PROJECT_TITLE_MAX];
  std::memcpy(kept, project.title, sizeof kept);
  std::snprintf(project.title, sizeof project.title, "%s", package_base_name(package_path).c_str());
  // The copy is thrown away after the export: flushing its files to the disk would only cost time. (The
  // switch has no getter; nothing but the fuzzers turns it off, and they never export.)
  store_set_durable(0);
  errno = 0;
  const int saved = project_save_into(scratch.c_str());
  const int error = errno;   // a copy the save left out on a full disk says so here, if nothing else does
  store_set_durable(1);
  std::memcpy(project.title, kept, sizeof kept);
  const std::string copy = join(projects, scratch);
  std::vector<int> cards;   // the card slots in use, in slot order
  for (int i = 0; i < PROJECT_SLOTS; i++)
    if (project.cards[i].thumbnail) cards.push_back(i);
  const bool whole = saved && !out_of_space(error) && copy_is_whole(copy);
  errno = 0;
  int close_up_error = 0;
  if (whole && !close_up_cards(copy, cards)) close_up_error = errno ? errno : EIO;
  if (!whole || close_up_error) {
    // Measured before the unfinished copy gives its room back.
    std::error_code e;
    const fs::space_info room = fs::space(projects, e);
    const bool full = out_of_space(error) || out_of_space(close_up_error) ||
                      (!e && room.available < folder_bytes(project_work_folder()));
    store_remove_tree(copy);
    return fail(status, full ? EXPORT_NO_SPACE : EXPORT_NO_COPY, projects, error ? error : close_up_error);
  }
  out->copy_folder = copy;
  project_copy_values(&out->values);
  out->completion_text = project_completion_text();
  out->cards = cards;
  return true;
}

void export_drop_snapshot(export_snapshot *snapshot) {
  if (!snapshot->copy_folder.empty()) store_remove_tree(snapshot->copy_folder);
  snapshot->copy_folder.clear();
}

// ---- Entries --------------------------------------------------------------------------------------------------
// A plain file entry: a missing source and a failed write are told apart for the message.
static bool add_file(std::FILE *package, const std::string &source, const char *entry, export_status *status) {
  if (!files_exists(source.c_str())) return fail(status, EXPORT_MISSING_FILE, source);
  errno = 0;
  if (!package_add_file(package, source.c_str(), entry)) return fail_package_write(status, package, errno, entry);
  return true;
}

// How a picture entry ended; the failures keep the system's error for the message.
enum { IMAGE_WRITTEN, IMAGE_UNREADABLE, IMAGE_TEMP_FAILED, IMAGE_WRITE_FAILED };

// The size a picture is stored at: fitted into the box when it is larger, else its own.
static bool fitted_size(int box_w, int box_h, int *w, int *h) {
  if (*w <= box_w && *h <= box_h) return false;
  fit_inside(box_w, box_h, w, h, 0);
  if (*w < 1) *w = 1;
  if (*h < 1) *h = 1;
  return true;
}

// A JPEG larger than the box, decoded at the smallest of the decoder's scales that still covers the
// fitted size: the decoder then skips most of its work (a 12-megapixel photo for an 800 x 600 box is
// decoded at a quarter), and the smooth filter takes the rest of the way as it would from full size.
// full_w and full_h get the picture's own size. Null when the bytes are not such a JPEG or cannot be
// decoded that way; the codec library then loads the file.
static img_view *load_jpeg_scaled(const std::string &bytes, int box_w, int box_h, int *full_w, int *full_h) {
  if (bytes.size() < 4 || (unsigned char)bytes[0] != 0xFF || (unsigned char)bytes[1] != 0xD8) return nullptr;
  const JpegReducing how = {0, 1, 0, 0, 0, false, false, true};
  int fit_w = 0, fit_h = 0;
  return pic_decode_jpeg_reduced(bytes, box_w, box_h, how, &fit_w, &fit_h, full_w, full_h);
}

// The whole file in one read (pictures run to megabytes).
static bool read_whole(const char *path, std::string &out) {
  std::FILE *f = files_open(path, "rb");
  if (!f) return false;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  bool ok = size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize((size_t)size);
    ok = size == 0 || std::fread(out.data(), 1, (size_t)size, f) == (size_t)size;
  }
  std::fclose(f);
  return ok;
}

static int write_image_entry(std::FILE *package, const char *source_path, const char *entry_name, int box_w,
                             int box_h, int *out_w, int *out_h, int *error) {
  *error = 0;
  std::string bytes;
  int w = 0, h = 0;
  // The games show pixels as they are: a turned JPEG is decoded for the box turned its way, then turned
  // upright (the codec's way below turns it by itself).
  const bool whole = read_whole(source_path, bytes);
  const int orientation = whole ? photo_orientation(bytes.data(), (long)bytes.size()) : 1;
  const bool sideways = photo_turns_sideways(orientation);
  img_view *loaded = whole ? load_jpeg_scaled(bytes, sideways ? box_h : box_w, sideways ? box_w : box_h, &w, &h)
                           : nullptr;
  if (loaded && sideways) std::swap(w, h);
  if (loaded) loaded = photo_upright(loaded, orientation);
  if (!loaded) {
    loaded = pic_load_file(source_path);
    if (!loaded) return IMAGE_UNREADABLE;
    w = loaded->w;
    h = loaded->h;
  }
  // The stored size follows from the picture's own size, whatever scale it was decoded at.
  img_view *scaled = nullptr;
  if (fitted_size(box_w, box_h, &w, &h) && (w != loaded->w || h != loaded->h)) {
    scaled = pic_new(w, h, loaded->format);
    if (!scaled || !pic_resample(scaled, loaded)) {
      pic_free(scaled);
      pic_free(loaded);
      return IMAGE_WRITE_FAILED;
    }
  }
  const img_view *stored = scaled ? scaled : loaded;
  int result = IMAGE_TEMP_FAILED;
  char temp[4096];
  errno = 0;
  if (!temp_file(TEMP_PREFIX, temp, (int)sizeof temp)) {
    *error = errno;
  } else {
    if (!pic_save_jpg(stored, temp, EXPORT_JPEG_QUALITY)) {
      *error = errno;
    } else if (errno = 0, !package_add_file(package, temp, entry_name)) {
      *error = errno;
      result = IMAGE_WRITE_FAILED;
    } else {
      result = IMAGE_WRITTEN;
      if (out_w) *out_w = stored->w;
      if (out_h) *out_h = stored->h;
    }
    files_delete(temp);
  }
  pic_free(scaled);
  pic_free(loaded);
  return result;
}

bool add_image_entry(std::FILE *package, const char *source_path, const char *entry_name, int box_w, int box_h,
                     int *out_w, int *out_h) {
  int error;
  return write_image_entry(package, source_path, entry_name, box_w, box_h, out_w, out_h, &error) == IMAGE_WRITTEN;
}

static bool add_picture(std::FILE *package, const std::string &folder, const std::string &name, const char *entry,
                        int box_w, int box_h, int *out_w, int *out_h, export_status *status) {
  if (name.empty()) return fail(status, EXPORT_BAD_PICTURE, entry);
  int error = 0;
  switch (write_image_entry(package, join(folder, name).c_str(), entry, box_w, box_h, out_w, out_h, &error)) {
    case IMAGE_WRITTEN: return true;
    case IMAGE_UNREADABLE: return fail(status, EXPORT_BAD_PICTURE, name);
    case IMAGE_TEMP_FAILED: return fail_write(status, error, entry, temp_folder());
    default: return fail_package_write(status, package, error, entry);
  }
}

// The setup file's keys, written one by one in the order the game's readers expect to find them.
struct setup_file {
  std::string path;
  bool ok = true;
  int error = 0;   // of the first write that failed
  void put(const char *key, const std::string &value) {
    if (!ok) return;
    errno = 0;
    ok = profile_write_string(path.c_str(), GSETUP_SECTION, key, value.c_str());
    if (!ok) error = errno;
  }
  void put(const char *key, int value) { put(key, std::to_string(value)); }
};

// A music file as the games play it (music_pack): a MIDI piece goes in rendered for the game and as it is
// for the friend's studio.
static bool add_music(std::FILE *package, const std::string &folder, const std::string &name, const char *key,
                      setup_file &setup, export_status *status) {
  music_pack music;
  music_pack_prepare(folder, name, &music);
  bool ok = add_file(package, music.game_file, music.game_entry.c_str(), status) &&
            (!music.keep_source || add_file(package, join(folder, name), name.c_str(), status));
  music_pack_release(&music);
  if (ok) setup.put(key, music.game_entry);
  return ok;
}

// Everything behind the setup keys; the setup file itself is added by the caller.
static bool write_body(std::FILE *package, const export_snapshot &s, setup_file &setup, export_status *status) {
  const open_project &r = s.values;
  const game_kind *kind = game_kind_of(r.kind);
  const std::string launcher = join(s.studio_folder, LAUNCHER_FILE);
  if (!files_exists(launcher.c_str())) return fail(status, EXPORT_MISSING_FILE, launcher);
  errno = 0;
  if (!package_copy_raw(package, launcher.c_str()) || !package_write_marker(package))
    return fail_package_write(status, package, errno, LAUNCHER_FILE);
  if (kind && !add_file(package, join(s.studio_folder, kind->cabinet), kind->cabinet, status)) return false;

  setup.put(GSETUP_KEY_TYPE, r.kind);
  setup.put(GSETUP_KEY_NAME, kind ? kind->setup_name : GSETUP_NAME_OTHER);
  setup.put(GSETUP_KEY_IMAGE, GSETUP_IMAGE_FILE);
  setup.put(GSETUP_KEY_SHOWTIMECOMPLETION, r.show_time ? 1 : 0);

  int w = 0, h = 0;
  if (!add_picture(package, s.copy_folder, r.picture, GSETUP_IMAGE_FILE, EXPORT_PICTURE_BOX_W,
                   EXPORT_PICTURE_BOX_H, &w, &h, status))
    return false;
  setup.put(GSETUP_KEY_IMAGE_W, w);
  setup.put(GSETUP_KEY_IMAGE_H, h);

  if (r.background_music[0] &&
      !add_music(package, s.copy_folder, r.background_music, GSETUP_KEY_BCKGMUSIC, setup, status))
    return false;
  if (r.completion_music[0] &&
      !add_music(package, s.copy_folder, r.completion_music, GSETUP_KEY_FINALMUSIC, setup, status))
    return false;
  if (!s.completion_text.empty()) {
    char temp[4096];
    errno = 0;
    if (!temp_file(TEMP_PREFIX, temp, (int)sizeof temp))
      return fail_write(status, errno, GSETUP_FINALTEXT_FILE, temp_folder());
    const bool kept = store_write_all(temp, s.completion_text.data(), (long)s.completion_text.size());
    const int kept_error = errno;
    errno = 0;
    const bool added = kept && package_add_file(package, temp, GSETUP_FINALTEXT_FILE);
    const int added_error = errno;
    files_delete(temp);
    if (!kept) return fail_write(status, kept_error, GSETUP_FINALTEXT_FILE, temp_folder());
    if (!added) return fail_package_write(status, package, added_error, GSETUP_FINALTEXT_FILE);
    setup.put(GSETUP_KEY_FINALTEXT, GSETUP_FINALTEXT_FILE);
  }

  if (kind)
    for (const kind_setting &k : kind->settings)
      if (k.setting) setup.put(k.setting->key, game_setting_written(*k.setting, r.*k.field));
  if (kind && kind->cards) {
    const int pairs = (int)s.cards.size();
    setup.put(GSETUP_KEY_MEM_N, pairs);
    if (pairs > 0) {   // no board, and so no card size, without a pair
      int edge = card_edge(pairs, CARD_TABLE_W, CARD_TABLE_H);
      if (edge < 1) edge = 1;
      if (r.card_back[0]) {
        if (!add_picture(package, s.copy_folder, r.card_back, GSETUP_MEM_TAIL_FILE, edge, edge, nullptr, nullptr,
                         status))
          return false;
        setup.put(GSETUP_KEY_MEM_TAIL, GSETUP_MEM_TAIL_FILE);
      }
      for (int i = 0; i < pairs; i++) {
        char source[32], entry[32], key[32];
        std::snprintf(source, sizeof source, PROJECT_CARD_FILE_FMT, s.cards[(size_t)i]);
        std::snprintf(entry, sizeof entry, GSETUP_MEM_IMAGE_FILE_FMT, i);
        std::snprintf(key, sizeof key, GSETUP_KEY_MEM_IMAGE_FMT, i);
        if (!add_picture(package, s.copy_folder, source, entry, edge, edge, nullptr, nullptr, status)) return false;
        setup.put(key, entry);
      }
    }
  }
  return true;
}

bool build_package_body(std::FILE *package, const export_snapshot &snapshot, export_status *status) {
  if (status) *status = export_status();
  char temp[4096];
  errno = 0;
  if (!temp_file(TEMP_PREFIX, temp, (int)sizeof temp)) return fail_write(status, errno, GSETUP_FILE, temp_folder());
  setup_file setup;
  setup.path = temp;
  bool ok = write_body(package, snapshot, setup, status);
  if (ok && !setup.ok) ok = fail_write(status, setup.error, GSETUP_FILE, temp_folder());
  errno = 0;
  if (ok && !package_add_file(package, temp, GSETUP_FILE)) ok = fail_package_write(status, package, errno, GSETUP_FILE);
  files_delete(temp);
  return ok;
}

// ---- The whole package ----------------------------------------------------------------------------------------
static const char *const project_entries[] = {PROJECT_FILE, PROJECT_TITLE_FILE, PROJECT_PREVIEW_FILE,
                                              PROJECT_DESCRIPTOR_FILE};

bool export_write_package(const export_snapshot &snapshot, const char *destination, export_status *status) {
  if (status) *status = export_status();
  if (!destination || !*destination) return fail(status, EXPORT_CANNOT_CREATE, "");
  // The package is written beside the destination and renamed over it only when complete, so a failed
  // export leaves an earlier file of that name as it was. Where no file can be made beside it, a new
  // destination is written in place; an existing one is never truncated that way, as a write that failed
  // would lose it.
  const std::string dest = destination;
  char partial[4096];
  errno = 0;
  const bool beside = temp_file_in(parent_folder(dest).c_str(), ".kso", partial, (int)sizeof partial);
  const int beside_error = beside ? 0 : errno;
  if (out_of_space(beside_error)) return fail(status, EXPORT_NO_SPACE, "", beside_error);
  std::error_code e;
  if (!beside && fs::exists(dest, e)) return fail(status, EXPORT_CANNOT_CREATE, dest, beside_error);
  const std::string target = beside ? std::string(partial) : dest;
  std::FILE *package = std::fopen(target.c_str(), beside ? "wb" : "wbx");
  if (!package) {
    const int error = errno;
    if (beside) files_delete(partial);
    if (out_of_space(error)) return fail(status, EXPORT_NO_SPACE, "", error);
    return fail(status, EXPORT_CANNOT_CREATE, dest, error);
  }
  bool ok = build_package_body(package, snapshot, status);
  for (const char *name : project_entries) {
    if (!ok) break;
    ok = add_file(package, join(snapshot.copy_folder, name), name, status);
  }
  // The last buffered bytes, and a disk that reports its errors late (network and quota file systems),
  // fail here; the flush to the disk also keeps a power cut after the rename from leaving an empty file.
  errno = 0;
  if (ok && (std::fflush(package) != 0 || std::ferror(package) || !diskfile_sync(package)))
    ok = fail_write(status, errno, dest, "");
  errno = 0;
  if (std::fclose(package) != 0 && ok) ok = fail_write(status, errno, dest, "");
  if (ok) {
    // Started by whoever receives it: readable and runnable by all, writable by the owner.
    fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec, e);
    if (e) ok = fail(status, EXPORT_WRITE_FAILED, dest, e.value());
  }
  if (ok && beside) {
    fs::rename(target, dest, e);
    if (e) ok = out_of_space(e.value()) ? fail(status, EXPORT_NO_SPACE, "", e.value())
                                        : fail(status, EXPORT_CANNOT_CREATE, dest, e.value());
  }
  if (!ok) files_delete(target.c_str());
  return ok;
}
