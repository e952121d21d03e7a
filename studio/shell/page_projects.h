// Page 1, ORVKSPAGEPP: the saved projects to open.
#pragma once

#include "studio/shell/page.h"

class PageProjects : public StudioPageWidget {
  Q_OBJECT
 public:
  explicit PageProjects(HeaderBand *studio);

 protected:
  void onCommand(int id) override;
};
