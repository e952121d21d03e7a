// Page 5, ORVKSPAGEMEM: the Pair Match card pictures and background music.
#include "studio/shell/page_mem.h"

#include "studio/shell/header.h"
#include "studio/shell/pageflow.h"

PageMem::PageMem(HeaderBand *studio) : StudioPageWidget(studio, PAGE_MEM) {}

void PageMem::onCommand(int id) {
  // Card images (2007) and music (2008) come with the Pair Match images and music settings; until then they do nothing, and Next has no card rules to check yet.
  StudioPageWidget::onCommand(id);
}
