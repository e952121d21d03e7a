// Panel 142 of the completion page: the completion text, "Show Timer at Completion" and, for Pair Match, the
// completion picture.
#pragma once

#include <QImage>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

class CompletionPanel : public QWidget {
  Q_OBJECT
 public:
  explicit CompletionPanel(QWidget *page);
  // The controls from the open project / into it (empty text = none).
  void load();
  void store();
  QPlainTextEdit *textEdit() const { return edit; }
  QCheckBox *timerBox() const { return timer; }
  QLabel *imageLabel() const { return image_label; }
  // Where the completion picture is drawn (Pair Match only).
  QRect imageArea() const;
  void pictureChanged();   // the project's picture was replaced: draw it anew

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  QPlainTextEdit *edit;
  QCheckBox *timer;
  QLabel *image_label;
  QImage shown;                            // the picture at its size in the image area
  const void *shown_from = nullptr;        // the bitmap it was made from
};
