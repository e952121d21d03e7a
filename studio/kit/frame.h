// KSORVCRAFTON's frame: a top-level window without the system's frame, shaped by the skin's magenta
// corners, with a painted caption, its icon, a drag strip and minimise and close buttons.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QWidget>

class ImageButton;

class SkinFrame : public QWidget {
  Q_OBJECT
 public:
  enum { ID_MINIMISE = 101, ID_CLOSE = 102 };
  // geometry: the whole window, caption included.
  SkinFrame(const QString &caption, const QRect &geometry, const QIcon &icon);
  ImageButton *minimiseButton() const { return minimise; }
  ImageButton *closeButton() const { return close_button; }

 protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  QImage skin;
  QIcon icon;
  ImageButton *minimise, *close_button;
  QPoint drag_from;   // where a drag the window system could not take began (global); null otherwise
  bool dragging = false;
};
