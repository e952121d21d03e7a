// Open dialogs for pictures and music: the studio's filters, and the last folder of each kind remembered
// across runs.
#include "studio/kit/opendialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "studio/projects/remembered.h"

// Null until open_dialog_set_hook sets it; while set, media_open_dialog asks it instead of showing
// a QFileDialog.
static open_dialog_hook dialog_hook;
// The settings key of each kind's folder.
static const char *folder_key(int kind) { return kind == MEDIA_MUSIC ? FOLDER_MUSIC : FOLDER_PICTURES; }

void open_dialog_set_hook(open_dialog_hook hook) { dialog_hook = hook; }

// Only kinds 1 and 2 have a remembered folder; any other kind gives an empty string.
QString open_dialog_last_folder(int kind) {
  return kind == MEDIA_PICTURE || kind == MEDIA_MUSIC ? remembered_folder(folder_key(kind)) : QString();
}

QStringList open_dialog_filters(int kind) {
  // Every kind but music gets the picture filters. Each entry is a shown name followed by its
  // patterns; QFileDialog reads the patterns from the final parenthesised group.
  if (kind == MEDIA_MUSIC)
    return {"All music files (all types) (*.MID *.RMI *.MIDI *.WAV)", "MIDI (*.MID;*.RMI;*.MIDI) (*.MID *.RMI *.MIDI)",
            "WAV (*.WAV) (*.WAV)", "All files (*.*) (*)"};
  return {"Image files (all types) (*.JPG *.JPEG *.JPE *.JFIF *.BMP *.PNG *.WEBP *.HEIC *.HEIF)", "BMP (*.BMP) (*.BMP)",
          "JPG (*.JPG;*.JPEG;*.JPE;*.JFIF) (*.JPG *.JPEG *.JPE *.JFIF)", "PNG (*.PNG) (*.PNG)", "WebP (*.WEBP) (*.WEBP)",
          "HEIC (*.HEIC;*.HEIF) (*.HEIC *.HEIF)", "All files (*.*) (*)"};
}

bool media_open_dialog(QWidget *owner, int kind, QString &path) {
  Q_ASSERT_X(kind == MEDIA_PICTURE || kind == MEDIA_MUSIC, "media_open_dialog", "kind is 1 (picture) or 2 (music)");
  QString chosen;
  bool taken;
  // A hook's answer passes the same checks below and is remembered like a chosen file.
  if (dialog_hook) {
    taken = dialog_hook(kind, chosen);
  } else {
    QFileDialog dialog(owner, "Open", open_dialog_last_folder(kind));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(open_dialog_filters(kind));
    dialog.selectNameFilter(open_dialog_filters(kind).first());
    // Without QDir::CaseSensitive in its filter the patterns also find "photo.jpg".
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    // Taken only when accepted with at least one file selected.
    taken = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (taken) chosen = dialog.selectedFiles().first();
  }
  // An empty answer, or one that is not an existing regular file such as a folder, returns false
  // with path and the remembered folder unchanged.
  if (!taken || chosen.isEmpty() || !QFileInfo(chosen).isFile()) return false;
  // path is made absolute, and its folder becomes the start of the next dialog of this kind.
  path = QFileInfo(chosen).absoluteFilePath();
  remember_folder(folder_key(kind), QFileInfo(path).absolutePath());
  return true;
}

bool picture_open_dialog(QWidget *owner, QString &path) { return media_open_dialog(owner, MEDIA_PICTURE, path); }
bool music_open_dialog(QWidget *owner, QString &path) { return media_open_dialog(owner, MEDIA_MUSIC, path); }
