// Page 3, ORVKSPAGEFINAL: the completion window's text, timer, picture (Pair Match), music and preview.
#pragma once

#include "studio/shell/page.h"

class CompletionPanel;

class PageFinal : public StudioPageWidget {
  Q_OBJECT
 public:
  explicit PageFinal(HeaderBand *studio);
  bool wouldTake(const QString &path) override;
  bool take(const QString &path) override;
  CompletionPanel *panel() const { return settings; }

 protected:
  void onCommand(int id) override;
  void onShow() override;
  void hideEvent(QHideEvent *event) override;

 private:
  bool setPicture(const QString &path);
  CompletionPanel *settings;
};
