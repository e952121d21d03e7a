// Dialog 109, "Difficulty Settings" of a Jigsaw Puzzle: the difficulty slider, the piece style strip and
// piece rotation.
#include "studio/settings/jigsawdialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

#include "shared/game_settings.h"
#include "studio/kit/imagebutton.h"
#include "studio/kit/skin.h"
#include "studio/projects/project.h"
#include "studio/settings/preview.h"

enum {
  RES_STYLE_STRIP = 110,
  STRIP_LEFT = 14,       // where the dialog's placeholder for the strip sits: its left margin ...
  STRIP_TOP = 144,       // ... and its top, below the slider and the rotation box
  DIFFICULTY_MAX = JIGSAW_DIFFICULTY.high,
};

// The bounds are half-open. With the strip at (14, 144), a press at x = 114 gives (114 - 14) / 48
// = 2. A wider picture than 8 cells gives -1 past the eighth cell.
int jigsaw_style_at(int x, int y, int sx, int sy, int sw, int sh) {
  if (x < sx || y < sy || x >= sx + sw || y >= sy + sh) return -1;
  const int style = (x - sx) / STYLE_CELL;
  return style < STYLE_COUNT ? style : -1;
}

// The text is set before adjustSize so that width() and height() are known when the caller centres
// or right-aligns the label.
static QLabel *label(QWidget *parent, const char *text, Qt::Alignment alignment) {
  auto *l = new QLabel(text, parent);
  l->setAlignment(alignment | Qt::AlignVCenter);
  l->adjustSize();
  return l;
}

JigsawSettingsDialog::JigsawSettingsDialog(QWidget *owner) : StudioDialog(owner) {
  setWindowTitle("Difficulty Settings");
  strip = studio_bitmap(RES_STYLE_STRIP);
  // Without the picture the strip keeps its designed size, so the dialog still lays out and picks.
  const int sw = strip.isNull() ? STYLE_CELL * STYLE_COUNT : strip.width();
  const int sh = strip.isNull() ? STYLE_CELL : strip.height();
  const int sx = STRIP_LEFT, sy = STRIP_TOP;
  strip_rect = QRect(sx, sy, sw, sh);

  QLabel *pieces = label(this, "Number of pieces", Qt::AlignHCenter);
  // This centres the label over the strip. For example, a 384-wide strip and a 120-wide label give
  // x = 14 + 132 = 146.
  pieces->move(sx + (sw - pieces->width()) / 2, 10);
  difficulty = new QSlider(Qt::Horizontal, this);
  difficulty->setAccessibleName("Slider1");
  difficulty->setRange(0, DIFFICULTY_MAX);
  // With a step of 1, each click on the groove moves one difficulty stop, matching the tick at
  // every value.
  difficulty->setPageStep(1);
  difficulty->setTickPosition(QSlider::TicksBelow);
  difficulty->setTickInterval(1);
  difficulty->setGeometry(sx, 30, sw, 30);
  QLabel *easy = label(this, "Easy", Qt::AlignLeft);
  easy->move(sx, 62);
  QLabel *hard = label(this, "Difficult", Qt::AlignRight);
  hard->move(sx + sw - hard->width(), 62);
  // The count the game will cut for the slider's place, between Easy and Difficult.
  count_label = new QLabel(this);
  count_label->setAlignment(Qt::AlignCenter);
  // The count label fills the space between Easy and Difficult, keeping an 8-pixel gap on each
  // side.
  count_label->setGeometry(sx + easy->width() + 8, 62, sw - easy->width() - hard->width() - 16, easy->height());
  QFont bold = count_label->font();
  bold.setBold(true);
  count_label->setFont(bold);
  // Without a picture the sizes are 0, so preview_piece_count returns the difficulty's target
  // count and the label reads "about N pieces".
  const int picture_w = project.picture[0] ? project.picture_w : 0, picture_h = project.picture[0] ? project.picture_h : 0;
  const auto show_count = [this, picture_w, picture_h](int value) {
    const int count = preview_piece_count(picture_w, picture_h, value);
    count_label->setText(QString(picture_w > 0 ? "%1 pieces" : "about %1 pieces").arg(count));
  };
  connect(difficulty, &QSlider::valueChanged, this, show_count);
  rotation = new QCheckBox("Piece Rotation Enabled", this);
  rotation->adjustSize();
  rotation->move(sx, 88);
  QLabel *style_label = label(this, "Puzzle Piece Style", Qt::AlignHCenter);
  style_label->move(sx + (sw - style_label->width()) / 2, sy - style_label->height() - 8);

  setFixedSize(sw + 2 * sx, sy + sh + 50);
  place_button_row(this, dialogButton(11, 1), dialogButton(12, 2));

  difficulty->setValue(qBound(0, project.jigsaw_difficulty, (int)DIFFICULTY_MAX));
  // This call is needed because setValue emits valueChanged only when the value differs from the
  // slider's starting 0, so a stored difficulty of 0 would otherwise leave the label empty.
  show_count(difficulty->value());
  current_style = qBound(0, project.jigsaw_edge_style, STYLE_COUNT - 1);
  // Any nonzero stored value checks the box, and OK writes it back as exactly 1 or 0.
  rotation->setChecked(project.jigsaw_rotation != 0);
  difficulty->setFocus();
}

void JigsawSettingsDialog::onButton(int id) {
  if (id == 1) {
    // The project changes only on OK; cancelling discards the slider, style and box edits.
    project.jigsaw_difficulty = difficulty->value();
    project.jigsaw_edge_style = current_style;
    project.jigsaw_rotation = rotation->isChecked() ? 1 : 0;
  }
  done(id == 1 ? 1 : 2);
}

void JigsawSettingsDialog::paintEvent(QPaintEvent *event) {
  StudioDialog::paintEvent(event);
  QPainter painter(this);
  painter.drawPixmap(strip_rect.topLeft(), strip);
  // The selection: a light grey frame a pixel down and left, and the red frame over it.
  const int x0 = strip_rect.x() + STYLE_CELL * current_style, sy = strip_rect.y();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(200, 200, 200), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  // The grey frame is drawn first and the red frame covers most of it, leaving a grey edge down
  // and to the left.
  painter.drawRect(QRectF(x0 - 1, sy + 1, STYLE_CELL, STYLE_CELL));
  painter.setPen(QPen(QColor(255, 0, 0), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.drawRect(QRectF(x0, sy, STYLE_CELL, STYLE_CELL));
}

void JigsawSettingsDialog::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return StudioDialog::mousePressEvent(event);
  const QPoint at = event->position().toPoint();
  const int style = jigsaw_style_at(at.x(), at.y(), strip_rect.x(), strip_rect.y(), strip_rect.width(),
                                    strip_rect.height());
  if (style < 0) return;
  current_style = style;
  // The 4-pixel pens reach about 2 pixels outside a cell, and the grey frame reaches 1 more, so
  // the margin of 4 repaints both the old and the new frame whole.
  update(strip_rect.adjusted(-4, -4, 4, 4));
}
