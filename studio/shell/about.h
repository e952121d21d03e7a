// The About box: the credits picture with three links that open their addresses.
#pragma once

#include <QPixmap>

#include "studio/kit/dialog.h"

class AboutDialog : public StudioDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget *owner);
  // The link under a point of the picture (its address), or null.
  static const char *linkAt(const QPoint &point);

 protected:
  void onButton(int id) override;
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  QPixmap picture;
  QCursor hand;
};

void about_box(QWidget *owner);
