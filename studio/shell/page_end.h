// Page 8, ORVKSPAGEEND: edit the game again or start a new one.
#pragma once

#include "studio/shell/page.h"

class AnimButton;

class PageEnd : public StudioPageWidget {
  Q_OBJECT
 public:
  explicit PageEnd(HeaderBand *studio);
  AnimButton *editButton() const { return edit; }
  AnimButton *newButton() const { return make_new; }
  void newPuzzle();

 protected:
  void onCommand(int id) override;

 private:
  AnimButton *edit, *make_new;
};
