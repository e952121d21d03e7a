// The About box: the credits picture with three links that open their addresses.
#include "studio/shell/about.h"

#include <QMouseEvent>
#include <QPainter>

#include "studio/kit/imagebutton.h"
#include "studio/kit/skin.h"

// Only the product's line is a link, to its own help: no web page exists for the maker or the partner.
static const struct {
  QRect area;   // on the picture, right and bottom edges included
  const char *page;
} about_links[] = {
    {QRect(QPoint(95, 155), QPoint(226, 170)), HELP_CONTENTS},
};

AboutDialog::AboutDialog(QWidget *owner) : StudioDialog(owner), picture(studio_bitmap(RES_ABOUT)) {
  setWindowTitle("About Orv Fotoplay");
  const QPixmap hand_picture = studio_bitmap(RES_HAND_CURSOR);
  hand = hand_picture.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(hand_picture, 0, 0);
  setFixedSize(picture.isNull() ? QSize(320, 240) : picture.size());
  setMouseTracking(true);
  ImageButton *ok = dialogButton(11, 1);
  ok->move((width() - ok->width()) / 2, height() - 5 - ok->height());
}

const char *AboutDialog::linkAt(const QPoint &point) {
  for (const auto &link : about_links)
    if (link.area.contains(point)) return link.page;
  return nullptr;
}

void AboutDialog::onButton(int) { done(1); }

void AboutDialog::paintEvent(QPaintEvent *event) {
  StudioDialog::paintEvent(event);
  QPainter(this).drawPixmap(0, 0, picture);
}

void AboutDialog::mouseMoveEvent(QMouseEvent *event) {
  if (linkAt(event->position().toPoint()))
    setCursor(hand);
  else
    unsetCursor();
}

void AboutDialog::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  if (const char *page = linkAt(event->position().toPoint())) open_help(this, page);
}

void about_box(QWidget *owner) {
  AboutDialog dialog(owner);
  dialog.exec();
}
