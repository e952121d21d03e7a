// Page 0, ORVKSPAGESELECT: the home page, where a game kind or the saved projects are chosen.
#pragma once

#include <QPixmap>

#include "studio/shell/page.h"

class PageSelect : public StudioPageWidget {
  Q_OBJECT
 public:
  explicit PageSelect(HeaderBand *studio);
  // A picture offered here (named at start, opened from the file manager, dropped) starts a new Jigsaw
  // Puzzle with it.
  bool wouldTake(const QString &path) override;
  bool take(const QString &path) override;

 protected:
  void onCommand(int id) override;
  void paintEvent(QPaintEvent *) override;

 private:
  QPixmap background;
};
