// Open dialogs for pictures and music: the studio's filters, and the last folder of each kind remembered
// across runs in the studio's settings file.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

enum MediaKind { MEDIA_PICTURE = 1, MEDIA_MUSIC = 2 };

QStringList open_dialog_filters(int kind);
// true with path set when the user chose an existing file.
bool picture_open_dialog(QWidget *owner, QString &path);
bool music_open_dialog(QWidget *owner, QString &path);
bool media_open_dialog(QWidget *owner, int kind, QString &path);

// The folder the next dialog of this kind starts in: the one last chosen from while it exists, at first
// the user's Pictures folder (XDG user-dirs; pictures) or Music folder (music), else the home folder.
QString open_dialog_last_folder(int kind);

// Tests: answers instead of the dialog (true with a path); the last folder is still remembered.
typedef bool (*open_dialog_hook)(int kind, QString &path);
void open_dialog_set_hook(open_dialog_hook hook);
