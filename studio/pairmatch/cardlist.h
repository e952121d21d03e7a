// The card list of page 5: one 128 x 128 thumbnail per slot in use, in icon mode, each item carrying its
// slot number; a right click offers "Delete" and the Delete key does the same for the selected card.
#pragma once

#include <QListWidget>

class CardList : public QListWidget {
  Q_OBJECT
 public:
  enum { SLOT_ROLE = Qt::UserRole };   // item data: the slot number
  explicit CardList(QWidget *parent);
  void rebuild();              // one item per slot in use, in slot order
  void append(int slot);       // the item of a newly added slot, scrolled into view
  void removeSlot(int slot);   // its item goes, the others close up
  int selectedSlot() const;    // -1 when nothing is selected
  int slotAt(int row) const;

 signals:
  void deleteRequested(int slot);

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
};
