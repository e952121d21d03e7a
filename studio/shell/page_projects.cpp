// Page 1, ORVKSPAGEPP: the saved projects to open.
#include "studio/shell/page_projects.h"

#include "studio/shell/header.h"
#include "studio/shell/pageflow.h"

PageProjects::PageProjects(HeaderBand *studio) : StudioPageWidget(studio, PAGE_PROJECTS) {}

void PageProjects::onCommand(int id) {
  // The project list control and its Open come with the project list; Back clears the project and goes home.
  StudioPageWidget::onCommand(id);
}
