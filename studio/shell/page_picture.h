// Page 2, ORVKSPAGEMAIN: the puzzle picture, the game settings and the background music.
#pragma once

#include "studio/shell/page.h"

class PagePicture : public StudioPageWidget {
  Q_OBJECT
 public:
  explicit PagePicture(HeaderBand *studio);
  bool wouldTake(const QString &path) override;
  bool take(const QString &path) override;

 protected:
  void onCommand(int id) override;
  void onShow() override;
  void paintEvent(QPaintEvent *event) override;

 private:
  void setPicture(const QString &path);
};
