// Pair Match content of the open project: card slots with digests and thumbnails, the card back, and the
// board rules that decide whether a number of pictures fills the board.
#include "studio/pairmatch/cards.h"

#include <QCryptographicHash>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/files.h"
#include "shared/cards.h"
#include "shared/project_keys.h"
#include "studio/projects/codec.h"
#include "studio/projects/photo.h"
#include "studio/projects/picture.h"
#include "studio/projects/project.h"
#include "studio/projects/storage.h"

int cards_md5_text(const char *path, char out[33]) {
  out[0] = 0;
  QFile file(QString::fromUtf8(path ? path : ""));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  QCryptographicHash md5(QCryptographicHash::Md5);
  if (!md5.addData(&file) || !file.atEnd()) return 0;
  const QByteArray hex = md5.result().toHex();
  std::memcpy(out, hex.constData(), 32);
  out[32] = 0;
  return 1;
}

img_view *cards_load_fitted(const char *path, int box_w, int box_h) {
  std::string bytes;
  img_view *scaled = nullptr;
  int w = 0, h = 0;
  if (store_read_all(path ? path : "", bytes, PIC_REDUCED_JPEG_MAX_BYTES + 1) &&
      (long)bytes.size() <= PIC_REDUCED_JPEG_MAX_BYTES &&
      bytes.size() > 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xD8) {
    // A sideways phone photo is fitted into the box turned the other way, then turned upright.
    const int orientation = photo_orientation(bytes.data(), (long)bytes.size());
    const bool sideways = photo_turns_sideways(orientation);
    // Decoded at the smallest scale that still covers the fitted size. The codec library's own picture
    // limits: a header may claim any size up to 65535 x 65535 in a few hundred bytes, and a progressive file
    // makes the decoder hold coefficients for every declared block, whatever the scale: beyond these a lying
    // header would take gigabytes and many seconds here, so the codec library decides instead (it refuses
    // them).
    const JpegReducing how = {1, 1, 0, 32768, 256LL * 1024 * 1024, true, false, false};
    int full_w = 0, full_h = 0;
    scaled = pic_decode_jpeg_reduced(bytes, sideways ? box_h : box_w, sideways ? box_w : box_h, how, &w, &h, &full_w,
                                     &full_h);
    if (scaled && sideways) std::swap(w, h);
    scaled = photo_upright(scaled, orientation);
  }
  if (!scaled) return pic_load_fitted(path, box_w, box_h, 1);
  if (scaled->w == w && scaled->h == h) return scaled;
  img_view *fitted = pic_new(w, h, IMG_24BIT);
  if (fitted && !pic_resample(fitted, scaled)) {
    pic_free(fitted);
    fitted = nullptr;
  }
  pic_free(scaled);
  return fitted;
}

img_view *cards_make_thumbnail(const img_view *fitted) {
  const int side = PROJECT_THUMB_SIZE;
  if (!fitted || img_colour_bpp(fitted->format) != 3) return nullptr;
  img_view *thumb = pic_new(side, side, IMG_24BIT);
  if (!thumb) return nullptr;
  pic_fill(thumb, 0x00000000);   // what stays of it is the frame
  img_view inside = pic_view(thumb, 1, 1);
  inside.w = inside.h = side - 2;
  pic_fill(&inside, 0x00FFFFFF);
  // Centred on the whole square; the frame covers the picture's outermost pixels when it fills a side.
  const int x0 = (side - fitted->w) / 2, y0 = (side - fitted->h) / 2;
  const int left = x0 > 1 ? x0 : 1, top = y0 > 1 ? y0 : 1;
  const int right = x0 + fitted->w < side - 1 ? x0 + fitted->w : side - 1;
  const int bottom = y0 + fitted->h < side - 1 ? y0 + fitted->h : side - 1;
  for (int y = top; y < bottom && left < right; y++)
    std::memcpy(thumb->pixels + (long)y * thumb->stride + left * 3,
                fitted->pixels + (long)(y - y0) * fitted->stride + (left - x0) * 3, (size_t)(right - left) * 3);
  return thumb;
}

static std::string card_work_path(int slot) {
  char name[32], path[1024];
  std::snprintf(name, sizeof name, PROJECT_CARD_FILE_FMT, slot);
  project_work_path(name, path, (int)sizeof path);
  return path;
}

int cards_used_count(void) {
  int used = 0;
  for (const card_slot &slot : project.cards) used += slot.thumbnail != nullptr;
  return used;
}

int cards_lowest_free_slot(void) {
  for (int i = 0; i < CARDS_MAX; i++)
    if (!project.cards[i].thumbnail) return i;
  return -1;
}

