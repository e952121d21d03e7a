// Page 7, ORVKSPAGESCRAMBLE: the Tile Shuffle tile left blank, picked by clicking the preview.
#pragma once

#include "studio/shell/page.h"

class PageScramble : public StudioPageWidget {
  Q_OBJECT
 public:
  explicit PageScramble(HeaderBand *studio);

 protected:
  void onShow() override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
};
