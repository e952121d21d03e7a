// Page 3, ORVKSPAGEFINAL: the completion window's picture, music and preview.
#pragma once

#include "studio/shell/page.h"

class PageFinal : public StudioPageWidget {
  Q_OBJECT
 public:
  explicit PageFinal(HeaderBand *studio);

 protected:
  void onCommand(int id) override;
};
