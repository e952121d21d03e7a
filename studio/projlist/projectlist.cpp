// KSORVPPLIST: the saved projects as tiles on a grey scrolling area, each with its item menu.
#include "studio/projlist/projectlist.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include "studio/kit/dialog.h"
#include "studio/kit/msgbox.h"
#include "studio/kit/skin.h"
#include "studio/kit/textinput.h"
#include "studio/projects/project.h"

static const QColor list_background(210, 210, 210);
static projlist_menu_hook menu_hook;
void projlist_set_menu_hook(projlist_menu_hook hook) { menu_hook = hook; }

enum { WHEEL_NOTCH = 120 };

static QFont title_font() {
  QFont font("DejaVu Sans");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

// The tile and the glyph are drawn on the page grey; that grey where it reaches a corner of the picture
// (outside the rounded card) becomes transparent, so the list's own grey shows there.
static QImage keyed_picture(int number) {
  QImage image = studio_bitmap(number).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QRgb key = page_background.rgb();
  const int w = image.width(), h = image.height();
  std::vector<QPoint> todo;
  for (QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)}) todo.push_back(corner);
  while (!todo.empty()) {
    const QPoint p = todo.back();
    todo.pop_back();
    if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h || image.pixel(p) != key) continue;
    image.setPixel(p, 0);
    for (QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) todo.push_back(p + step);
  }
  return image;
}

ProjectList::ProjectList(QWidget *parent) : QAbstractScrollArea(parent) {
  setObjectName("KSORVPPLIST");
  setProperty("controlId", PROJLIST_CONTROL_ID);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, page_edge);
  setPalette(colours);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The list paints every pixel itself, which also lets a scroll move the pixels instead of repainting.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::ArrowCursor);
  verticalScrollBar()->setSingleStep(PROJLIST_PITCH_Y);
  verticalScrollBar()->setPageStep(PROJLIST_PITCH_Y);
  tile_picture = keyed_picture(136);
  menu_glyph = keyed_picture(137);
  for (int kind = 0; kind < STUDIO_KIND_COUNT; kind++)
    kind_icons[kind] = studio_bitmap(projlist_kind_icon(kind)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void ProjectList::reload() {
  projlist_reload(items);
  selected_index = -1;
  updateScrollBar();
  viewport()->update();
}

int ProjectList::scrollPosition() const { return verticalScrollBar()->value(); }

void ProjectList::updateScrollBar() {
  verticalScrollBar()->setRange(0, projlist_scroll_max(count(), viewport()->width(), viewport()->height()));
}

void ProjectList::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBar();
}

void ProjectList::scrollContentsBy(int dx, int dy) {
  viewport()->scroll(dx, dy);   // moves what is already drawn; only the uncovered band is painted
}

void ProjectList::wheelEvent(QWheelEvent *event) {
  // One row per notch, the way the scroll bar's arrows move.
  wheel_rest += event->angleDelta().y();
  const int notches = wheel_rest / WHEEL_NOTCH;
  wheel_rest -= notches * WHEEL_NOTCH;
  if (notches) verticalScrollBar()->setValue(verticalScrollBar()->value() - notches * PROJLIST_PITCH_Y);
  event->accept();
}

bool ProjectList::viewportEvent(QEvent *event) {
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  const QPoint at = static_cast<QHelpEvent *>(event)->pos();
  const int hit = projlist_hit(count(), viewport()->width(), at.x(), at.y() + scrollPosition(), nullptr);
  if (hit >= 0 && !projlist_title_centred(QFontMetrics(title_font()).horizontalAdvance(items[(size_t)hit].title)))
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), items[(size_t)hit].title, viewport());
  else
    QToolTip::hideText();
  return true;
}

// ---- Painting -------------------------------------------------------------------------------------------
void ProjectList::paintEvent(QPaintEvent *event) {
  QPainter painter(viewport());
  const QRect area = event->rect();
  painter.fillRect(area, list_background);
  painter.setFont(title_font());
  painter.setPen(Qt::black);
  last_paint = area;
  last_tiles = 0;
  if (items.empty()) return;
  const int top = scrollPosition(), width = viewport()->width(), columns = projlist_columns(width);
  // Only the rows the area touches.
  const int first_row = qMax(0, (area.top() + top - PROJLIST_MARGIN) / PROJLIST_PITCH_Y);
  const int last_row = qMax(0, (area.bottom() + top - PROJLIST_MARGIN) / PROJLIST_PITCH_Y);
  for (long i = (long)first_row * columns; i < count() && i < ((long)last_row + 1) * columns; i++) {
    const QRect tile = projlist_tile((int)i, width).translated(0, -top);
    if (!tile.intersects(area)) continue;
    paintTile(painter, (int)i, tile);
    last_tiles++;
  }
}

