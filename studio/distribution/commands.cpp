// The Export and test play commands: save dialog, progress window 149, boxes, and test play's worker.
#include "studio/distribution/commands.h"

#include <QApplication>   // the program's display name for box captions
#include <QCursor>
#include <QDesktopServices>   // Show Folder hands the folder to the file manager
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>       // test play starts the package and waits for it
#include <QThread>        // test play's worker (QProcess needs a Qt thread to wait on)
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/tempfile.h"
#include "studio/distribution/export.h"
#include "studio/projects/project.h"
#include "studio/projects/remembered.h"

// ---- Boxes ----------------------------------------------------------------------------------------------------
static distribution_message_box message_box_hook;

void distribution_set_message_box(distribution_message_box show) { message_box_hook = show; }

void distribution_show_message(QWidget *owner, const QString &text, int icon) {
  if (message_box_hook) {
    message_box_hook(owner, text, icon);
    return;
  }
  const QByteArray caption = QGuiApplication::applicationDisplayName().toUtf8();
  msgbox_show(owner, caption.constData(), text.toUtf8().constData(),
              icon == DISTRIBUTION_ICON_STOP ? MSGBOX_ERROR : MSGBOX_WARNING, MSGBOX_BTN_OK, MSGBOX_OK);
}

static distribution_done_box done_box_hook;

void distribution_set_done_box(distribution_done_box show) { done_box_hook = show; }

QString export_success_text(const QString &path) {
  const QFileInfo file(path);
  return QString(EXPORT_SUCCESS_TEXT) + "\n\n\"" + file.fileName() + "\" is in the folder\n" +
         QDir::toNativeSeparators(file.absolutePath());
}

static bool show_done_box(QWidget *owner, const QString &text) {
  if (done_box_hook) return done_box_hook(owner, text);
  const QByteArray caption = QGuiApplication::applicationDisplayName().toUtf8();
  msgbox_show(owner, caption.constData(), text.toUtf8().constData(), MSGBOX_INFO, MSGBOX_BTN_OK, MSGBOX_OK);
  return false;
}

