// What every page shares: its placement, background, title, Back and Next, its action buttons, and the
// answers to file offers (a file dropped on the window or passed to a second start).
#include "studio/shell/page.h"

#include <QPainter>

#include "studio/kit/imagebutton.h"
#include "studio/kit/msgbox.h"
#include "studio/kit/skin.h"
#include "studio/projects/project.h"
#include "studio/shell/header.h"
#include "studio/shell/pageflow.h"

// A pixel size rather than a point size, so the title keeps the same height whatever the screen's
// resolution.
QFont page_title_font() {
  QFont font("DejaVu Sans");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(14);   // a cell height of 16 pixels
  return font;
}

// The number indexes page_table and must be a valid page. Buttons are added as Back, Next, then
// the page's actions, and the page starts hidden so that only showPage shows it.
StudioPageWidget::StudioPageWidget(HeaderBand *studio, int number) : QWidget(studio), studio(studio), page_number(number) {
  const PagePlacement &place = page_table[number];
  setObjectName(place.class_name);
  setGeometry(place.x, place.y, place.width, place.height);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Back sits at x 3 and Next at x 610, both on row 413.
  if (page_has_back(number)) addButton(ImageButton::sheet(this, 9, QString(), 3, 413, CMD_BACK))->setAccessibleName("Back");
  if (page_has_next(number)) addButton(ImageButton::sheet(this, 10, QString(), 610, 413, CMD_NEXT))->setAccessibleName("Next");
  int count = 0;
  const PageAction *actions = page_actions(number, &count);
  for (int i = 0; i < count; i++)
    addButton(ImageButton::sheet(this, actions[i].cell, actions[i].caption, actions[i].x, PAGE_ACTION_Y, actions[i].command));
  hide();
}

// Recording the button lets button() find it by id, and routing its command through the virtual
// onCommand lets each page handle its own ids.
ImageButton *StudioPageWidget::addButton(ImageButton *button) {
  buttons << button;
  connect(button, &ImageButton::command, this, [this](int id) { onCommand(id); });
  return button;
}

// A linear search; with duplicate ids the first button added wins.
ImageButton *StudioPageWidget::button(int id) const {
  for (ImageButton *b : buttons)
    if (b->id() == id) return b;
  return nullptr;
}

// Other ids are ignored here; subclasses handle them first and fall back to this.
void StudioPageWidget::onCommand(int id) {
  if (id == CMD_BACK) studio->back();
  if (id == CMD_NEXT) studio->next();
}

// Only actions flagged picture_kinds_only change visibility, and this happens before onShow, so
// onShow already sees the buttons as they will appear.
void StudioPageWidget::showEvent(QShowEvent *event) {
  // Buttons only some kinds have ("Insert Completion Image") follow the open project's kind.
  int count = 0;
  const PageAction *actions = page_actions(page_number, &count);
  for (int i = 0; i < count; i++)
    if (ImageButton *b = button(actions[i].command); b && actions[i].picture_kinds_only)
      b->setVisible(game_kind_completion_picture(project.kind));
  onShow();
  QWidget::showEvent(event);
}

void StudioPageWidget::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  paint_page_background(painter, width(), height());
  // A page without a title skips the text; a title is centred in the top 20 pixels.
  if (const char *title = page_table[page_number].title) {
    painter.setFont(page_title_font());
    painter.setPen(title_colour);
    painter.drawText(QRect(0, 0, width(), 20), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, title);
  }
}

// The path is passed as UTF-8. On failure the user gets a box naming the file and the result is
// false.
bool StudioPageWidget::setProjectPicture(const QString &path) {
  if (project_set_picture(path.toUtf8().constData())) return true;
  studio_message_box(window(), QString("This picture cannot be read:\n%1").arg(path), QString(),
                     MB_OK | MB_ICONEXCLAMATION);
  return false;
}
