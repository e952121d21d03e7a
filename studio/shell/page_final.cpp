// Page 3, ORVKSPAGEFINAL: the completion window's picture, music and preview.
#include "studio/shell/page_final.h"

#include "studio/shell/header.h"
#include "studio/shell/pageflow.h"

PageFinal::PageFinal(HeaderBand *studio) : StudioPageWidget(studio, PAGE_FINAL) {}

void PageFinal::onCommand(int id) {
  // Completion image, completion music and the preview (2007, 2008, 2013) come with the completion settings; until then they do nothing.
  StudioPageWidget::onCommand(id);
}
