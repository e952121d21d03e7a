// Page 6, ORVKSPAGEMEMTAIL: the picture on the back of the Pair Match cards.
#pragma once

#include "studio/shell/page.h"

class PageMemTail : public StudioPageWidget {
  Q_OBJECT
 public:
  explicit PageMemTail(HeaderBand *studio);

 protected:
  void onCommand(int id) override;
};
