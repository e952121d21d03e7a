// ORVKSCOVER: the band under the caption that holds the kind badge, Home, web site and Help, and the nine
// pages; it owns the page flow and tears the studio down at the end of the run.
#include "studio/completion/music.h"
#include "studio/email/email.h"
#include "studio/shell/header.h"

#include <QPainter>

#include "studio/kit/animbutton.h"
#include "studio/kit/dialog.h"
#include "studio/kit/imagebutton.h"
#include "studio/kit/msgbox.h"
#include "studio/kit/skin.h"
#include "studio/projects/project.h"
#include "studio/shell/about.h"
#include "studio/shell/page.h"
#include "studio/shell/pages.h"

HeaderBand::HeaderBand(QWidget *frame, const bool kind_installed[STUDIO_KIND_COUNT]) : QWidget(frame) {
  setObjectName("ORVKSCOVER");
  setGeometry(0, CAPTION_HEIGHT, 650, 516);
  setAttribute(Qt::WA_OpaquePaintEvent);
  for (int kind = 0; kind < STUDIO_KIND_COUNT; kind++) {
    installed[kind] = kind_installed[kind];
    const game_kind &k = game_kinds[kind];
    badges[kind] = new AnimButton(this, k.badge, k.name, 5, 5, 50, 50, k.command, QColor(185, 185, 185),
                                  QColor(242, 202, 15), QColor(128, 128, 128));
    connect(badges[kind], &AnimButton::command, this, [this] { about_box(window()); });
  }
  home = ImageButton::sheet(this, 13, QString(), 515, 7, CMD_HOME);
  home->setAccessibleName("Home");
  website = ImageButton::sheet(this, 14, QString(), 565, 7, CMD_WEBSITE);
  website->setAccessibleName("Web site");
  help = ImageButton::sheet(this, 15, QString(), 609, 7, CMD_HELP);
  help->setAccessibleName("Help");
  for (ImageButton *b : {home, website, help}) connect(b, &ImageButton::command, this, [this](int id) { onCommand(id); });

  pages[PAGE_SELECT] = new PageSelect(this);
  pages[PAGE_PROJECTS] = new PageProjects(this);
  pages[PAGE_PICTURE] = new PagePicture(this);
  pages[PAGE_FINAL] = new PageFinal(this);
  pages[PAGE_EXPORT] = new PageExport(this);
  pages[PAGE_MEM] = new PageMem(this);
  pages[PAGE_MEMTAIL] = new PageMemTail(this);
  pages[PAGE_SCRAMBLE] = new PageScramble(this);
  pages[PAGE_END] = new PageEnd(this);
  showPage(PAGE_SELECT);
}

HeaderBand::~HeaderBand() {
  // The end of the run: the music preview, the open project and the work folder go with the studio.
  music_preview_stop();
  project_folders_done();
  // The games handed to the mail program stay until now: the mail program reads them after the hand-over.
  email_end();
}

bool HeaderBand::kindInstalled(int kind) const { return kind >= 0 && kind < STUDIO_KIND_COUNT && installed[kind]; }

ImageButton *HeaderBand::headerButton(int id) const {
  return id == CMD_HOME ? home : id == CMD_WEBSITE ? website : id == CMD_HELP ? help : nullptr;
}

void HeaderBand::showPage(int number) {
  Q_ASSERT_X(number >= 0 && number < PAGE_COUNT, "HeaderBand::showPage", "pages are 0 to 8");
  // Leaving a page stops its music preview; the pages that play one start it again from their onShow.
  music_preview_stop();
  current = number;
  for (int i = 0; i < PAGE_COUNT; i++)
    if (i != number) pages[i]->hide();
  pages[number]->show();
  for (int kind = 0; kind < STUDIO_KIND_COUNT; kind++)
    badges[kind]->setVisible(flow_badge_visible(kind, number, project.kind));
  const bool header = flow_header_buttons_visible(number);
  home->setVisible(header);
  website->setVisible(header);
  help->setVisible(header);
  // The home page covers the band; the band's buttons stay above the other pages.
  for (QWidget *w : {(QWidget *)home, (QWidget *)website, (QWidget *)help}) w->raise();
  for (AnimButton *b : badges) b->raise();
  emit pageShown(number);
}

void HeaderBand::goHome(bool ask) {
  switch (flow_go_home(current, ask)) {
    case HOME_STAY: return;
    case HOME_ASK:   // only when there is unsaved work to lose
      if (project_changed() &&
          studio_message_box(window(), TEXT_GO_HOME, QString(), MB_YESNO | MB_ICONQUESTION) != ID_YES)
        return;
      [[fallthrough]];
    case HOME_GO: showPage(PAGE_SELECT);
  }
}

void HeaderBand::goFirstEditPage() { showPage(flow_first_edit_page(project.kind)); }

void HeaderBand::startNewProject(int kind) {
  project_new(kind);
  goFirstEditPage();
}

bool HeaderBand::openProjectForEditing(const char *folder) {
  project_clear();
  if (!project_load(folder)) return false;
  goFirstEditPage();
  return true;
}

void HeaderBand::back() {
  const FlowMove move = flow_back(current, project.kind);
  switch (move.step) {
    case FLOW_SHOW: showPage(move.page); break;
    case FLOW_ASK_HOME: goHome(true); break;
    case FLOW_CLEAR_HOME:
      project_clear();
      showPage(PAGE_SELECT);
      break;
    default: break;
  }
}

void HeaderBand::next() {
  if (!pages[current]->mayGoForward()) return;
  const FlowMove move = flow_next(current, project.kind, project.picture[0] != 0);
  if (move.step == FLOW_NEED_PICTURE)
    studio_message_box(window(), TEXT_INSERT_IMAGE, QString(), MB_OK | MB_ICONEXCLAMATION);
  else if (move.step == FLOW_SHOW)
    showPage(move.page);
}

bool HeaderBand::wouldTake(const QString &path) { return pages[current]->wouldTake(path); }

bool HeaderBand::offer(const QString &path) {
  return pages[current]->wouldTake(path) && pages[current]->take(path);
}

void HeaderBand::onCommand(int id) {
  switch (id) {
    case CMD_HOME: goHome(true); break;
    // No web page exists for the suite: both open its own help, installed beside the studio.
    case CMD_WEBSITE: open_help(window(), HELP_CONTENTS); break;
    case CMD_HELP: open_help(window(), HELP_CONTENTS); break;
  }
}

void HeaderBand::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  paint_page_background(painter, width(), height());
}
