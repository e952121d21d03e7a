// What the studio remembers between runs: the folders of its file dialogs, in the settings file.
#include "studio/projects/remembered.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstring>

#include "platform/profile.h"

#define FOLDERS_SECTION "Folders"
enum { FOLDER_TEXT_MAX = 4096 };

// Reads XDG_CONFIG_HOME and falls back to ~/.config when it is unset or empty. The folder is made
// on every call, so a later profile write always has a folder to write into.
QString studio_settings_file(void) {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  const QString folder = base + "/Kelvane Software";
  QDir().mkpath(folder);
  return folder + "/crafton.ini";
}

// A location that is empty or not an existing folder gives the home folder instead.
static QString user_folder(QStandardPaths::StandardLocation which) {
  const QString folder = QStandardPaths::writableLocation(which);
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

QString user_pictures_folder(void) { return user_folder(QStandardPaths::PicturesLocation); }
QString user_music_folder(void) { return user_folder(QStandardPaths::MusicLocation); }

// A missing key or a folder that no longer exists falls through to the default for that key: the
// Music key gives the music folder, the Pictures key the pictures folder, and any other key the
// home folder.
QString remembered_folder(const char *key) {
  char value[FOLDER_TEXT_MAX];
  const QByteArray file = QFile::encodeName(studio_settings_file());
  profile_get_string(file.constData(), FOLDERS_SECTION, key, "", value, (int)sizeof value);
  const QString folder = QString::fromUtf8(value);
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  if (std::strcmp(key, FOLDER_MUSIC) == 0) return user_music_folder();
  return std::strcmp(key, FOLDER_PICTURES) == 0 ? user_pictures_folder() : QDir::homePath();
}

void remember_folder(const char *key, const QString &folder) {
  // A settings value holds one line, so a folder with a line break is not stored, and neither is
  // an empty one.
  if (folder.isEmpty() || folder.contains('\n') || folder.contains('\r')) return;
  const QByteArray file = QFile::encodeName(studio_settings_file());
  profile_write_string(file.constData(), FOLDERS_SECTION, key, folder.toUtf8().constData());
}
