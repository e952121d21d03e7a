// Page 4, ORVKSPAGEEXPORT: play, e-mail, save and export the game.
#include "studio/shell/page_export.h"

#include "studio/shell/header.h"
#include "studio/shell/pageflow.h"

PageExport::PageExport(HeaderBand *studio) : StudioPageWidget(studio, PAGE_EXPORT) {}

void PageExport::onCommand(int id) {
  // Play (2013), e-mail (2021), save (2018) and export (2020) come with test play, e-mail, project saving and export; until then they do nothing.
  StudioPageWidget::onCommand(id);
}
