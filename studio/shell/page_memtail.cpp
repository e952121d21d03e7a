// Page 6, ORVKSPAGEMEMTAIL: the picture on the back of the Pair Match cards.
#include "studio/shell/page_memtail.h"

#include <QApplication>
#include <QPainter>

#include "studio/kit/mediachoice.h"
#include "studio/kit/msgbox.h"
#include "studio/kit/skin.h"
#include "studio/pairmatch/cards.h"
#include "studio/projects/project.h"
#include "studio/shell/header.h"
#include "studio/shell/pageflow.h"
#include "studio/shell/picturesize.h"

// The content area and the 256 x 256 square the card back is fitted into, centred in it.
static const QRect content_area(10, 19, 630, 372);
// The square is centred in the content area: x = 10 + (630 - 256) / 2 = 197 and y = 19 + (372 -
// 256) / 2 = 77.
static const QRect card_back_square(197, 77, 256, 256);

PageMemTail::PageMemTail(HeaderBand *studio) : StudioPageWidget(studio, PAGE_MEMTAIL) {}

bool PageMemTail::setCardBack(const QString &path) {
  const QByteArray name = path.toUtf8();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int ok = cards_set_back(name.constData());
  QApplication::restoreOverrideCursor();
  update();
  // A failure always reports the unreadable refusal, whatever the cause, and an empty path that
  // fails shows no box.
  if (!ok && !path.isEmpty())
    studio_message_box(window(), QString::fromStdString(cards_refusal_text(CARD_UNREADABLE, name.constData())),
                       QString(), MB_OK | MB_ICONEXCLAMATION);
  // The small-picture note is checked only after the card back was set from a real path.
  if (ok && !path.isEmpty()) note_small_picture(window(), path, PROJECT_THUMB_SIZE, PROJECT_THUMB_SIZE);
  return ok != 0;
}

bool PageMemTail::wouldTake(const QString &path) { return file_kind(path.toUtf8().constData()) == 1; }

// The kind check comes first, so a file that is not a picture never reaches cards_set_back.
bool PageMemTail::take(const QString &path) { return wouldTake(path) && setCardBack(path); }

void PageMemTail::onCommand(int id) {
  if (id != CMD_INSERT_PICTURE) {
    StudioPageWidget::onCommand(id);
    return;
  }
  QString chosen = QString::fromUtf8(project.card_back);
  // The dialog starts from the current card back and writes the choice back into `chosen`.
  if (media_choice_dialog(window(), MEDIA_PICTURE, chosen, "Back of Card Image")) setCardBack(chosen);
}

void PageMemTail::paintEvent(QPaintEvent *event) {
  StudioPageWidget::paintEvent(event);
  QPainter painter(this);
  painter.setPen(Qt::black);
  const QImage back = image_from_view(project.card_back_thumbnail);
  if (!back.isNull()) {
    // The thumbnail is centred in the content area. For example, a 200 x 150 picture lands at x =
    // 10 + (630 - 200) / 2 = 225 and y = 19 + (372 - 150) / 2 = 130.
    const QPoint at(content_area.x() + (content_area.width() - back.width()) / 2,
                    content_area.y() + (content_area.height() - back.height()) / 2);
    painter.drawImage(at, back);
    painter.drawRect(QRect(at - QPoint(1, 1), back.size() + QSize(1, 1)));   // one pixel outside the picture
  }
  // The square is drawn even without a thumbnail. Shrinking it by one makes the outline cover
  // exactly 256 pixels, from 197 to 452.
  painter.drawRect(card_back_square.adjusted(0, 0, -1, -1));
}