const img_view *cards_thumbnail(int slot) {
  return slot >= 0 && slot < CARDS_MAX ? project.cards[slot].thumbnail : nullptr;
}

int cards_add(const char *path) {
  if (!path || !*path || !files_exists(path)) return CARD_NO_FILE;
  char digest[PROJECT_DIGEST_SIZE];
  if (!cards_md5_text(path, digest)) return CARD_UNREADABLE;
  for (const card_slot &slot : project.cards)
    if (slot.thumbnail && !std::strcmp(slot.digest, digest)) return CARD_DUPLICATE;
  const int slot = cards_lowest_free_slot();
  if (slot < 0) return CARD_NO_ROOM;

  // The thumbnail first: a picture that cannot be decoded leaves the work folder as it was.
  img_view *thumbnail = nullptr;
  if (img_view *fitted = cards_load_fitted(path, PROJECT_THUMB_SIZE, PROJECT_THUMB_SIZE)) {
    thumbnail = cards_make_thumbnail(fitted);
    pic_free(fitted);
  }
  if (!thumbnail) return CARD_UNREADABLE;
  const std::string file = card_work_path(slot);
  char name[32];
  std::snprintf(name, sizeof name, PROJECT_CARD_FILE_FMT, slot);
  files_delete(file.c_str());
  if (!project_take_picture(path, name)) {
    files_delete(file.c_str());
    pic_free(thumbnail);
    return CARD_UNREADABLE;
  }
  project.cards[slot].thumbnail = thumbnail;
  std::memcpy(project.cards[slot].digest, digest, sizeof digest);
  return slot;
}

std::string cards_refusal_text(int result, const char *path) {
  switch (result) {
    case CARD_DUPLICATE: return TEXT_CARD_DUPLICATE;
    case CARD_NO_ROOM: return TEXT_CARD_NO_ROOM;
    case CARD_UNREADABLE: {
      char text[2048];
      std::snprintf(text, sizeof text, TEXT_CARD_UNREADABLE, path ? path : "");
      return text;
    }
    default: return "";
  }
}

void cards_delete(int slot) {
  if (slot < 0 || slot >= CARDS_MAX) return;
  files_delete(card_work_path(slot).c_str());
  pic_free(project.cards[slot].thumbnail);
  project.cards[slot].thumbnail = nullptr;
  project.cards[slot].digest[0] = 0;
}

static void remove_card_back(void) {
  if (project.card_back[0]) {
    char path[1024];
    project_work_path(project.card_back, path, (int)sizeof path);
    files_delete(path);
  }
  project.card_back[0] = 0;
  pic_free(project.card_back_thumbnail);
  project.card_back_thumbnail = nullptr;
}

int cards_set_back(const char *path) {
  if (!path || !*path || !files_exists(path)) {
    remove_card_back();
    return !path || !*path;
  }
  img_view *thumbnail = cards_load_fitted(path, PROJECT_CARD_BACK_BOX, PROJECT_CARD_BACK_BOX);
  if (!thumbnail) return 0;   // the old card back stays
  remove_card_back();
  if (!project_take_picture(path, PROJECT_CARD_BACK_FILE)) {
    pic_free(thumbnail);
    return 0;
  }
  project.card_back_thumbnail = thumbnail;
  std::snprintf(project.card_back, sizeof project.card_back, "%s", PROJECT_CARD_BACK_FILE);
  return 1;
}

bool cards_full(int pictures) {
  if (pictures <= 0) return false;
  int columns = 0, rows = 0;
  card_layout(2 * pictures, &columns, &rows);
  return columns > 0 && columns * rows == 2 * pictures;
}

int cards_add_suggestion(int pictures) {
  // Full counts never lie far apart (every 2 m^2 is one), so the bound is only for nonsense input.
  for (int a = 1; a < 1000000; a++)
    if (cards_full(pictures + a)) return a;
  return 0;
}

int cards_delete_suggestion(int pictures) {
  for (int d = 1; pictures - d >= CARDS_MIN; d++)
    if (cards_full(pictures - d)) return d;
  return 0;
}

std::string cards_next_refusal(int pictures) {
  if (pictures < CARDS_MIN) return TEXT_CARDS_TOO_FEW;
  if (cards_full(pictures)) return "";
  char text[160];
  const int add = cards_add_suggestion(pictures), remove = cards_delete_suggestion(pictures);
  int n = std::snprintf(text, sizeof text, "Please add %i image%s", add, add > 1 ? "(s)" : "");
  if (remove > 0) n += std::snprintf(text + n, sizeof text - n, " or delete %i image%s", remove, remove > 1 ? "(s)" : "");
  std::snprintf(text + n, sizeof text - n, " to obtain a full matrix.");
  return text;
}
