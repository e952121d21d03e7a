// What the studio remembers between runs in its settings file: the folders its file dialogs last used.
//
//   QFileDialog dialog(owner, "Open", remembered_folder(FOLDER_PICTURES));
//   ... on acceptance:  remember_folder(FOLDER_PICTURES, QFileInfo(path).absolutePath());
#pragma once

#include <QString>

// Keys of the [Folders] section; each dialog kind remembers its own.
#define FOLDER_PICTURES "Pictures"
#define FOLDER_MUSIC "Music"
#define FOLDER_EXPORT "Export"

// "$XDG_CONFIG_HOME/Kelvane Software/crafton.ini" (or ~/.config/...); the folder is made when missing.
QString studio_settings_file(void);
// The user's Pictures or Music folder (XDG user-dirs), the home folder when it does not exist.
QString user_pictures_folder(void);
QString user_music_folder(void);
// The folder last remembered under key while it still exists; else the Pictures folder (pictures), the
// Music folder (music) or the home folder (exports).
QString remembered_folder(const char *key);
void remember_folder(const char *key, const QString &folder);
