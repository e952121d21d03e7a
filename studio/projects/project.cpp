// The open project: the record, its setters and copies (its folders and file format are in
// project_folders.cpp and project_file.cpp).
#include "studio/projects/project.h"

#include <QUuid>   // new GUIDs for each save

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/bigmem.h"
#include "platform/diskfile.h"
#include "platform/files.h"
#include "shared/project_keys.h"
#include "studio/projects/codec.h"
#include "studio/projects/picture.h"
#include "studio/projects/project_parts.h"
#include "studio/projects/storage.h"

namespace fs = std::filesystem;
using namespace project_parts;

// ---- State --------------------------------------------------------------------------------------------------
open_project project;

std::string project_parts::projects_dir;
std::string project_parts::work_dir;
static int title_counters[STUDIO_KIND_COUNT];
static void (*music_stop_hook)(void);
void (*project_parts::busy_hook)(int on);

// Writes at most size - 1 bytes and always ends them with a zero, so long text is cut short (size
// 4 with "abcdef" gives "abc"). A null text writes "", and a null out or a size of zero or less
// writes nothing.
void project_parts::copy_text(char *out, int size, const char *text) {
  if (!out || size <= 0) return;
  std::snprintf(out, (size_t)size, "%s", text ? text : "");
}

void project_set_music_stop_hook(void (*stop)(void)) { music_stop_hook = stop; }
void project_set_busy_hook(void (*busy)(int on)) { busy_hook = busy; }

// ---- Fields -------------------------------------------------------------------------------------------------
static void delete_work_file(char *name) {
  // An empty name deletes nothing, but the name is still set to "", so the field then always reads
  // as unset.
  if (name[0]) files_delete(work_file(name).c_str());
  name[0] = 0;
}

// Marks the slot free: a null thumbnail and an empty digest. The card's file in the work folder is
// left where it is.
void project_parts::free_slot(card_slot *slot) {
  pic_free(slot->thumbnail);
  slot->thumbnail = nullptr;
  slot->digest[0] = 0;
}

// The values a cleared record has: no kind, the time shown, every kind's settings at their start.
static void clear_values(open_project &r) {
  // Only the kind, show_time and the kinds' settings are set here. Names, bitmaps and the
  // completion text are left to the caller: project_values_cleared gets them from the zeroed
  // record, project_clear frees them itself.
  r.kind = KIND_NONE;
  r.show_time = 1;
  // game_kind_settings visits each kind's settings, and each one's initial value is written
  // through its member pointer.
  game_kind_settings([&r](const game_kind &, const kind_setting &s) { r.*s.field = s.setting->initial; });
}

open_project project_values_cleared(void) {
  open_project r{};
  clear_values(r);
  return r;
}

// After the whole-record copy every owning pointer is nulled, so the copy owns nothing. Its slots
// then all read as free by their thumbnail, while the digests and file names stay copied.
void project_copy_values(open_project *out) {
  *out = project;
  out->completion_text = nullptr;
  out->picture_bitmap = out->card_back_thumbnail = nullptr;
  for (card_slot &slot : out->cards) slot.thumbnail = nullptr;
}

// The values and names are cleared first, then the owned memory is freed and the work folder
// emptied. project_mark_unchanged comes last because the fingerprint it takes lists the work
// folder's files.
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

// Tries the kind's name, then "name 1", "name 2", and so on, and skips any title a saved project
// already has. The counter also moves past the title that is returned. From counter 0 with "K"
// taken and "K 1" free, the result is "K 1" and the counter ends at 2.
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

// project_mark_unchanged is called again because the title set here is part of the fingerprint,
// and project_clear took it before the title was set.
void project_new(int kind) {
  project_clear();
  project.kind = game_kind_number(kind);
  project_default_title(project.kind, project.title, (int)sizeof project.title);
  project_mark_unchanged();
}

