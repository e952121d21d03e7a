// KSORVCRAFTON's frame: a top-level window without the system's frame, shaped by the skin's magenta
// corners, with a painted caption, its icon, a drag strip and minimise and close buttons.
#include "studio/kit/frame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "studio/kit/imagebutton.h"
#include "studio/kit/skin.h"

// A frameless fixed-size top-level window that draws its own caption bar from pieces of the skin
// bitmap and cuts its outline with a mask computed from the same skin on each resize. Two
// ImageButtons built from skin rectangles minimise or close it through one shared handler. A left
// press in the top strip moves the window, through the window system when it accepts a system move
// and otherwise by following the pointer.
SkinFrame::SkinFrame(const QString &caption, const QRect &geometry, const QIcon &icon)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint),
      skin(studio_bitmap(RES_FRAME_SKIN).toImage()), icon(icon) {
  setWindowTitle(caption);
  setWindowIcon(icon);
  // Qt does not clear the background before paintEvent.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setGeometry(geometry);
  setFixedSize(geometry.size());
  using namespace skin_piece;
  const QPixmap skin_picture = studio_bitmap(RES_FRAME_SKIN);
  // With their 16-pixel size both buttons sit 7 pixels from the top: minimise from width-43 to
  // width-27, close from width-25 to width-9.
  minimise = new ImageButton(this, QString(), width() - 43, 7, ID_MINIMISE);
  minimise->setAccessibleName("Minimise");
  close_button = new ImageButton(this, QString(), width() - 25, 7, ID_CLOSE);
  close_button->setAccessibleName("Close");
  // No pressed or disabled pictures of their own: pressed looks highlighted, disabled looks normal.
  const QRect pictures[2][2] = {{minimise_normal, minimise_hot}, {close_normal, close_hot}};
  ImageButton *buttons[2] = {minimise, close_button};
  for (int i = 0; i < 2; i++) {
    buttons[i]->setPicture(ImageButton::NORMAL, skin_picture, pictures[i][0]);
    buttons[i]->setPicture(ImageButton::HOT, skin_picture, pictures[i][1]);
    buttons[i]->setPicture(ImageButton::PRESSED, skin_picture, pictures[i][1]);
    buttons[i]->setPicture(ImageButton::DISABLED, skin_picture, pictures[i][0]);
    // After the normal picture, because setPicture with NORMAL resizes the button to its picture.
    buttons[i]->resize(16, 16);
    // Any id other than ID_MINIMISE closes the window.
    connect(buttons[i], &ImageButton::command, this, [this](int id) {
      if (id == ID_MINIMISE)
        showMinimized();
      else
        close();
    });
  }
}

// The mask is recomputed for every new size, the first one included.
void SkinFrame::resizeEvent(QResizeEvent *) { setMask(frame_region(skin, width(), height())); }

void SkinFrame::changeEvent(QEvent *event) {
  if (event->type() == QEvent::WindowTitleChange) update(0, 0, width(), CAPTION_HEIGHT);
  QWidget::changeEvent(event);
}

void SkinFrame::paintEvent(QPaintEvent *) {
  using namespace skin_piece;
  QPainter painter(this);
  const QPixmap picture = studio_bitmap(RES_FRAME_SKIN);
  if (picture.isNull()) {
    painter.fillRect(0, 0, width(), CAPTION_HEIGHT, QColor(40, 60, 90));
  } else {
    painter.drawPixmap(0, 0, picture, caption_left.x(), caption_left.y(), caption_left.width(), caption_left.height());
    // The middle piece is stretched: for a width of 400 it covers x 20 to 355, and the right piece
    // starts at 356.
    painter.drawPixmap(QRect(20, 0, width() - 64, CAPTION_HEIGHT), picture, caption_middle);
    painter.drawPixmap(width() - 44, 0, picture, caption_right.x(), caption_right.y(), caption_right.width(),
                       caption_right.height());
  }
  QFont caption_font = font();
  caption_font.setBold(true);
  painter.setFont(caption_font);
  const QRect text_area(35, 0, width() - 35, CAPTION_HEIGHT);
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  painter.setPen(Qt::black);
  // A black copy one pixel down and right gives the white title a shadow.
  painter.drawText(text_area.translated(1, 1), flags, windowTitle());
  painter.setPen(Qt::white);
  painter.drawText(text_area, flags, windowTitle());
  icon.paint(&painter, 7, 6, 16, 16);
}

void SkinFrame::mousePressEvent(QMouseEvent *event) {
  // Only a left press in the top DRAG_HEIGHT rows starts a drag.
  if (event->button() != Qt::LeftButton || event->position().y() >= DRAG_HEIGHT) return;
  // The window manager moves the window; where it cannot (no window manager), we move it ourselves.
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  dragging = true;
  // The offset keeps the grab point fixed: pointer at (510,215) over a window at (500,200) gives
  // (10,15), so a pointer at (610,315) puts the window at (600,300).
  drag_from = event->globalPosition().toPoint() - pos();
}

void SkinFrame::mouseMoveEvent(QMouseEvent *event) {
  if (dragging) move(event->globalPosition().toPoint() - drag_from);
}

void SkinFrame::mouseReleaseEvent(QMouseEvent *) { dragging = false; }
