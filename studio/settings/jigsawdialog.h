// Dialog 109, "Difficulty Settings" of a Jigsaw Puzzle: the difficulty slider, the piece style strip and
// piece rotation.
#pragma once

#include "studio/kit/dialog.h"

class QCheckBox;
class QLabel;
class QSlider;

enum {
  STYLE_CELL = 48,    // one piece style picture of the strip, square
  STYLE_COUNT = 8,
};

// The style a press at (x, y) picks on a strip of sw x sh drawn at (sx, sy): (x - sx) / 48 inside the
// strip when that is below 8, else -1.
int jigsaw_style_at(int x, int y, int sx, int sy, int sw, int sh);

class JigsawSettingsDialog : public StudioDialog {
  Q_OBJECT
 public:
  // Filled from the open project; OK stores difficulty, style and rotation into it.
  explicit JigsawSettingsDialog(QWidget *owner);
  QSlider *slider() const { return difficulty; }
  QLabel *countLabel() const { return count_label; }
  QCheckBox *rotationBox() const { return rotation; }
  int style() const { return current_style; }
  QRect stripRect() const { return strip_rect; }

 protected:
  void onButton(int id) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  QSlider *difficulty;
  QLabel *count_label;   // "48 pieces" for the slider's place and the project's picture
  QCheckBox *rotation;
  QPixmap strip;
  QRect strip_rect;
  int current_style;
};
