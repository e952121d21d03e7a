// Dialog 111, "Difficulty Settings" of a Tile Shuffle: the grid of 2 to 8 columns and rows, chosen by
// clicking or dragging over a picture of the 8 x 8 grid.
#pragma once

#include "shared/game_settings.h"
#include "studio/kit/dialog.h"

class QLabel;

enum {
  GRID_PICTURE_SIZE = 287,   // picture 113: 8 x 8 cells of 30 x 30 at a pitch of 35, the first at (6, 6)
  GRID_CELL = 30,
  GRID_PITCH = 35,
  GRID_INSET = 6,
  GRID_SIZE_MIN = TILE_COLUMNS.low,
  GRID_SIZE_MAX = TILE_COLUMNS.high,
};

// A press or drag at (x, y) relative to the grid picture's top-left corner: the cell under it (counted
// from 1) sets the columns and the rows where it lies within 2..8; the top-left cell sets 2 x 2, the
// rest of the first row and column change only the other dimension. True when the size changed.
bool tile_grid_pick(int x, int y, int *cols, int *rows);

class TileGridDialog : public StudioDialog {
  Q_OBJECT
 public:
  // Starts at the open project's grid; OK stores the chosen grid (the blank tile is kept inside it).
  explicit TileGridDialog(QWidget *owner);
  int columns() const { return pending_cols; }
  int rows() const { return pending_rows; }
  QRect pictureRect() const { return picture_rect; }
  QLabel *label() const { return size_label; }

 protected:
  void onButton(int id) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  void pick(const QPoint &at);
  QPixmap grid;
  QRect picture_rect;
  QLabel *size_label;
  int pending_cols, pending_rows;
};
