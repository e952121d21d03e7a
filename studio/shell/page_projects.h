// Page 1, ORVKSPAGEPP: the saved projects as tiles, to open, rename, delete, play, e-mail or export.
#pragma once

#include "studio/shell/page.h"

class ProjectList;

class PageProjects : public StudioPageWidget {
  Q_OBJECT
 public:
  explicit PageProjects(HeaderBand *studio);
  ProjectList *list() const { return projects; }

 protected:
  // Shown: the list is read again from the projects folder.
  void onShow() override;

 private:
  ProjectList *projects;
};
