// Page 5, ORVKSPAGEMEM: the Pair Match card pictures and background music.
#pragma once

#include "studio/shell/page.h"

class CardList;

class PageMem : public StudioPageWidget {
  Q_OBJECT
 public:
  explicit PageMem(HeaderBand *studio);
  CardList *cardList() const { return list; }
  // Takes a picture as a card, saying why when it cannot; true when a slot was filled.
  bool addCard(const QString &path);
  // Asks "Delete this image?" and deletes the slot's card on Yes.
  void askDelete(int slot);
  bool wouldTake(const QString &path) override;
  bool take(const QString &path) override;
  // Next: at least two cards that fill the board.
  bool mayGoForward() override;

 protected:
  void onCommand(int id) override;
  void onShow() override;

 private:
  CardList *list;
};