void distribution_show_folder(const QString &path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

// ---- File names ---------------------------------------------------------------------------------------------
// Extensions a title may end in because it was taken from a file's name; they would hide the ".exe".
static const char *const foreign_extensions[] = {"jpg", "jpeg", "jpe", "jfif", "png", "bmp", "gif", "tif", "tiff",
                                                 "webp", "heic", "heif", "mid", "midi", "rmi", "wav", "ogg", "mp3",
                                                 "txt", "doc", "docx", "pdf", "com", "bat", "sh", "exe"};

QString export_suggested_name(const QString &title) {
  QString name;
  for (QChar c : title) {
    const bool unsafe = QStringLiteral("/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control ||
                        c.category() == QChar::Other_Format;
    name += unsafe || c.isSpace() ? QChar(' ') : c;
  }
  name = name.simplified();
  for (bool dropped = true; dropped;) {
    dropped = false;
    while (name.endsWith('.') || name.startsWith('.')) name = (name.endsWith('.') ? name.chopped(1) : name.mid(1)).trimmed();
    const int dot = int(name.lastIndexOf('.'));
    if (dot <= 0) break;
    const QString extension = name.mid(dot + 1).toLower();
    for (const char *known : foreign_extensions)
      if (extension == QLatin1String(known)) {
        name = name.left(dot).trimmed();
        dropped = true;
        break;
      }
  }
  if (name.size() > EXPORT_NAME_MAX) name = name.left(EXPORT_NAME_MAX).trimmed();
  if (name.isEmpty()) name = "game";
  return name + ".exe";
}

QString export_with_exe_suffix(const QString &chosen) {
  return chosen.endsWith(".exe", Qt::CaseInsensitive) ? chosen : chosen + ".exe";
}

// ---- Progress window 149 -------------------------------------------------------------------------------------
// 186 x 34 dialog units without a caption: the studio icon and one line of text on grey.
static QDialog *open_progress(QWidget *owner, const char *text) {
  const dialog_item items[] = {
      {DIALOG_ICON, 1001, 8, 9, 18, 16, ":/studio/icon-32.png"},
      {DIALOG_TEXT, 1002, 36, 13, 142, 8, text},
  };
  const dialog_template layout = {186, 34, nullptr, 0, nullptr, 0xE0E0E0, 2, items};
  QDialog *window = static_cast<QDialog *>(dialogs_create(&layout, owner));
  if (window) {
    window->setObjectName("progress149");
    // Painted now: the work that follows handles no events until the window closes.
    window->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  return window;
}

static void close_progress(QDialog *window) { dialogs_destroy(window); }

// ---- Export -----------------------------------------------------------------------------------------------------
bool export_package(QWidget *owner, const QString &destination, const char *progress_text, bool show_failure) {
  const QByteArray dest = QFile::encodeName(destination);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QDialog *progress = open_progress(owner, progress_text);
  export_status status;
  export_snapshot copy;
  bool ok = export_take_snapshot(dest.constData(), &copy, &status);
  if (ok) {
    ok = export_write_package(copy, dest.constData(), &status);
    export_drop_snapshot(&copy);
  }
  close_progress(progress);
  QGuiApplication::restoreOverrideCursor();
  if (!ok && show_failure)
    distribution_show_message(owner, QString::fromStdString(export_failure_text(status, dest.constData())),
                              DISTRIBUTION_ICON_STOP);
  return ok;
}

static export_save_dialog_hook save_dialog_hook;

void export_set_save_dialog_hook(export_save_dialog_hook hook) { save_dialog_hook = hook; }

static bool ask_destination(QWidget *parent, QString &chosen) {
  const QString suggested = export_suggested_name(QString::fromUtf8(project.title));
  if (save_dialog_hook) return save_dialog_hook(parent, suggested, chosen) && !chosen.isEmpty();
  QFileDialog dialog(parent, "Save As", remembered_folder(FOLDER_EXPORT));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter("Executable files (*.exe)");
  dialog.setDefaultSuffix("exe");
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog.selectFile(suggested);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  chosen = dialog.selectedFiles().first();
  return !chosen.isEmpty();
}

bool export_command(QWidget *parent) {
  QString chosen;
  if (!ask_destination(parent, chosen)) return false;
  chosen = export_with_exe_suffix(chosen);
  remember_folder(FOLDER_EXPORT, QFileInfo(chosen).absolutePath());
  if (!export_package(parent, chosen, EXPORT_PROGRESS_TEXT)) return false;
  if (show_done_box(parent, export_success_text(chosen))) distribution_show_folder(chosen);
  return true;
}

// ---- Test play ------------------------------------------------------------------------------------------------
enum { TEST_PLAY_NAMES = 99 };   // ksorvgame0.exe to ksorvgame98.exe

// The worker reaches the GUI thread through the relay, which lives as long as the application. Once it
// is gone (the studio is ending) nothing more is posted, and the packages of games still running are
// deleted, as their workers will not get to it.
static std::mutex play_mutex;
static QObject *play_relay;
static std::set<std::string> play_packages;
static std::atomic<int> plays_running;

static void ensure_relay(void) {
  if (play_relay) return;
  play_relay = new QObject(QCoreApplication::instance());
  QObject::connect(play_relay, &QObject::destroyed, [] {
    std::lock_guard<std::mutex> lock(play_mutex);
    play_relay = nullptr;
    for (const std::string &path : play_packages) files_delete(path.c_str());
  });
}

template <typename F>
static void post_to_gui(F work) {
  std::lock_guard<std::mutex> lock(play_mutex);
  if (play_relay) QMetaObject::invokeMethod(play_relay, work, Qt::QueuedConnection);
}

int test_play_running(void) { return plays_running.load(); }

QString test_play_package_path(void) {
  char folder[4096];
  if (!temp_dir(folder, (int)sizeof folder)) return QString();
  for (int n = 0; n < TEST_PLAY_NAMES; n++) {
    const QString path = QFile::decodeName(folder) + QString("ksorvgame%1.exe").arg(n);
    if (!QFileInfo::exists(path)) return path;
  }
  return QString();
}

// Takes the first free name and makes the file at once, so that a second test play takes the next one.
static std::string reserve_package_path(void) {
  for (int tries = 0; tries < TEST_PLAY_NAMES; tries++) {
    const QString path = test_play_package_path();
    if (path.isEmpty()) return std::string();
    const QByteArray name = QFile::encodeName(path);
    if (std::FILE *f = std::fopen(name.constData(), "wx")) {
      std::fclose(f);
      return name.toStdString();
    }
  }
  return std::string();
}

static void run_test_play(export_snapshot copy, std::string path, QPointer<QDialog> progress, QPointer<QWidget> owner) {
  export_status status;
  const bool written = export_write_package(copy, path.c_str(), &status);
  export_drop_snapshot(&copy);
  const QString failure = QString::fromStdString(export_failure_text(status, path.c_str()));
  post_to_gui([progress, owner, written, failure, failed = status.failure] {
    close_progress(progress.data());
    // A package that cannot be created says nothing; a picture or a write that failed does.
    if (!written && failed != EXPORT_CANNOT_CREATE)
      distribution_show_message(owner.data(), failure, DISTRIBUTION_ICON_STOP);
  });
  if (written) {
    // The package's path is the program; "NI" asks the launcher to install nothing.
    QProcess game;
    game.setProgram(QFile::decodeName(path.c_str()));
    game.setArguments({"NI"});
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.setInputChannelMode(QProcess::ForwardedInputChannel);
    game.start();
    if (game.waitForStarted(-1)) game.waitForFinished(-1);
  }
  std::lock_guard<std::mutex> lock(play_mutex);
  files_delete(path.c_str());
  play_packages.erase(path);
  plays_running--;
}

void test_play_command(QWidget *parent) {
  ensure_relay();
  const std::string path = reserve_package_path();
  if (path.empty()) return;   // all 99 names taken: nothing runs
  QDialog *progress = open_progress(parent, TEST_PLAY_PROGRESS_TEXT);
  // The worker reads this copy, never the open project, which the user may go on editing.
  export_snapshot copy;
  export_status status;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const bool taken = export_take_snapshot(path.c_str(), &copy, &status);
  QGuiApplication::restoreOverrideCursor();
  if (!taken) {
    close_progress(progress);
    files_delete(path.c_str());
    distribution_show_message(parent, QString::fromStdString(export_failure_text(status, path.c_str())),
                              DISTRIBUTION_ICON_STOP);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(play_mutex);
    play_packages.insert(path);
    plays_running++;
  }
  QThread *worker = QThread::create(run_test_play, copy, path, QPointer<QDialog>(progress), QPointer<QWidget>(parent));
  QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}
