// Start-up and end of the studio: the refusals, one copy per user, the studio folder's files, the
// installer values, the window and its pages, then the message loop.
#include "studio/shell/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScreen>
#include <QSocketNotifier>   // the probe's standard input: its end closes the window
#include <QTimer>

#include <cstdio>
#include <functional>
#include <cstdlib>

#include "platform/diskfile.h"
#include "platform/endsignal.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/singleinstance.h"
#include "studio/projects/codec.h"
#include "studio/projects/picture.h"
#include "studio/projects/project.h"
#include "studio/shell/header.h"
#include "studio/shell/mainwindow.h"
#include "studio/shell/page.h"

std::string startup_missing_file(const std::string &studio_folder) {
  for (const char *name : {"loader.dat", "Pixolan.dll"})
    if (!files_exists((studio_folder + name).c_str())) return name;
  return "";
}

std::string startup_missing_text(const std::string &studio_folder, const std::string &file) {
  char text[1200];
  snprintf(text, sizeof text, TEXT_FILE_MISSING, studio_folder.c_str(), file.c_str());
  return text;
}

void startup_detect_plugins(const std::string &studio_folder, bool installed[STUDIO_KIND_COUNT]) {
  for (int kind = 0; kind < STUDIO_KIND_COUNT; kind++)
    installed[kind] = files_exists((studio_folder + game_kinds[kind].cabinet).c_str());
}

void startup_write_installer_values(const char *execute, const char *projects_folder) {
  for (const char *key : {REGISTRY_KEY_PRODUCT, REGISTRY_KEY_STUDIO}) {
    char value[4096];
    if (!registry_get(key, "execute", value, sizeof value) || !QFileInfo(QString::fromUtf8(value)).isFile())
      registry_set(key, "execute", execute);
    if (!registry_get(key, "projects", value, sizeof value) || !QFileInfo(QString::fromUtf8(value)).isDir())
      registry_set(key, "projects", projects_folder);
  }
}

// Boxes of the platform show "\n" as a line break; the texts keep their own "\r\n".
static QByteArray box_text(const std::string &text) { return QByteArray::fromStdString(text).replace("\r\n", "\n"); }

// CRAFTON_PROBE=1 (tests and the start-up benchmark): the studio reports on standard output when the home
// page is on the screen, which page is shown, when a later start raised it and what files it was offered,
// and closes its window when standard input ends.
static bool probe;
static void probe_say(const QString &line) {
  if (!probe) return;
  fprintf(stdout, "%s\n", line.toUtf8().constData());
  fflush(stdout);
}

static void raise_window(void *context) {
  static_cast<StudioWindow *>(context)->bringToFront();
  probe_say("raised");
}

static void offer_file(const char *path, void *context) {
  const int taken = static_cast<StudioWindow *>(context)->offerFiles({QString::fromUtf8(path)});
  probe_say(QString("offered %1 %2").arg(QString::fromUtf8(path), taken ? "taken" : "refused"));
}

// Calls `then` once, from the event loop, after the widget's first paint.
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget *widget, std::function<void()> then) : QObject(widget), then(std::move(then)) {
    widget->installEventFilter(this);
  }
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint && then) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        auto call = std::move(then);
        then = nullptr;
        call();
      });
    }
    return false;
  }

 private:
  std::function<void()> then;
};

int studio_main(int argc, char **argv) {
  QElapsedTimer clock;
  clock.start();
  probe = getenv("CRAFTON_PROBE") && *getenv("CRAFTON_PROBE") == '1';
  QApplication app(argc, argv);
  QApplication::setApplicationName("Crafton");
  QGuiApplication::setDesktopFileName("crafton");

  // 1. A screen below 800 x 600 is refused before anything else exists.
  QScreen *screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect();
  if (!screen_big_enough(area.width(), area.height())) {
    msgbox_error(nullptr, STUDIO_APP_TITLE, TEXT_SCREEN_TOO_SMALL);
    return 0;
  }

  // 2. One copy per user: a later start hands its files to the first and ends.
  std::vector<const char *> files(argv + 1, argv + argc);
  if (singleinstance_acquire(STUDIO_INSTANCE_NAME, (int)files.size(), files.data()) == 0) return 0;

  // 3, 4. The frame, centred and visible from creation.
  auto *window = new StudioWindow(area);

  // 5, 6.1. The studio folder must hold the launcher stub and the codec library.
  const std::string studio_folder = QCoreApplication::applicationDirPath().toStdString() + "/";
  const std::string missing = startup_missing_file(studio_folder);
  if (!missing.empty()) {
    msgbox_error(nullptr, nullptr, box_text(startup_missing_text(studio_folder, missing)).constData());
    delete window;
    singleinstance_release();
    return 0;
  }

  // 6.4. The picture toolkit's memory and the codec library.
  pic_set_allocator(nullptr, nullptr, nullptr);
  if (!pic_codec_open()) {
    msgbox_error(nullptr, TEXT_CODEC_MISSING_CAPTION, TEXT_CODEC_MISSING);
    delete window;
    singleinstance_release();
    return 1;
  }

  // 6.6. Projects and work folders, the plug-ins, and the values an installer would have written.
  // Long project work (load, save, a big picture) shows the wait cursor.
  project_set_busy_hook([](int on) {
    if (on)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  });
  project_folders_init(studio_folder.c_str());
  bool installed[STUDIO_KIND_COUNT];
  startup_detect_plugins(studio_folder, installed);
  startup_write_installer_values(QCoreApplication::applicationFilePath().toUtf8().constData(), project_projects_folder());

  // 6.8 - 6.10. The header band and the nine pages; page 0 shown.
  window->buildStudio(installed);
  window->bringToFront();
  QObject::connect(window->studio(), &HeaderBand::pageShown, window, [](int page) { probe_say(QString("page %1").arg(page)); });

  singleinstance_handlers handlers = {raise_window, offer_file, window};
  singleinstance_listen(&handlers);

  QStringList offered;
  for (const char *file : files) offered << QFileInfo(QString::fromLocal8Bit(file)).absoluteFilePath();
  // Files named on the command line are offered once the home page has been painted.
  new FirstPaint(window->studio()->page(PAGE_SELECT), [window, offered, &clock] {
    probe_say(QString("home page shown %1 ms").arg(clock.elapsed()));
    probe_say(QString("page %1").arg(window->studio()->currentPage()));
    for (const QString &path : offered) offer_file(path.toUtf8().constData(), window);
  });

  QSocketNotifier *input_end = nullptr;
  if (probe) {
    input_end = new QSocketNotifier(diskfile_input_descriptor(), QSocketNotifier::Read);
    QObject::connect(input_end, &QSocketNotifier::activated, window, [window, input_end] {
      if (!diskfile_input_drain()) {
        input_end->setEnabled(false);
        window->close();
      }
    });
  }

  // 7. The loop ends when the window closes; the header band tears the studio down with it. The end of
  // the desktop session (or Ctrl+C) ends the loop the same way, without questions: nobody is there to
  // answer them, and the work folder and the one-copy lock must not stay behind.
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
  end_signals_watch(&app, [] { QCoreApplication::quit(); });
  const int code = app.exec();
  delete input_end;
  delete window;
  pic_codec_close();
  singleinstance_release();
  probe_say("ended");
  return code;
}
