// Panel 142 of the completion page: the completion text, the timer box and the Pair Match completion picture.
#include "studio/completion/panel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>

#include "studio/projects/picture.h"
#include "studio/projects/project.h"

// Panel-local pixel positions; with these values TIMER_Y is 30 + 120 + 10 = 160 and IMAGE_LABEL_Y
// is 160 + 32 = 192.
enum {
  PANEL_X = 10, PANEL_Y = 19, PANEL_W = 630, PANEL_H = 372,
  EDIT_X = 12, EDIT_Y = 30, EDIT_H = 120,
  TIMER_Y = EDIT_Y + EDIT_H + 10, IMAGE_LABEL_Y = TIMER_Y + 32,
  IMAGE_GAP = 10,   // between the "Completion Image:" label and the picture
};
static const QColor panel_colour(243, 243, 243);

// Every child is parented to the panel, so Qt deletes them with it; resizeEvent later widens the
// edit to the panel's actual width.
CompletionPanel::CompletionPanel(QWidget *page) : QWidget(page) {
  setObjectName("panel142");
  setGeometry(PANEL_X, PANEL_Y, PANEL_W, PANEL_H);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, panel_colour);
  setPalette(colours);
  // Without auto-fill, the Window colour set in the palette would not be painted and the page
  // behind would show through.
  setAutoFillBackground(true);

  auto *caption = new QLabel("Completion Message:", this);
  // The caption sits 22 pixels above the edit, at y 8.
  caption->move(EDIT_X, EDIT_Y - 22);
  edit = new QPlainTextEdit(this);
  edit->setObjectName("edit2010");
  edit->setAccessibleName("Completion Message");
  // The starting width keeps the same margin on both sides: 630 - 2 * 12 = 606.
  edit->setGeometry(EDIT_X, EDIT_Y, PANEL_W - 2 * EDIT_X, EDIT_H);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Tab moves focus to the next control instead of inserting a tab character into the message.
  edit->setTabChangesFocus(true);
  QPalette white = edit->palette();
  white.setColor(QPalette::Base, Qt::white);
  edit->setPalette(white);
  timer = new QCheckBox("Show Timer at Completion", this);
  timer->setObjectName("check102");
  timer->move(EDIT_X, TIMER_Y);
  // The check box and the label are only moved, so adjustSize gives them a width that fits their
  // text.
  timer->adjustSize();
  image_label = new QLabel("Completion Image:", this);
  image_label->setObjectName("static1030");
  image_label->move(EDIT_X, IMAGE_LABEL_Y);
  image_label->adjustSize();
}

// Fills the controls from the open project, then drops the cached picture so the next paint
// reflects the project's current bitmap.
void CompletionPanel::load() {
  edit->setPlainText(QString::fromUtf8(project_completion_text()));
  // Any non-zero show-time value counts as checked.
  timer->setChecked(project_show_time() != 0);
  // paintEvent tests the same project kind, so the label and the picture appear or vanish
  // together.
  image_label->setVisible(game_kind_completion_picture(project.kind));
  pictureChanged();
}

// The cache is keyed by the bitmap's address, and a replaced bitmap may be allocated at the same
// address, so it is cleared here explicitly.
void CompletionPanel::pictureChanged() {
  shown_from = nullptr;
  shown = QImage();
  update();
}

// Writes back what load read; the text goes out as UTF-8, matching the decoding in load.
void CompletionPanel::store() {
  project_set_completion_text(edit->toPlainText().toUtf8().constData());
  project_set_show_time(timer->isChecked());
}

void CompletionPanel::resizeEvent(QResizeEvent *event) {
  // The edit keeps its height and stretches to the panel's width less its margin on both sides.
  edit->resize(width() - 2 * edit->x(), edit->height());
  QWidget::resizeEvent(event);
}

QRect CompletionPanel::imageArea() const {
  // geometry().bottom() is the label's last pixel row, so adding 1 gives the row below it, and the
  // gap is added from there.
  const int top = image_label->geometry().bottom() + 1 + IMAGE_GAP;
  // The area reaches the panel's right and bottom edges, with no margin on those sides.
  return QRect(image_label->x(), top, width() - image_label->x(), height() - top);
}

void CompletionPanel::paintEvent(QPaintEvent *event) {
  QWidget::paintEvent(event);
  if (!game_kind_completion_picture(project.kind)) return;
  QPainter painter(this);
  painter.setPen(Qt::black);
  const QRect area = imageArea();
  const img_view *picture = project.picture_bitmap;
  if (!picture || picture->format != IMG_24BIT) {
    // With no usable bitmap, an empty frame is drawn at half the area's width, centred; for an
    // area 618 wide the frame is 309 wide and starts 154 pixels in.
    const QRect empty(area.x() + (area.width() - area.width() / 2) / 2, area.y(), area.width() / 2, area.height());
    // With a one-pixel pen, drawRect covers one extra column and row, so the rectangle is shrunk
    // to keep the outline inside it.
    painter.drawRect(empty.adjusted(0, 0, -1, -1));
    return;
  }
  int w = picture->w, h = picture->h;
  fit_inside(area.width(), area.height(), &w, &h, 1);
  // Centres the fitted size in the area on both axes.
  const QRect place(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
  // Stretched once per picture (a photo of many megapixels must not be scaled on every paint).
  if (shown_from != picture || shown.size() != place.size()) {
    // This QImage only wraps the bitmap's bytes in blue-green-red order, using the bitmap's
    // stride; scaled() then produces an independent copy that the cache keeps.
    const QImage image(picture->pixels, picture->w, picture->h, picture->stride, QImage::Format_BGR888);
    shown = image.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    shown_from = picture;
  }
  painter.drawImage(place.topLeft(), shown);
  painter.drawRect(place.adjusted(0, 0, -1, -1));
}
