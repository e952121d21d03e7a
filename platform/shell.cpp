// Handing documents, addresses and the display settings to the desktop.
#include "platform/shell.h"

#include <QDesktopServices>     // the desktop's default program for a URL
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
  return QDesktopServices::openUrl(url) ? 1 : 0;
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