// Only a dot after the last "/" starts an extension, so "a.b/photo" has none. same_title compares
// it with each listed extension.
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
  // Without a work folder, or with a missing or empty source path, nothing is taken.
  if (!source_path || !*source_path || !files_exists(source_path) || work_dir.empty()) return 0;
  const std::string to = work_file(name);
  // Only a JPEG whose orientation reads as 1 is copied byte for byte. Every other file is decoded
  // and saved again as JPEG at quality 90, and a failed save deletes the partial file.
  if (has_jpeg_extension(source_path) && pic_jpeg_orientation(source_path) == 1) return store_copy(source_path, to);
  img_view *picture = pic_load_file(source_path);
  if (!picture) return 0;
  int ok = pic_save_jpg(picture, to.c_str(), 90);
  if (!ok) files_delete(to.c_str());
  // The decoded picture goes to the caller only on success. Otherwise it is freed here.
  if (ok && decoded) *decoded = picture;
  else pic_free(picture);
  return ok;
}

int project_take_picture(const char *source_path, const char *name) { return take_picture(source_path, name, nullptr); }

// The picture as the project keeps it in memory; the decoder's freed buffers go back to the system.
img_view *project_parts::load_kept_picture(const char *path, int *full_w, int *full_h) {
  // The bitmap is fitted into the keep box, while full_w and full_h receive the file's own size.
  // bigmem_give_back runs after every decode, whether or not it worked.
  img_view *kept = pic_load_reduced(path, PROJECT_PICTURE_KEEP_W, PROJECT_PICTURE_KEEP_H, 0, full_w, full_h);
  bigmem_give_back();
  return kept;
}

// The new picture is taken in and decoded beside the old one, which is replaced only when both worked:
// a picture that cannot be read leaves the project's picture as it was. An empty path removes it.
int project_set_picture(const char *source_path) {
  busy_scope busy;
  // An empty path removes the picture and its file, and the result is still 0.
  if (!source_path || !*source_path) {
    delete_work_file(project.picture);
    pic_free(project.picture_bitmap);
    project.picture_bitmap = nullptr;
    project.picture_w = project.picture_h = 0;
    return 0;
  }
  // The leading dot keeps this name apart from PROJECT_PICTURE_FILE, so the old picture file
  // survives until the rename.
  static const char incoming[] = ".image.incoming.jpg";
  if (!take_picture(source_path, incoming, nullptr)) {
    files_delete(work_file(incoming).c_str());
    return 0;
  }
  // The stored copy is upright (turned and re-encoded where the photo asked for it): kept from there.
  int full_w = 0, full_h = 0;
  img_view *bitmap = load_kept_picture(work_file(incoming).c_str(), &full_w, &full_h);
  // The rename over PROJECT_PICTURE_FILE happens only after a good decode. If either step fails,
  // the incoming file is deleted and the old file and bitmap stay as they were.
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
  // Only the letters and digits of the extension are kept, with at most 15 after the dot:
  // "Song.M-P3" gives stem + ".MP3". No extension, or one with no letter or digit ("a.-"), gives
  // the stem alone.
  std::string name = stem;
  const char *dot = std::strrchr(source, '.');
  const char *slash = std::strrchr(source, '/');
  if (!dot || (slash && dot < slash)) return name;
  std::string ext = ".";
  for (const char *p = dot + 1; *p && ext.size() < 16; p++)
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) ext += *p;
  return ext.size() > 1 ? name + ext : name;
}

// set_music treats a negative size as failure.
static long file_size(const std::string &path) { return diskfile_size(path.c_str()); }

// Like the picture: the new file is copied in and checked beside the old one, which goes only when the new
// one is whole. A file that is missing or cannot be copied leaves the music as it was; an empty path
// removes it.
static int set_music(char *field, char *chosen_name, const char *stem, const char *source_path) {
  // The hook runs first, even for a removal or a failed copy, so the preview never plays a file
  // that is being replaced.
  if (music_stop_hook) music_stop_hook();
  if (!source_path || !*source_path) {
    delete_work_file(field);
    chosen_name[0] = 0;
    return 0;
  }
  if (!files_exists(source_path) || work_dir.empty()) return 0;
  const std::string name = music_name(stem, source_path);
  const std::string incoming = work_file((std::string(".") + stem + ".incoming").c_str());
  // The size is taken from the resolved source and compared with the copy, so a short copy (such
  // as on a full disk) fails the call.
  const std::string source = store_resolve(source_path);
  const long size = file_size(source);
  if (size < 0 || !store_copy(source, incoming) || file_size(incoming) != size ||
      std::rename(incoming.c_str(), work_file(name.c_str()).c_str()) != 0) {
    files_delete(incoming.c_str());
    return 0;
  }
  // The old file is deleted only when its name differs, for instance when the extension changed. A
  // file with the same name was already replaced by the rename.
  if (field[0] && name != field) delete_work_file(field);
  copy_text(field, PROJECT_NAME_MAX, name.c_str());
  // The name shown is taken from source_path as given, not from the resolved path.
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
  // An empty or null text stores null. If strdup fails, null is stored as well, so the text then
  // reads as none.
  project.completion_text = text && *text ? strdup(text) : nullptr;
}

