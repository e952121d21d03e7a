// Page 7, ORVKSPAGESCRAMBLE: the Tile Shuffle tile left blank.
#pragma once

#include "studio/shell/page.h"

class PageScramble : public StudioPageWidget {
  Q_OBJECT
 public:
  explicit PageScramble(HeaderBand *studio);

 protected:
  void onCommand(int id) override;
};
