// Page 6, ORVKSPAGEMEMTAIL: the picture on the back of the Pair Match cards.
#include "studio/shell/page_memtail.h"

#include "studio/shell/header.h"
#include "studio/shell/pageflow.h"

PageMemTail::PageMemTail(HeaderBand *studio) : StudioPageWidget(studio, PAGE_MEMTAIL) {}

void PageMemTail::onCommand(int id) {
  // The card back (2007) comes with the Pair Match images; until then it does nothing.
  StudioPageWidget::onCommand(id);
}
