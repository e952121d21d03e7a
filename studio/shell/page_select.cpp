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

// The saved-projects button and the small help button, cut from the home page's button sheet (resource 156)
// beside the game kinds' buttons.
static const struct {
  int id, x, y;
  QRect normal, hot, pressed;
  const char *name;
} home_buttons[] = {
    {CMD_PROJECTS, 488, 311, QRect(477, 0, 160, 190), QRect(477, 190, 160, 190), QRect(477, 190, 160, 190), "Saved projects"},
    {CMD_HELP, 37, 490, QRect(637, 106, 44, 24), QRect(637, 106, 44, 24), QRect(637, 138, 44, 24), "Help"},
};

PageSelect::PageSelect(HeaderBand *studio)
    : StudioPageWidget(studio, PAGE_SELECT), background(studio_bitmap(RES_HOME_BACKGROUND)) {
  const QPixmap sheet = studio_bitmap(RES_HOME_SHEET);
  auto add = [this, &sheet](int id, int x, int y, const QRect &normal, const QRect &hot, const QRect &pressed,
                            const char *name) {
    ImageButton *button = addButton(new ImageButton(this, QString(), x, y, id));
    button->setAccessibleName(name);
    button->setPicture(ImageButton::NORMAL, sheet, normal);
    button->setPicture(ImageButton::HOT, sheet, hot);
    button->setPicture(ImageButton::PRESSED, sheet, pressed);
    button->setPicture(ImageButton::DISABLED, sheet, normal);   // a missing plug-in looks the same
    return button;
  };
  for (int kind = 0; kind < STUDIO_KIND_COUNT; kind++) {
    const game_kind &k = game_kinds[kind];
    const kind_home_button &at = k.home_button;
    const QRect normal(at.sheet_x, 0, at.w, at.h), hot(at.sheet_x, HOME_SHEET_HOT_Y, at.w, at.h);
    ImageButton *button = add(k.command, at.x, HOME_BUTTON_Y, normal, hot, hot, k.name);
    if (!studio->kindInstalled(kind)) {
      button->enable(false);
      connect(button, &ImageButton::disabledClick, this, [this] { not_installed_dialog(window()); });
    }
  }
  for (const auto &b : home_buttons) add(b.id, b.x, b.y, b.normal, b.hot, b.pressed, b.name);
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
