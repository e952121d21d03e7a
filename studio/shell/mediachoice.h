// The media choice dialog: keep, replace or remove the picture or music a project already has.
#pragma once

#include "studio/shell/dialog.h"
#include "studio/shell/opendialog.h"

class QCheckBox;
class QPushButton;

class MediaChoiceDialog : public StudioDialog {
  Q_OBJECT
 public:
  MediaChoiceDialog(QWidget *owner, int kind, const QString &name);
  QString chosenPath() const { return chosen; }
  QCheckBox *useBox() const { return use; }
  QPushButton *browseButton() const { return browse; }

 protected:
  void onButton(int id) override;

 private:
  void runOpenDialog();
  int kind;
  QCheckBox *use;
  QPushButton *browse;
  QString chosen;
};

// buffer: the current file name or empty. true when buffer now holds a new path, or is empty to remove
// the media; false when nothing changes. With an empty buffer the open dialog runs at once.
bool media_choice_dialog(QWidget *owner, int kind, QString &buffer, const QString &name);