const char *project_completion_text(void) { return project.completion_text ? project.completion_text : ""; }
void project_set_show_time(int on) { project.show_time = on ? 1 : 0; }
int project_show_time(void) { return project.show_time; }

// Both values are clamped to their setting's limits before game_kinds_keep_consistent runs over
// the whole record.
void project_set_grid(int columns, int rows) {
  project.tile_columns = game_setting_clamp(TILE_COLUMNS, columns);
  project.tile_rows = game_setting_clamp(TILE_ROWS, rows);
  game_kinds_keep_consistent(project);
}

// The values are stored as given; only game_kinds_keep_consistent acts on them afterwards.
void project_set_blank_tile(int column, int row) {
  project.blank_column = column;
  project.blank_row = row;
  game_kinds_keep_consistent(project);
}

// If pic_new fails, the fitted picture is still freed and null is returned.
img_view *project_card_thumbnail(const char *picture_path) {
  img_view *fitted = pic_load_reduced(picture_path, PROJECT_THUMB_SIZE, PROJECT_THUMB_SIZE, 1);
  if (!fitted) return nullptr;
  img_view *thumb = pic_new(PROJECT_THUMB_SIZE, PROJECT_THUMB_SIZE, IMG_24BIT);
  if (thumb) {
    pic_fill(thumb, 0x00FFFFFF);
    // The fitted picture is centred: a 128 x 96 picture is copied at (0, 16). Each row copies w *
    // 3 bytes, the 24-bit layout.
    const int w = fitted->w < PROJECT_THUMB_SIZE ? fitted->w : PROJECT_THUMB_SIZE;
    const int h = fitted->h < PROJECT_THUMB_SIZE ? fitted->h : PROJECT_THUMB_SIZE;
    img_view into = pic_view(thumb, (PROJECT_THUMB_SIZE - w) / 2, (PROJECT_THUMB_SIZE - h) / 2);
    for (int y = 0; y < h; y++)
      std::memcpy(into.pixels + (long)y * into.stride, fitted->pixels + (long)y * fitted->stride, (size_t)w * 3);
    // The four edges (top row, bottom row, left column, right column) are painted 0 over the
    // picture to make the frame.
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
  // A null id yields "". Otherwise the id is written braced and in upper case.
  if (id.isNull()) {
    copy_text(out, size, "");
    return;
  }
  copy_text(out, size, id.toString(QUuid::WithBraces).toUpper().toLatin1().constData());
}

void project_parts::representative_of(const open_project &r, char *out_name, int size) {
  char name[32];
  // For a kind with cards, the card back comes first, then the lowest slot with a thumbnail.
  // Otherwise, and when neither exists, the picture is used, or "" when there is none.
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

// Each row copies a whole stride, padding included. The alpha plane is copied when the new picture
// has one. A null source or a failed pic_new gives null.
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

// After the shallow copy, each owned pointer is copied deeply. whole drops to 0 when any value the
// project has is missing from the copy. A partial copy is then freed here, so a 0 leaves the
// caller nothing to free.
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

// Frees and nulls everything a copy from project_copy owns. It is also called on the partial copy
// that a failed project_copy leaves.
void project_free_copy(open_project *copy) {
  std::free(copy->completion_text);
  copy->completion_text = nullptr;
  pic_free(copy->picture_bitmap);
  copy->picture_bitmap = nullptr;
  pic_free(copy->card_back_thumbnail);
  copy->card_back_thumbnail = nullptr;
  for (card_slot &slot : copy->cards) free_slot(&slot);
}
