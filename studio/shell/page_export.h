// Page 4, ORVKSPAGEEXPORT: play, e-mail, save and export the game.
#pragma once

#include "studio/shell/page.h"

class PageExport : public StudioPageWidget {
  Q_OBJECT
 public:
  explicit PageExport(HeaderBand *studio);

 protected:
  void onCommand(int id) override;
  // The finish page shows the game's picture as the player will meet it (grid or tiles, blank tile).
  void onShow() override;
  void paintEvent(QPaintEvent *event) override;
};

// The Save command: the name prompt, the replace question, and a box with the reason when the save
// fails. True when the project was written.
bool studio_save_project(QWidget *owner);
// Before the open project is left (the window closes): when it changed since it was last opened or
// saved, asks "Save changes to ... before closing?" with Save, Don't Save and Cancel. True when it may
// be left.
bool studio_may_close_project(QWidget *owner);
