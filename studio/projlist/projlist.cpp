// The saved-projects list without widgets: reading the list, tile geometry, hit-testing, scrolling, titles.
#include "studio/projlist/projlist.h"

#include <QFileInfo>      // the project file's time of last change
#include <QImageReader>   // a preview's size from its header, before anything is decoded

#include <algorithm>

#include "shared/project_keys.h"
#include "studio/projects/picture.h"
#include "studio/projects/project.h"
#include "studio/projects/storage.h"

const projlist_menu_entry projlist_menu[PROJLIST_MENU_COUNT] = {
    {"Open", PROJLIST_OPEN},  {"Rename", PROJLIST_RENAME}, {"Delete", PROJLIST_DELETE},
    {"Play", PROJLIST_PLAY},  {"Email", PROJLIST_EMAIL},   {"Export", PROJLIST_EXPORT},
};

// ---- Reading the list -----------------------------------------------------------------------------------
// The folder's own preview file when it is a regular file of a size worth decoding ("" otherwise).
static std::string preview_file(const char *folder) {
  char path[4096];
  project_path(folder, PROJECT_PREVIEW_FILE, path, (int)sizeof path);
  return store_own_file(path, PROJLIST_PREVIEW_MAX_BYTES);
}

QImage projlist_load_preview(const char *folder) {
  const std::string real = preview_file(folder);
  if (real.empty()) return QImage();
  // A picture whose header claims a huge size is refused before decoding; one Qt cannot measure is still
  // bounded by the file size above.
  const QSize size = QImageReader(QString::fromStdString(real)).size();
  if (size.isValid() && (size.width() > PROJLIST_PREVIEW_MAX_SIDE || size.height() > PROJLIST_PREVIEW_MAX_SIDE))
    return QImage();
  img_view *decoded = project_load_preview(folder);   // always 24-bit blue, green, red
  QImage preview;
  if (decoded && decoded->format == IMG_24BIT)
    preview = QImage(decoded->pixels, decoded->w, decoded->h, decoded->stride, QImage::Format_BGR888)
                  .convertToFormat(QImage::Format_RGB32);   // a copy, in the format painting is quickest with
  pic_free(decoded);
  // Well-formed previews are at most 116 x 87; anything larger would cover its neighbours.
  if (preview.width() > PROJLIST_PREVIEW_W || preview.height() > PROJLIST_PREVIEW_H)
    preview = preview.scaled(PROJLIST_PREVIEW_W, PROJLIST_PREVIEW_H, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return preview;
}

bool projlist_read_item(const char *folder, projlist_item &item) {
  char title[PROJECT_TITLE_MAX];
  if (!project_read_title(folder, title, (int)sizeof title)) return false;
  QImage preview = projlist_load_preview(folder);
  if (preview.isNull()) return false;
  item.preview = std::move(preview);
  item.title = QString::fromUtf8(title);
  item.folder = folder;
  item.kind = project_read_kind(folder);
  item.received = project_read_received(folder) != 0;
  char path[4096];
  project_path(folder, PROJECT_FILE, path, (int)sizeof path);
  QFileInfo changed(QString::fromLocal8Bit(path));
  if (!changed.exists()) changed = QFileInfo(QString::fromLocal8Bit(project_projects_folder()) + "/" + folder);
  item.changed = changed.lastModified().toMSecsSinceEpoch();
  return true;
}

static int add_item(void *context, const char *folder) {
  auto *items = static_cast<std::vector<projlist_item> *>(context);
  projlist_item item;
  if (projlist_read_item(folder, item)) items->push_back(std::move(item));
  return 1;
}

void projlist_reload(std::vector<projlist_item> &items) {
  items.clear();
  project_enumerate(add_item, &items);
  projlist_sort(items);
}

void projlist_sort(std::vector<projlist_item> &items) {
  std::stable_sort(items.begin(), items.end(), [](const projlist_item &a, const projlist_item &b) {
    if (a.changed != b.changed) return a.changed > b.changed;
    if (const int by_title = a.title.compare(b.title, Qt::CaseInsensitive)) return by_title < 0;
    return a.folder < b.folder;
  });
}

std::string projlist_title_bytes(const QString &title) {
  QByteArray bytes = title.toUtf8();
  int size = (int)qMin<qsizetype>(bytes.size(), PROJECT_TITLE_MAX - 1);
  // Back off over continuation bytes (10xxxxxx) so that no character is split.
  if (size < bytes.size())
    while (size > 0 && ((unsigned char)bytes[size] & 0xC0) == 0x80) size--;
  return std::string(bytes.constData(), (size_t)size);
}

// ---- Geometry -------------------------------------------------------------------------------------------
int projlist_columns(int width) { return qMax(1, width / PROJLIST_PITCH_X); }

QRect projlist_tile(int index, int width) {
  const int columns = projlist_columns(width);
  return QRect(index % columns * PROJLIST_PITCH_X + PROJLIST_MARGIN, index / columns * PROJLIST_PITCH_Y + PROJLIST_MARGIN,
               PROJLIST_TILE_W, PROJLIST_TILE_H);
}

int projlist_hit(int count, int width, int x, int y, bool *on_menu) {
  if (on_menu) *on_menu = false;
  if (x < PROJLIST_MARGIN || y < PROJLIST_MARGIN) return -1;
  const int columns = projlist_columns(width);
  const int column = (x - PROJLIST_MARGIN) / PROJLIST_PITCH_X, row = (y - PROJLIST_MARGIN) / PROJLIST_PITCH_Y;
  if (column >= columns) return -1;
  const long index = (long)row * columns + column;
  if (index >= count) return -1;
  const QRect tile = projlist_tile((int)index, width);
  if (!tile.contains(x, y)) return -1;   // the gap between tiles
  if (on_menu) *on_menu = x - tile.left() > PROJLIST_MENU_X && y - tile.top() < PROJLIST_MENU_Y;
  return (int)index;
}

int projlist_scroll_max(int count, int width, int height) {
  if (count <= 0) return 0;
  // The range ends at the last tile's bottom + 139 - height with a page of 129: the largest position
  // is that end less one page, plus one.
  const int range_end = qMax(0, projlist_tile(count - 1, width).bottom() + 1 - height + 139);
  return qMax(0, range_end - PROJLIST_PITCH_Y + 1);
}

QPoint projlist_preview_at(const QRect &tile, const QSize &preview) {
  return tile.topLeft() + QPoint((PROJLIST_TILE_W - preview.width()) / 2, (PROJLIST_TILE_H - preview.height()) / 2);
}

QRect projlist_title_room(const QRect &tile) {
  return tile.adjusted(PROJLIST_TITLE_INSET, 0, -PROJLIST_TITLE_INSET, -PROJLIST_TITLE_INSET);
}

bool projlist_title_centred(int text_width) { return text_width < PROJLIST_TILE_W; }

int projlist_kind_icon(int kind) { return game_kind_of(kind) ? game_kind_of(kind)->list_icon : 0; }
