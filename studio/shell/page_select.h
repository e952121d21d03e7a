// Page 0, ORVKSPAGESELECT: the home page, where a game kind or the saved projects are chosen.
#pragma once

#include <QPixmap>

#include "studio/shell/page.h"

class PageSelect : public StudioPageWidget {
  Q_OBJECT
 public:
  explicit PageSelect(HeaderBand *studio);

 protected:
  void onCommand(int id) override;
  void paintEvent(QPaintEvent *) override;

 private:
  QPixmap background;
};
