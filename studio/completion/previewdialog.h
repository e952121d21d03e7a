// Dialog 148 "Preview": the completion window's likeness, its message scrolling when it is too tall.
#pragma once

#include <QFont>
#include <QImage>
#include <QTimer>

#include "studio/completion/preview.h"
#include "studio/kit/dialog.h"

class CompletionPreviewDialog : public StudioDialog {
  Q_OBJECT
 public:
  // canvas: from preview_canvas(), owned by the caller until the dialog is gone.
  CompletionPreviewDialog(QWidget *owner, const img_view *canvas, const QString &message);
  QRect textArea() const { return text_area; }
  int messageHeight() const { return message_h; }
  int messageTop() const { return text_area.top() + preview_scroll_top(&scroll); }
  QImage render();   // the dialog's picture as painted (tests, screenshots)
  void tick();       // one timer tick, also driven by tests with the fake clock

 protected:
  void onButton(int id) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  void draw(QPainter &painter);
  QImage canvas;
  QString message;
  QFont font;
  QRect text_area;
  int message_h = 0;
  preview_scroll scroll;
  QTimer timer;
};

// The font of the completion message: Arial bold at 17 pixels, DejaVu Sans Bold where Arial is missing.
QFont preview_message_font();

// Shows the completion preview for the open project when it has a picture (modal): the message from its
// completion text and show time with the time as "X:XX". false when there is nothing to show or no memory.
bool show_completion_preview(QWidget *owner);
