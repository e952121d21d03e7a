// The card list of page 5: thumbnails of the slots in use, "Delete" by right click or the Delete key.
#include "studio/pairmatch/cardlist.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "studio/kit/skin.h"
#include "studio/pairmatch/cards.h"

static const int CARD_SIDE = 128;

CardList::CardList(QWidget *parent) : QListWidget(parent) {
  setObjectName("cardList");
  setViewMode(QListView::IconMode);
  setIconSize(QSize(CARD_SIDE, CARD_SIDE));
  setGridSize(QSize(CARD_SIDE + 20, CARD_SIDE + 16));   // four cards a row beside the scroll bar
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFrameShape(QFrame::Box);
  setUniformItemSizes(true);
  // The selected card sits on the studio's highlight yellow; the cards themselves stay as they are.
  setStyleSheet(
      "QListWidget#cardList { background: white; border: 1px solid rgb(100, 100, 100); }"
      "QListWidget#cardList::item { border: none; padding: 4px; margin: 0px; }"
      "QListWidget#cardList::item:selected { background: rgb(242, 202, 15); }");
}

void CardList::rebuild() {
  clear();
  for (int slot = 0; slot < CARDS_MAX; slot++)
    if (cards_thumbnail(slot)) append(slot);
  if (count() > 0) scrollToItem(item(0));
}

void CardList::append(int slot) {
  const QPixmap picture = QPixmap::fromImage(image_from_view(cards_thumbnail(slot)));
  if (picture.isNull()) return;
  QIcon icon;
  icon.addPixmap(picture, QIcon::Normal);
  icon.addPixmap(picture, QIcon::Selected);   // the selection shows as the item's frame, the card stays clear
  auto *card = new QListWidgetItem(icon, QString(), this);
  card->setData(SLOT_ROLE, slot);
  card->setSizeHint(QSize(CARD_SIDE + 8, CARD_SIDE + 8));
  scrollToItem(card);
}

void CardList::removeSlot(int slot) {
  for (int row = 0; row < count(); row++)
    if (slotAt(row) == slot) {
      delete takeItem(row);
      break;
    }
  doItemsLayout();
}

int CardList::slotAt(int row) const {
  const QListWidgetItem *card = item(row);
  return card ? card->data(SLOT_ROLE).toInt() : -1;
}

int CardList::selectedSlot() const {
  const QList<QListWidgetItem *> chosen = selectedItems();
  return chosen.isEmpty() ? -1 : chosen.first()->data(SLOT_ROLE).toInt();
}

void CardList::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Delete && selectedSlot() >= 0) {
    emit deleteRequested(selectedSlot());
    return;
  }
  QListWidget::keyPressEvent(event);
}

void CardList::contextMenuEvent(QContextMenuEvent *event) {
  QListWidgetItem *card = itemAt(event->pos());
  if (!card) return;
  setCurrentItem(card);
  QMenu menu(this);
  QAction *remove = menu.addAction("Delete");
  if (menu.exec(event->globalPos()) == remove) emit deleteRequested(card->data(SLOT_ROLE).toInt());
}
