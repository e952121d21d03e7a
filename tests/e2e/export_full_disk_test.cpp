// Plays the author's part for the full-disk end-to-end test: the studio's window with a jigsaw project on
// its finish page, then Export to a folder whose disk is full (the preloaded full-disk shim, armed here).
// The studio's own box appears; its text goes to standard output, a screenshot of the window and the box
// to SCREENSHOT, and Enter closes it.
// Usage: export_full_disk_test STUDIO_DIR PICTURE DEST SCREENSHOT
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <dlfcn.h>   // the shim's switch

#include <cstdio>
#include <string>

#include "studio/distribution/commands.h"
#include "studio/distribution/export.h"
#include "studio/kit/msgbox.h"
#include "studio/projects/codec.h"
#include "studio/projects/project.h"
#include "studio/shell/header.h"
#include "studio/shell/mainwindow.h"

static QString chosen;
static bool answer_dialog(QWidget *, const QString &, QString &out) {
  out = chosen;
  return true;
}

// The studio's own box, as the finish page shows it, with its text told to the script.
static void studio_box(QWidget *owner, const QString &text, int icon) {
  std::printf("box: %s\n", QString(text).replace('\n', ' ').toUtf8().constData());
  studio_message_box(owner, text, QString(), MB_OK | icon);
}

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Crafton");
  if (argc < 5) return 2;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string studio_dir = argv[1];
  static const std::string codec = studio_dir + "/Pixolan.dll";
  pic_codec_set_library_name(codec.c_str());
  if (!pic_codec_open() || !project_folders_init(studio_dir.c_str())) {
    std::printf("no codec or folders\n");
    return 1;
  }
  auto arm = reinterpret_cast<void (*)(long long, const char *, int)>(dlsym(RTLD_DEFAULT, "enospc_shim_arm"));
  if (!arm) {
    std::printf("the full-disk shim is not preloaded\n");
    return 1;
  }
  export_set_studio_folder(studio_dir.c_str());

  const bool installed[STUDIO_KIND_COUNT] = {true, true, true};
  StudioWindow window(QGuiApplication::primaryScreen()->geometry());
  window.buildStudio(installed);
  window.bringToFront();
  HeaderBand *studio = window.studio();
  studio->startNewProject(KIND_JIGSAW);
  if (!studio->offer(QString::fromLocal8Bit(argv[2]))) {
    std::printf("the picture was not taken\n");
    return 1;
  }
  std::snprintf(project.title, sizeof project.title, "Our Holiday");
  studio->showPage(PAGE_EXPORT);
  distribution_set_message_box(studio_box);
  chosen = QString::fromLocal8Bit(argv[3]);
  export_set_save_dialog_hook(answer_dialog);

  // Once the box has been up for a moment: the screenshot, then Enter.
  const QString shot = QString::fromLocal8Bit(argv[4]);
  QTimer watcher;
  int seen = 0;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    QWidget *box = QApplication::activeModalWidget();
    if (!box || !box->isVisible() || ++seen < 8) return;
    watcher.stop();
    const QRect area = window.frameGeometry().united(box->frameGeometry()).adjusted(-20, -20, 20, 20);
    QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(shot);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
  });
  watcher.start(100);

  QTimer::singleShot(500, [&] {
    const std::string folder = QFileInfo(chosen).absolutePath().toStdString();
    arm(0, folder.c_str(), 1);   // the destination's disk is full
    const bool exported = export_command(&window);
    std::printf("exported %d\n", exported ? 1 : 0);
    app.exit(0);   // not quit(): that closes the window first, and the window asks about the unsaved project
  });
  QTimer::singleShot(60000, [&] {
    std::printf("timed out\n");
    app.exit(1);
  });
  const int status = app.exec();
  project_folders_done();
  return status;
}
