// The About box: the credits picture with three links that open their addresses.
#include "studio/shell/about.h"

#include <QMouseEvent>
#include <QPainter>

#include "studio/shell/imagebutton.h"
#include "studio/shell/skin.h"

static const struct {
  QRect area;   // on the picture, right and bottom edges included
  const char *address;
} about_links[] = {
    {QRect(QPoint(95, 155), QPoint(226, 170)), STUDIO_BRAND_SITE},
    {QRect(QPoint(70, 171), QPoint(252, 186)), STUDIO_MAKER_SITE},
    {QRect(QPoint(89, 188), QPoint(231, 202)), STUDIO_PARTNER_SITE},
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
    if (link.area.contains(point)) return link.address;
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
  if (const char *address = linkAt(event->position().toPoint())) open_address(this, address);
}

void about_box(QWidget *owner) {
  AboutDialog dialog(owner);
  dialog.exec();
}
