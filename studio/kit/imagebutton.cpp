// KSORVGBUTTON: a button painted from pictures, one per state, with an optional caption below.
#include "studio/kit/imagebutton.h"

#include <QFontMetrics>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

#include "studio/kit/skin.h"

// Draws a button from one picture per state and optional caption text below it, following the
// state table in its header. setPicture for NORMAL also sizes the widget; sheet fills all four
// pictures from one cell of the button sheet. Mouse handlers move between states through setState,
// and a release inside an enabled button, or a press on a disabled one, posts a signal through the
// event queue.
QFont ImageButton::captionFont() {
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

ImageButton::ImageButton(QWidget *parent, const QString &caption, int x, int y, int id)
    : QWidget(parent), caption_text(caption), button_id(id) {
  // A provisional size, replaced once the normal picture is set.
  setGeometry(x, y, 100, 100);
  setMouseTracking(true);
  // Left non-opaque so the parent shows around a picture narrower than the caption.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAccessibleName(caption);
  show();
}

ImageButton *ImageButton::sheet(QWidget *parent, int cell, const QString &caption, int x, int y, int id) {
  auto *button = new ImageButton(parent, caption, x, y, id);
  const QPixmap sheet = studio_bitmap(RES_BUTTON_SHEET);
  const QRect part = sheet_cell(cell);
  // Sheet rows are 34 pixels apart: ordinary cells take hot at +34 and pressed at +68, while cells
  // 11 and 12 reuse normal for hot and take pressed at +34.
  const bool dialog_button = cell == 11 || cell == 12;   // OK and Cancel have two rows only
  button->setPicture(NORMAL, sheet, part);
  button->setPicture(HOT, sheet, part.translated(0, dialog_button ? 0 : 34));
  button->setPicture(PRESSED, sheet, part.translated(0, dialog_button ? 34 : 68));
  // Disabled shows the normal picture; only the caption colour marks it.
  button->setPicture(DISABLED, sheet, part);
  return button;
}

void ImageButton::setPicture(int state, const QPixmap &bitmap, const QRect &part) {
  Q_ASSERT_X(state >= 0 && state < 4, "ImageButton::setPicture", "states are 0 to 3");
  pictures[state] = {bitmap, part};
  if (state != NORMAL) return;
  // A 32 by 32 picture with a 50-pixel caption and 13-pixel text lines gives 50 by 47.
  int width = part.width(), height = part.height();
  if (!caption_text.isEmpty()) {
    QFontMetrics metrics(captionFont());
    width = qMax(width, metrics.horizontalAdvance(caption_text));
    height += metrics.height() + 2;
  }
  resize(width, height);
}

void ImageButton::enable(bool enabled) { setState(enabled ? NORMAL : DISABLED); }

void ImageButton::setState(int state) {
  // A move that keeps the state causes no repaint.
  if (state == current) return;
  current = state;
  update();
}

bool ImageButton::inside(const QPointF &point) const {
  // Widget coordinates; the right and bottom edges are outside.
  return point.x() >= 0 && point.y() >= 0 && point.x() < width() && point.y() < height();
}

void ImageButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const Picture &picture = pictures[current];
  if (!picture.bitmap.isNull())
    painter.drawPixmap((width() - picture.part.width()) / 2, 0, picture.bitmap, picture.part.x(), picture.part.y(),
                       picture.part.width(), picture.part.height());
  if (!caption_text.isEmpty()) {
    painter.setFont(captionFont());
    painter.setPen(current == DISABLED ? QColor(128, 128, 128) : QColor(0, 0, 0));
    painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, caption_text);
  }
}

void ImageButton::mouseMoveEvent(QMouseEvent *event) {
  if (current == DISABLED) return;
  // Testing the held buttons on each move lets a press dragged out and back in show pressed again.
  if (inside(event->position()))
    setState(event->buttons() & Qt::LeftButton ? PRESSED : HOT);
  else
    setState(NORMAL);
}

void ImageButton::leaveEvent(QEvent *) {
  if (current != DISABLED) setState(NORMAL);
}

void ImageButton::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  // A disabled button answers only with disabledClick, queued like command.
  if (current == DISABLED) {
    QMetaObject::invokeMethod(this, [this] { emit disabledClick(button_id); }, Qt::QueuedConnection);
    return;
  }
  if (inside(event->position())) setState(PRESSED);
}

void ImageButton::mouseReleaseEvent(QMouseEvent *event) {
  // A release outside leaves the state set by the last move.
  if (event->button() != Qt::LeftButton || current == DISABLED || !inside(event->position())) return;
  setState(NORMAL);
  // The state returns to normal before the queued command reaches its handler.
  QMetaObject::invokeMethod(this, [this] { emit command(button_id); }, Qt::QueuedConnection);
}
