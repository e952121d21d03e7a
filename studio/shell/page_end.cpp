// Page 8, ORVKSPAGEEND: edit the game again or start a new one.
#include "studio/shell/page_end.h"

#include "platform/registry.h"
#include "studio/kit/animbutton.h"
#include "studio/kit/msgbox.h"
#include "studio/kit/skin.h"
#include "studio/shell/header.h"
#include "studio/shell/pageflow.h"

PageEnd::PageEnd(HeaderBand *studio) : StudioPageWidget(studio, PAGE_END) {
  const QColor hot(242, 202, 15), off(128, 128, 128);
  // Two 60-pixel animated buttons at x 100, one at y 50 and one at y 115, routed into onCommand
  // like the page's image buttons.
  edit = new AnimButton(this, RES_END_EDIT_STRIP, "Edit or Make Changes", 100, 50, 60, 60, CMD_END_EDIT, Qt::black, hot, off);
  make_new = new AnimButton(this, RES_END_NEW_STRIP, "Create A New Puzzle", 100, 115, 60, 60, CMD_END_NEW, Qt::black, hot, off);
  for (AnimButton *b : {edit, make_new}) connect(b, &AnimButton::command, this, [this](int id) { onCommand(id); });
}

void PageEnd::onCommand(int id) {
  // Edit goes straight back to the kind's first edit page without passing Home.
  if (id == CMD_END_EDIT)
    studio->goFirstEditPage();
  else if (id == CMD_END_NEW)
    newPuzzle();
  else
    StudioPageWidget::onCommand(id);
}

void PageEnd::newPuzzle() {
  char value[260];
  // When the registry read fails, flow_endalert_skips gets null. When it says to skip, the studio
  // goes home at once without asking, and goHome(false) never asks about unsaved work either.
  if (flow_endalert_skips(registry_get(REGISTRY_KEY_PRODUCT, "endalert", value, sizeof value) ? value : nullptr)) {
    studio->goHome(false);
    return;
  }
  bool dont_show = false;
  const int answer = studio_message_box(window(), TEXT_NEW_PUZZLE, QString(), MB_YESNO | MB_ICONQUESTION, &dont_show);
  if (answer == ID_YES) studio->goHome(false);
  // The checkbox is stored after either answer, so ticking it and answering No still stores "1".
  registry_set(REGISTRY_KEY_PRODUCT, "endalert", dont_show ? "1" : "0");
}
