// KSORVGBUTTON: a button painted from pictures, one per state, with an optional caption below.
#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>

// States of the button. While the left button is held over it, it shows "pressed"; a press that is
// released outside it does nothing, and moving back inside before releasing shows "pressed" again.
//
//   event                 enabled, inside          enabled, outside       disabled
//   move (no button)      -> hot                   -> normal              ignored
//   move (left held)      -> pressed               -> normal              ignored
//   left press            -> pressed               (not delivered)        post disabledClick(id)
//   left release          -> normal, post command  nothing                nothing
class ImageButton : public QWidget {
  Q_OBJECT
 public:
  enum State { NORMAL = 0, HOT = 1, PRESSED = 2, DISABLED = 3 };

  ImageButton(QWidget *parent, const QString &caption, int x, int y, int id);
  // A button whose four pictures come from a cell of the button sheet.
  static ImageButton *sheet(QWidget *parent, int cell, const QString &caption, int x, int y, int id);

  // Stores the picture of a state; state 0 also sizes the button to the picture and its caption.
  void setPicture(int state, const QPixmap &bitmap, const QRect &part);
  void enable(bool enabled);
  int id() const { return button_id; }
  int state() const { return current; }
  bool isButtonEnabled() const { return current != DISABLED; }

  static QFont captionFont();

 signals:
  // Both are queued, so the parent handles them after the button's own event has finished.
  void command(int id);
  void disabledClick(int id);

 protected:
  void paintEvent(QPaintEvent *) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *) override;

 private:
  void setState(int state);
  bool inside(const QPointF &point) const;

  struct Picture {
    QPixmap bitmap;
    QRect part;
  };
  Picture pictures[4];
  QString caption_text;
  int button_id;
  int current = NORMAL;
};