void ProjectList::paintTile(QPainter &painter, int index, const QRect &tile) {
  const projlist_item &it = items[(size_t)index];
  painter.drawImage(tile.topLeft(), tile_picture);
  painter.drawImage(projlist_preview_at(tile, it.preview.size()), it.preview);
  const QRect room = projlist_title_room(tile);
  const bool centred = projlist_title_centred(painter.fontMetrics().horizontalAdvance(it.title));
  // Without Qt::TextDontClip the text stops at the room's edges: a long title is cut on the right.
  painter.drawText(room, Qt::TextSingleLine | Qt::AlignBottom | (centred ? Qt::AlignHCenter : Qt::AlignLeft), it.title);
  if (game_kind_of(it.kind))
    painter.drawImage(tile.topLeft() + QPoint(PROJLIST_ICON_X, PROJLIST_ICON_Y), kind_icons[it.kind]);
  if (it.received) {
    // A small label over the top of the preview: this game came from a friend.
    const QRect mark(tile.left() + PROJLIST_ICON_X + PROJLIST_GLYPH_SIZE + 2, tile.top() + PROJLIST_ICON_Y,
                     PROJLIST_TILE_W - 2 * (PROJLIST_ICON_X + PROJLIST_GLYPH_SIZE + 2), PROJLIST_GLYPH_SIZE);
    painter.fillRect(mark, QColor(255, 236, 160));
    painter.setPen(QColor(110, 80, 0));
    painter.drawText(mark, Qt::AlignCenter | Qt::TextSingleLine, TEXT_RECEIVED_MARK);
    painter.setPen(Qt::black);
  }
  painter.drawImage(QPoint(tile.left() + PROJLIST_TILE_W - PROJLIST_GLYPH_SIZE, tile.top()), menu_glyph);
}

// ---- Input and commands ---------------------------------------------------------------------------------
void ProjectList::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
  const QPoint at = event->position().toPoint();
  bool on_menu = false;
  const int hit = projlist_hit(count(), viewport()->width(), at.x(), at.y() + scrollPosition(), &on_menu);
  if (hit < 0) return;
  selected_index = hit;
  if (event->button() == Qt::RightButton || on_menu) openMenu(event->globalPosition().toPoint());
  else runCommand(PROJLIST_OPEN);
}

void ProjectList::openMenu(const QPoint &global) {
  int command = 0;
  if (menu_hook) {
    command = menu_hook(global);
  } else {
    QMenu menu(this);
    for (const projlist_menu_entry &entry : projlist_menu) menu.addAction(entry.caption)->setData(entry.command);
    if (QAction *chosen = menu.exec(global)) command = chosen->data().toInt();
  }
  if (command) runCommand(command);
}

int ProjectList::indexOf(const std::string &folder) const {
  for (size_t i = 0; i < items.size(); i++)
    if (items[i].folder == folder) return (int)i;
  return -1;
}

bool ProjectList::kindTest(int kind) {
  if (host.kind_installed && host.kind_installed(kind)) return true;
  if (studio_message_box(window(), TEXT_LATER_VERSION, QString(), MB_OKCANCEL | MB_ICONEXCLAMATION) == ID_OK)
    open_help(window(), HELP_TROUBLESHOOTING);
  return false;
}

