// Page 0, ORVKSPAGESELECT: the home page, where a game kind or the saved projects are chosen.
#include "studio/shell/page_select.h"

#include <QFileInfo>
#include <QPainter>

#include "studio/kit/dialog.h"
#include "studio/kit/imagebutton.h"
#include "studio/kit/skin.h"
#include "studio/projects/project.h"
#include "studio/shell/header.h"
#include "studio/shell/notinstalled.h"
#include "studio/shell/pageflow.h"

// The big buttons and the small help button, cut from the home page's button sheet (resource 156).
static const struct {
  int id, x, y;
  QRect normal, hot, pressed;
  const char *name;
} home_buttons[] = {
    {CMD_KIND_JIGSAW, 2, 311, QRect(0, 0, 159, 173), QRect(0, 190, 159, 173), QRect(0, 190, 159, 173), "Jigsaw Puzzle"},
    {CMD_KIND_TILE_SHUFFLE, 164, 311, QRect(159, 0, 159, 173), QRect(159, 190, 159, 173), QRect(159, 190, 159, 173), "Tile Shuffle"},
    {CMD_KIND_PAIR_MATCH, 326, 311, QRect(318, 0, 159, 190), QRect(318, 190, 159, 190), QRect(318, 190, 159, 190), "Pair Match"},
    {CMD_PROJECTS, 488, 311, QRect(477, 0, 160, 190), QRect(477, 190, 160, 190), QRect(477, 190, 160, 190), "Saved projects"},
    {CMD_HELP, 37, 490, QRect(637, 106, 44, 24), QRect(637, 106, 44, 24), QRect(637, 138, 44, 24), "Help"},
};

PageSelect::PageSelect(HeaderBand *studio)
    : StudioPageWidget(studio, PAGE_SELECT), background(studio_bitmap(RES_HOME_BACKGROUND)) {
  const QPixmap sheet = studio_bitmap(RES_HOME_SHEET);
  for (const auto &b : home_buttons) {
    ImageButton *button = addButton(new ImageButton(this, QString(), b.x, b.y, b.id));
    button->setAccessibleName(b.name);
    button->setPicture(ImageButton::NORMAL, sheet, b.normal);
    button->setPicture(ImageButton::HOT, sheet, b.hot);
    button->setPicture(ImageButton::PRESSED, sheet, b.pressed);
    button->setPicture(ImageButton::DISABLED, sheet, b.normal);   // a missing plug-in looks the same
    const int kind = game_kind_of_command(b.id);
    if (kind != KIND_NONE && !studio->kindInstalled(kind)) {
      button->enable(false);
      connect(button, &ImageButton::disabledClick, this, [this] { not_installed_dialog(window()); });
    }
  }
}

void PageSelect::onCommand(int id) {
  if (game_kind_of_command(id) != KIND_NONE) {
    studio->startNewProject(game_kind_of_command(id));
    return;
  }
  switch (id) {
    case CMD_PROJECTS: studio->showPage(PAGE_PROJECTS); break;
    case CMD_HELP: open_help(window(), HELP_CONTENTS); break;
  }
}

bool PageSelect::wouldTake(const QString &path) {
  // Only a file that is there: a mistyped name at start leaves the home page as it is.
  return file_kind(path.toUtf8().constData()) == 1 && QFileInfo(path).isFile() && studio->kindInstalled(KIND_JIGSAW);
}

bool PageSelect::take(const QString &path) {
  studio->startNewProject(KIND_JIGSAW);
  // The picture page takes it as if it had been dropped there.
  return studio->offer(path);
}

void PageSelect::paintEvent(QPaintEvent *event) {
  if (background.isNull()) {
    StudioPageWidget::paintEvent(event);
    return;
  }
  QPainter(this).drawPixmap(0, 0, background);
}
