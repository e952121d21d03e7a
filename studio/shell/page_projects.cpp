// Page 1, ORVKSPAGEPP: the saved projects as tiles, to open, rename, delete, play, e-mail or export.
#include "studio/email/email.h"
#include "studio/shell/page_projects.h"

#include "studio/distribution/commands.h"
#include "studio/projlist/projectlist.h"
#include "studio/shell/header.h"
#include "studio/shell/pageflow.h"

// The list fills the page's content area.
static const QRect list_area(10, 19, 630, 372);

PageProjects::PageProjects(HeaderBand *studio) : StudioPageWidget(studio, PAGE_PROJECTS) {
  projects = new ProjectList(this);
  projects->setGeometry(list_area);
  ProjectList::Studio host;
  host.kind_installed = [studio](int kind) { return studio->kindInstalled(kind); };
  host.open = [studio](const char *folder) { studio->openProjectForEditing(folder); };
  host.play = [](QWidget *owner) { test_play_command(owner); };
  host.export_game = [](QWidget *owner) { export_command(owner); };
  host.email = [](QWidget *owner) { email_command(owner); };
  projects->setStudio(host);
  // Back clears the open project and goes home (the page flow).
}

void PageProjects::onShow() { projects->reload(); }
