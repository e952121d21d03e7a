// KSORVABUTTON: a picture that runs through its frames while the pointer is over it, caption to the right.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

class AnimButton : public QWidget {
  Q_OBJECT
 public:
  // strip: the frames stacked top to bottom, each frame_width x frame_height.
  AnimButton(QWidget *parent, int strip_resource, const QString &caption, int x, int y, int frame_width,
             int frame_height, int id, QColor normal, QColor highlighted, QColor disabled);
  int id() const { return button_id; }
  int frame() const { return current_frame; }
  int frameCount() const { return frame_count; }
  bool hovering() const { return hover; }

  enum { FRAME_MS = 300, CAPTION_GAP = 23 };
  static QFont captionFont();

 signals:
  void command(int id);   // queued

 protected:
  void paintEvent(QPaintEvent *) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *) override;
  void leaveEvent(QEvent *) override;

 private:
  void setHover(bool on);

  QString caption_text;
  QPixmap strip;
  int current_frame = 0, frame_width, frame_height, frame_count = 1;
  bool hover = false;
  bool enabled_flag = true;   // always set; the disabled colour exists for completeness
  QColor colours[3];          // normal, highlighted, disabled
  int button_id;
  QTimer timer;
};
