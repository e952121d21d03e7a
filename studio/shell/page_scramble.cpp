// Page 7, ORVKSPAGESCRAMBLE: the Tile Shuffle tile left blank.
#include "studio/shell/page_scramble.h"

#include "studio/shell/header.h"
#include "studio/shell/pageflow.h"

PageScramble::PageScramble(HeaderBand *studio) : StudioPageWidget(studio, PAGE_SCRAMBLE) {}

void PageScramble::onCommand(int id) {
  // Clicking the preview to pick the blank tile comes with the Tile Shuffle settings.
  StudioPageWidget::onCommand(id);
}
