// The media choice dialog: keep, replace or remove the picture or music a project already has.
#pragma once

#include "studio/kit/dialog.h"
#include "studio/kit/opendialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

class MediaChoiceDialog : public StudioDialog {
  Q_OBJECT
 public:
  // current: the file the project has now, named in the dialog ("" names none).
  MediaChoiceDialog(QWidget *owner, int kind, const QString &name, const QString &current = QString());
  QString chosenPath() const { return chosen; }
  QString currentText() const;
  QCheckBox *useBox() const { return use; }
  QPushButton *browseButton() const { return browse; }

 protected:
  void onButton(int id) override;

 private:
  void runOpenDialog();
  int kind;
  QCheckBox *use;
  QPushButton *browse;
  QLabel *current_label = nullptr;
  QString chosen;
};

// buffer: the current file name or empty. true when buffer now holds a new path, or is empty to remove
// the media; false when nothing changes. With an empty buffer the open dialog runs at once. current, when
// given, is the name the dialog shows for the file the project has.
bool media_choice_dialog(QWidget *owner, int kind, QString &buffer, const QString &name,
                         const QString &current = QString());
#define MEDIA_CURRENT_TEXT "Now: %1"
