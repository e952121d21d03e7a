// Dialog 148 "Preview": the completion window's likeness, its message scrolling when it is too tall.
#include "studio/completion/previewdialog.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

#include "platform/clock.h"
#include "shared/completion_text.h"
#include "studio/projects/codec.h"
#include "studio/projects/picture.h"
#include "studio/projects/project.h"

// This colour is drawn one pixel right of and below the white text, as its shadow.
static const QColor text_shadow(0, 100, 100);
// The same flags are used to measure the height and for both drawText calls, so the measured
// height matches the drawn text.
static const int text_flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

QFont preview_message_font() {
  // The font-family lookup ignores case.
  const bool arial = QFontDatabase::families().contains("Arial", Qt::CaseInsensitive);
  QFont font(arial ? "Arial" : "DejaVu Sans");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(17);
  font.setWeight(QFont::DemiBold);   // weight 600; DejaVu Sans has only its Bold there
  return font;
}

CompletionPreviewDialog::CompletionPreviewDialog(QWidget *owner, const img_view *picture, const QString &text)
    : StudioDialog(owner), message(text), font(preview_message_font()) {
  setWindowTitle("Preview");
  setObjectName("dialog148");
  // The QImage wraps the canvas's bytes without copying them, in blue-green-red order with its
  // stride.
  canvas = QImage(picture->pixels, picture->w, picture->h, picture->stride, QImage::Format_BGR888);
  setFixedSize(canvas.size());
  // With the box at (100, 75), the text area spans x 130 to 469 and y 105 to 324, which is 340 x
  // 220 pixels.
  text_area = QRect(QPoint(PREVIEW_BOX_X + PREVIEW_TEXT_MARGIN, PREVIEW_BOX_Y + PREVIEW_TEXT_MARGIN),
                    QPoint(PREVIEW_BOX_X + PREVIEW_BOX_W - PREVIEW_TEXT_MARGIN - 1,
                           PREVIEW_BOX_Y + PREVIEW_BOX_H - PREVIEW_TEXT_BOTTOM_MARGIN - 1));
  const QFontMetrics metrics(font);
  // The measuring rectangle is effectively unbounded in height, so only word wrapping at the
  // area's width decides the height; an empty message measures 0 and never scrolls.
  message_h = message.isEmpty() ? 0 : metrics.boundingRect(QRect(0, 0, text_area.width(), 1 << 20), text_flags, message).height();
  preview_scroll_start(&scroll, text_area.height(), message_h, platform_ticks_ms());
  connect(&timer, &QTimer::timeout, this, &CompletionPreviewDialog::tick);
  timer.start(PREVIEW_TICK_MS);
}

void CompletionPreviewDialog::tick() {
  // Only the text area is repainted, and only when the message moved.
  if (preview_scroll_tick(&scroll, platform_ticks_ms())) update(text_area);
}

void CompletionPreviewDialog::onButton(int id) {
  if (id == 2) {
    // The timer is stopped before the dialog ends, so no further ticks arrive.
    timer.stop();
    done(0);
  }
}

void CompletionPreviewDialog::mousePressEvent(QMouseEvent *event) {
  // A left or right click closes the dialog in the same way as button 2; other buttons are
  // ignored.
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) onButton(2);
}

void CompletionPreviewDialog::draw(QPainter &painter) {
  painter.drawImage(0, 0, canvas);
  if (message.isEmpty()) return;
  // Clipping cuts off scrolled text at the area's edges, so it never covers the box's border or
  // the canvas.
  painter.setClipRect(text_area);
  painter.setFont(font);
  const QRect place(text_area.left(), messageTop(), text_area.width(), message_h);
  painter.setPen(text_shadow);
  painter.drawText(place.translated(1, 1), text_flags, message);
  painter.setPen(Qt::white);
  painter.drawText(place, text_flags, message);
}

void CompletionPreviewDialog::paintEvent(QPaintEvent *) {
  // Drawn into an image first, so the text never flickers over the canvas.
  const QImage frame = render();
  QPainter(this).drawImage(0, 0, frame);
}

QImage CompletionPreviewDialog::render() {
  // The frame's pixels start undefined, but draw() first paints the whole canvas over them.
  QImage frame(canvas.size(), QImage::Format_RGB32);
  QPainter painter(&frame);
  draw(painter);
  return frame;
}

bool show_completion_preview(QWidget *owner) {
  // Without a picture name there is nothing to preview.
  if (!project.picture[0]) return false;
  // The picture as the project holds it; read from the work folder when it is not in memory.
  img_view *loaded = nullptr;
  const img_view *picture = project.picture_bitmap;
  if (!picture) {
    char path[4096];
    project_work_path(project.picture, path, (int)sizeof path);
    picture = loaded = pic_load_file(path);
    if (!picture) return false;
  }
  const char *text = project_completion_text();
  QByteArray message(completion_message_size(text), 0);
  completion_message(project_show_time(), 0, text, 1, message.data(), message.size());
  // The message box is drawn only when the built message's first byte is non-zero.
  img_view *canvas = preview_canvas(picture, message[0] != 0);
  // The canvas is an independent resampled image, so the file-loaded picture can be freed as soon
  // as the canvas exists.
  pic_free(loaded);
  if (!canvas) return false;
  {
    CompletionPreviewDialog dialog(owner, canvas, QString::fromUtf8(message.constData()));
    dialog.exec();
  }
  pic_free(canvas);
  return true;
}
