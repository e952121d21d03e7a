// The studio's main window: the skinned frame holding the header band and its pages; files dropped on it
// are offered to the page shown.
#include "studio/shell/mainwindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "studio/kit/imagebutton.h"
#include "studio/kit/skin.h"
#include "studio/shell/header.h"
#include "studio/shell/page_export.h"

// Centres a window of the client size plus the caption height on the given screen area; on a
// 1920x1080 screen at the origin x is (1920 - 650) / 2 = 635. A screen smaller than the window
// gives negative offsets, so the window starts left of or above the screen area.
QRect studio_window_rect(const QRect &screen) {
  const QSize size(StudioWindow::CLIENT_WIDTH, StudioWindow::CLIENT_HEIGHT + CAPTION_HEIGHT);
  return QRect(screen.x() + (screen.width() - size.width()) / 2, screen.y() + (screen.height() - size.height()) / 2,
               size.width(), size.height());
}

static QIcon studio_icon() {
  QIcon icon;
  for (const char *name : {":/studio/102.png", ":/studio/icon-32.png", ":/studio/icon-48.png", ":/studio/icon-256.png"})
    icon.addFile(name);
  return icon;
}

StudioWindow::StudioWindow(const QRect &screen) : SkinFrame(STUDIO_APP_TITLE, studio_window_rect(screen), studio_icon()) {
  setObjectName("KSORVCRAFTON");
  setAcceptDrops(true);
  show();
}

// The header is null until this runs, which is why the drag, drop and close handlers check it. The
// band is created after the frame's buttons and stacks above them, so both are raised again.
void StudioWindow::buildStudio(const bool kind_installed[STUDIO_KIND_COUNT]) {
  header = new HeaderBand(this, kind_installed);
  header->show();
  minimiseButton()->raise();
  closeButton()->raise();
}

// showNormal restores a minimised window before it is raised and activated.
void StudioWindow::bringToFront() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

// Each path is offered on its own, so a drop of three files where two are taken returns 2; before
// buildStudio nothing is taken.
int StudioWindow::offerFiles(const QStringList &paths) {
  int taken = 0;
  for (const QString &path : paths)
    if (header && header->offer(path)) taken++;
  return taken;
}

static QStringList dropped_files(const QMimeData *data) {
  QStringList files;
  for (const QUrl &url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

// Accepts as soon as any one local file would be taken; otherwise the drag stays ignored and Qt
// sends no move or drop events, which lets dragMoveEvent accept unconditionally.
void StudioWindow::dragEnterEvent(QDragEnterEvent *event) {
  for (const QString &path : dropped_files(event->mimeData()))
    if (header && header->wouldTake(path)) {
      event->acceptProposedAction();
      return;
    }
}

void StudioWindow::dragMoveEvent(QDragMoveEvent *event) { event->acceptProposedAction(); }

// The drop is accepted only when at least one file was taken.
void StudioWindow::dropEvent(QDropEvent *event) {
  if (offerFiles(dropped_files(event->mimeData()))) event->acceptProposedAction();
}

// Work is open on the pages Home asks from; what was left by going home was given up there.
void StudioWindow::closeEvent(QCloseEvent *event) {
  // The Home rule decides whether work is open: only on pages where Home would ask is the save
  // question put, and before buildStudio the window closes freely.
  const bool work_open = header && flow_go_home(header->currentPage(), true) == HOME_ASK;
  if (!work_open || studio_may_close_project(this)) event->accept();
  else event->ignore();
}
