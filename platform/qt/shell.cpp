// Handing documents, addresses and the display settings to the desktop.
#include "platform/shell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>             // starting a settings program without waiting for it
#include <QRegularExpression>
#include <QStandardPaths>       // finding programs on PATH
#include <QStringList>
#include <QUrl>

#include "platform/files.h"

// Display settings of the common desktops, tried in order; the first one installed is started.
struct settings_program {
  const char *program;
  const char *argument;   // null for none
};
static const settings_program display_settings[] = {
    {"gnome-control-center", "display"},
    {"cinnamon-settings", "display"},
    {"systemsettings", "kcm_kscreen"},
    {"kcmshell5", "kcm_kscreen"},
    {"xfce4-display-settings", nullptr},
    {"mate-display-properties", nullptr},
    {"lxqt-config-monitor", nullptr},
    {"arandr", nullptr},
};

// Hands the address to the desktop's opener and waits for its verdict, at most SHELL_OPEN_WAIT_MS: an opener
// that exits with 0 found a program, any other status means nothing could open it. One still running at the
// bound has started a program that holds it (some browsers do), which counts as opened; it goes on alone.
static bool shell_run_opener(const QString &target) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty())
    return false;
  QProcess *process = new QProcess(QCoreApplication::instance());
  process->setStandardInputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->start(opener, QStringList() << target);
  if (!process->waitForStarted(SHELL_OPEN_WAIT_MS)) {
    delete process;
    return false;
  }
  if (process->waitForFinished(SHELL_OPEN_WAIT_MS)) {
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
  }
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  return true;
}

int shell_open(const char *path_or_address) {
  if (!path_or_address || !*path_or_address || !QGuiApplication::instance())
    return 0;
  const QString text = QString::fromUtf8(path_or_address);

  // A scheme of two or more letters marks an address; "C:" style drive letters stay paths.
  static const QRegularExpression scheme("^[A-Za-z][A-Za-z0-9+.-]+:");
  QUrl url;
  if (scheme.match(text).hasMatch()) {
    url = QUrl(text, QUrl::StrictMode);
    if (!url.isValid())
      return 0;
  } else {
    char resolved[4096];
    if (files_resolve(path_or_address, resolved, (int)sizeof resolved) != 1)
      return 0;
    url = QUrl::fromLocalFile(QFileInfo(QString::fromUtf8(resolved)).absoluteFilePath());
  }
  return shell_run_opener(url.toString(QUrl::FullyEncoded)) ? 1 : 0;
}

int shell_open_display_settings(void) {
  for (const settings_program &candidate : display_settings) {
    const QString program = QStandardPaths::findExecutable(QString::fromUtf8(candidate.program));
    if (program.isEmpty())
      continue;
    QStringList arguments;
    if (candidate.argument)
      arguments << QString::fromUtf8(candidate.argument);
    return QProcess::startDetached(program, arguments) ? 1 : 0;
  }
  return 0;
}
