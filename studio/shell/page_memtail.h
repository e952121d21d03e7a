// Page 6, ORVKSPAGEMEMTAIL: the picture on the back of the Pair Match cards.
#pragma once

#include "studio/shell/page.h"

class PageMemTail : public StudioPageWidget {
  Q_OBJECT
 public:
  explicit PageMemTail(HeaderBand *studio);
  // Makes the picture the card back (an empty path removes it), saying why when it cannot be read.
  bool setCardBack(const QString &path);
  bool wouldTake(const QString &path) override;
  bool take(const QString &path) override;

 protected:
  void onCommand(int id) override;
  void paintEvent(QPaintEvent *event) override;
};
