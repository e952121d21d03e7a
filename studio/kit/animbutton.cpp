// KSORVABUTTON: a picture that runs through its frames while the pointer is over it, caption to the right.
#include "studio/kit/animbutton.h"

#include <QFontMetrics>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

#include "studio/kit/skin.h"

// Shows a picture strip beside a caption and steps through the strip's frames while the pointer is
// over the widget. The constructor sizes the widget to one frame plus the caption; enter, leave
// and move events feed setHover, which starts and stops a timer that advances the frame. A left
// release inside posts command(id) through the event queue.
QFont AnimButton::captionFont() {
  QFont font("DejaVu Sans");
  font.setPixelSize(17);   // a cell height of 23 pixels
  font.setStyleHint(QFont::SansSerif);
  return font;
}

AnimButton::AnimButton(QWidget *parent, int strip_resource, const QString &caption, int x, int y, int frame_width,
                       int frame_height, int id, QColor normal, QColor highlighted, QColor disabled)
    : QWidget(parent), caption_text(caption), strip(studio_bitmap(strip_resource)), frame_width(frame_width),
      frame_height(frame_height), colours{normal, highlighted, disabled}, button_id(id) {
  // A 120-pixel strip of 40-pixel frames gives 3 frames; with no strip or a frame_height of 0 the
  // count stays 1, so the modulo in the timer never divides by zero.
  if (!strip.isNull() && frame_height > 0) frame_count = qMax(1, strip.height() / frame_height);
  const int caption_width = QFontMetrics(captionFont()).horizontalAdvance(caption);
  // For example, a 40-pixel frame and a 60-pixel caption give a width of 40 + 60 + 23 = 123.
  setGeometry(x, y, frame_width + caption_width + CAPTION_GAP, frame_height);
  setMouseTracking(true);
  setAccessibleName(caption);
  timer.setInterval(FRAME_MS);
  connect(&timer, &QTimer::timeout, this, [this] {
    current_frame = (current_frame + 1) % frame_count;
    // The constructor's parameter hides the member here, hence this->; only the picture area is
    // repainted, not the caption.
    update(0, 0, this->frame_width, this->frame_height);
  });
  show();
}

void AnimButton::setHover(bool on) {
  // Returning early keeps a running timer from being restarted by repeated move events.
  if (on == hover) return;
  hover = on;
  if (on)
    timer.start();
  else
    timer.stop();   // the frame shown now stays until the next hover
  update();
}

void AnimButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), page_background);
  if (!strip.isNull())
    painter.drawPixmap(0, 0, strip, 0, current_frame * frame_height, frame_width, frame_height);
  painter.setFont(captionFont());
  painter.setPen(!enabled_flag ? colours[2] : hover ? colours[1] : colours[0]);
  painter.drawText(QRect(frame_width + CAPTION_GAP, 0, width() - frame_width - CAPTION_GAP, height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_text);
}

void AnimButton::mouseMoveEvent(QMouseEvent *event) { setHover(rect().contains(event->position().toPoint())); }
void AnimButton::enterEvent(QEnterEvent *) { setHover(true); }
void AnimButton::leaveEvent(QEvent *) { setHover(false); }

void AnimButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  // Hover is cleared first so the animation stops; the queued signal runs its handler after this
  // event has returned.
  setHover(false);
  QMetaObject::invokeMethod(this, [this] { emit command(button_id); }, Qt::QueuedConnection);
}
