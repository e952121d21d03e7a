// The notice shown for a game kind whose plug-in is not in the studio folder.
#pragma once

#include "studio/kit/dialog.h"

class NotInstalledDialog : public StudioDialog {
  Q_OBJECT
 public:
  explicit NotInstalledDialog(QWidget *owner);

 protected:
  void onButton(int id) override;
};

void not_installed_dialog(QWidget *owner);
// Tests: counts the notices instead of showing them (null restores).
void not_installed_set_hook(void (*hook)(void));
