// Page 5, ORVKSPAGEMEM: the Pair Match card pictures and background music.
#pragma once

#include "studio/shell/page.h"

class PageMem : public StudioPageWidget {
  Q_OBJECT
 public:
  explicit PageMem(HeaderBand *studio);

 protected:
  void onCommand(int id) override;
};