void ProjectList::runCommand(int command) {
  if (selected_index < 0 || selected_index >= count()) return;
  // Copies: the dialogs below may outlive the item.
  const std::string folder = items[(size_t)selected_index].folder;
  const int kind = items[(size_t)selected_index].kind;
  const QString title = items[(size_t)selected_index].title;
  if (command == PROJLIST_OPEN || command == PROJLIST_PLAY || command == PROJLIST_EMAIL || command == PROJLIST_EXPORT) {
    // A folder whose project file is gone or damaged is not a project of an unknown kind: say what is wrong
    // instead of offering a newer version.
    if (!project_can_load(folder.c_str())) {
      studio_message_box(window(), QString(TEXT_CANNOT_OPEN).arg(title), QString(),
                         MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  switch (command) {
    case PROJLIST_OPEN:
      if (!kindTest(kind) || !host.open) break;
      host.open(folder.c_str());
      // Opened, but damaged pictures or music were dropped: the user should know before saving over them.
      if (folder == project.folder && *project_load_left_out())
        studio_message_box(window(), QString(TEXT_LEFT_OUT).arg(title, QString::fromUtf8(project_load_left_out())),
                           QString(), MB_OK | MB_ICONEXCLAMATION);
      break;
    case PROJLIST_RENAME: rename(folder); break;
    case PROJLIST_DELETE: remove(folder); break;
    // Test play reads the project while the user stays here; Back clears it.
    case PROJLIST_PLAY: runOnLoaded(folder, kind, host.play, false); break;
    case PROJLIST_EMAIL: runOnLoaded(folder, kind, host.email, true); break;
    case PROJLIST_EXPORT: runOnLoaded(folder, kind, host.export_game, true); break;
  }
}

void ProjectList::runOnLoaded(const std::string &folder, int kind, const std::function<void(QWidget *)> &action,
                              bool clear_after) {
  if (!kindTest(kind)) return;
  // Loading clears the open project first; the project file was there a moment ago.
  if (!project_load(folder.c_str())) return;
  if (action) action(window());
  if (clear_after) project_clear();
}

void ProjectList::rename(const std::string &folder) {
  QString text = items[(size_t)selected_index].title;
  // An empty name is refused and asked again; a name another project has asks, as Save does.
  if (title_input_dialog(window(), TEXT_RENAME_PROMPT, TEXT_RENAME_CAPTION, text, PROJECT_TITLE_MAX) != ID_OK) return;
  char title[PROJECT_TITLE_MAX];
  project_title_from_typed(projlist_title_bytes(text).c_str(), title, (int)sizeof title);
  char other[PROJECT_NAME_MAX];
  if (project_find_other_by_title(title, folder.c_str(), other, (int)sizeof other)) {
    if (studio_message_box(window(), TEXT_RENAME_REPLACE, TEXT_RENAME_CAPTION, MB_YESNO | MB_ICONQUESTION) != ID_YES)
      return;
    // The other project goes, as a Save under its name would replace it.
    project_remove_folder(other);
    projlist_item still;
    const int gone = indexOf(other);
    if (gone >= 0 && !projlist_read_item(other, still)) {
      items.erase(items.begin() + gone);
      if (gone < selected_index) selected_index--;
      updateScrollBar();
      viewport()->update();
    }
  }
  const bool written = project_write_title(folder.c_str(), title);
  // The tile shows what the file now says, whether or not the write went through.
  const int index = indexOf(folder);
  if (index >= 0 && project_read_title(folder.c_str(), title, (int)sizeof title)) {
    items[(size_t)index].title = QString::fromUtf8(title);
    viewport()->update(projlist_tile(index, viewport()->width()).translated(0, -scrollPosition()));
  }
  if (!written)
    studio_message_box(window(), QString(TEXT_RENAME_FAILED).arg(text), QString(), MB_OK | MB_ICONEXCLAMATION);
}

void ProjectList::remove(const std::string &folder) {
  const QString title = items[(size_t)selected_index].title;
  if (studio_message_box(window(), QString(TEXT_REMOVE_PROJECT).arg(title), TEXT_REMOVE_CAPTION,
                         MB_YESNO | MB_ICONQUESTION) != ID_YES)
    return;
  project_remove_folder(folder.c_str());
  // A folder that still lists (its files could not be deleted) stays in the list and says so, rather
  // than coming back at the next visit as if the delete had worked.
  projlist_item still;
  const bool kept = projlist_read_item(folder.c_str(), still);
  const int index = indexOf(folder);
  if (!kept && index >= 0) items.erase(items.begin() + index);
  selected_index = -1;
  updateScrollBar();
  viewport()->update();
  if (kept) studio_message_box(window(), QString(TEXT_REMOVE_FAILED).arg(title), QString(), MB_OK | MB_ICONEXCLAMATION);
}
