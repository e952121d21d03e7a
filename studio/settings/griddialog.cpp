// Dialog 111, "Difficulty Settings" of a Tile Shuffle: the grid of 2 to 8 columns and rows, chosen by
// clicking or dragging over a picture of the 8 x 8 grid.
#include "studio/settings/griddialog.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "studio/kit/imagebutton.h"
#include "studio/kit/skin.h"
#include "studio/projects/project.h"

enum {
  RES_GRID_PICTURE = 113,
  PICTURE_LEFT = 14,   // the placeholder of the grid picture: its left margin ...
  PICTURE_TOP = 40,    // ... and its top, below the size label
};
static const QColor chosen_cell(84, 155, 221);

// The header gives the rule; a press outside 2..8 in one direction leaves that dimension alone
// rather than clamping it, so a press along the picture's edge changes only the other dimension.
bool tile_grid_pick(int x, int y, int *cols, int *rows) {
  // Division truncating toward zero: the 6 pixels before the first cell still count as column 1.
  int c = (x - GRID_INSET) / GRID_PITCH + 1, r = (y - GRID_INSET) / GRID_PITCH + 1;
  // Cell (1, 1) would leave both dimensions out of range, so the corner press maps to the smallest
  // 2 x 2 grid instead of doing nothing.
  if (c == 1 && r == 1) c = r = 2;
  bool changed = false;
  // A value equal to the current one does not count as a change, so dragging within one cell
  // returns false and pick() skips the relabel and repaint.
  if (c >= GRID_SIZE_MIN && c <= GRID_SIZE_MAX && c != *cols) {
    *cols = c;
    changed = true;
  }
  if (r >= GRID_SIZE_MIN && r <= GRID_SIZE_MAX && r != *rows) {
    *rows = r;
    changed = true;
  }
  return changed;
}

TileGridDialog::TileGridDialog(QWidget *owner) : StudioDialog(owner) {
  setWindowTitle("Difficulty Settings");
  grid = studio_bitmap(RES_GRID_PICTURE);
  // Without the bitmap, the picture keeps its 287 x 287 design size, so the layout, the painting
  // of the cells and the picking still line up.
  const int side = grid.isNull() ? GRID_PICTURE_SIZE : grid.width();
  const int height = grid.isNull() ? GRID_PICTURE_SIZE : grid.height();
  picture_rect = QRect(PICTURE_LEFT, PICTURE_TOP, side, height);
  size_label = new QLabel(this);
  size_label->setAlignment(Qt::AlignCenter);
  QFont font = size_label->font();
  font.setBold(true);
  size_label->setFont(font);
  size_label->setGeometry(PICTURE_LEFT, 10, side, 22);
  setFixedSize(side + 2 * PICTURE_LEFT, PICTURE_TOP + height + 50);
  place_button_row(this, dialogButton(11, 1), dialogButton(12, 2));
  // Clamping means a project holding, say, 10 columns opens on 8 and is shown as such; the clamped
  // value is stored only if OK is pressed.
  pending_cols = qBound((int)GRID_SIZE_MIN, project.tile_columns, (int)GRID_SIZE_MAX);
  pending_rows = qBound((int)GRID_SIZE_MIN, project.tile_rows, (int)GRID_SIZE_MAX);
  size_label->setText(QString::asprintf("%i x %i", pending_cols, pending_rows));
}

void TileGridDialog::onButton(int id) {
  // Only id 1 writes the grid into the project, and any other id closes the dialog with 2, so
  // cancelling leaves the project as it was.
  if (id == 1) project_set_grid(pending_cols, pending_rows);
  done(id == 1 ? 1 : 2);
}

void TileGridDialog::paintEvent(QPaintEvent *event) {
  StudioDialog::paintEvent(event);
  QPainter painter(this);
  painter.drawPixmap(picture_rect.topLeft(), grid);
  // Cell (c, r) starts at 6 + 35 * c inside the picture and is 30 wide. For c = 2 that is x = 14 +
  // 6 + 70 = 90, which leaves the picture's 5-pixel gaps between the filled cells.
  for (int r = 0; r < pending_rows; r++)
    for (int c = 0; c < pending_cols; c++)
      painter.fillRect(picture_rect.x() + GRID_INSET + GRID_PITCH * c, picture_rect.y() + GRID_INSET + GRID_PITCH * r,
                       GRID_CELL, GRID_CELL, chosen_cell);
}

void TileGridDialog::pick(const QPoint &at) {
  // Points outside the picture are dropped, so a drag that leaves the picture keeps the last size
  // picked inside it.
  if (!picture_rect.contains(at)) return;
  if (!tile_grid_pick(at.x() - picture_rect.x(), at.y() - picture_rect.y(), &pending_cols, &pending_rows)) return;
  size_label->setText(QString::asprintf("%i x %i", pending_cols, pending_rows));
  update(picture_rect);
}

void TileGridDialog::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) pick(event->position().toPoint());
  else StudioDialog::mousePressEvent(event);
}

void TileGridDialog::mouseMoveEvent(QMouseEvent *event) {
  // Move events carry no triggering button, so the held buttons are tested; moves without the left
  // button held change nothing.
  if (event->buttons() & Qt::LeftButton) pick(event->position().toPoint());
}
