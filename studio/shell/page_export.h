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
