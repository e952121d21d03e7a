// What the studio shows of each game kind's settings, one row per kind in the order of the kinds table:
// the "Puzzle Settings" dialog and what the picture preview draws over the picture. The kinds table
// (studio/projects/kinds.h) holds what the model needs; these are the kind's widgets and drawing.
#pragma once

#include "studio/projects/kinds.h"

class QPainter;
class QRect;
class QWidget;

struct kind_view {
  // Opens the kind's settings dialog on the open project: 1 when confirmed, 2 when cancelled. Null when
  // the kind has none (its settings_dialog is 0).
  int (*open_settings)(QWidget *owner);
  // Draws the open project's settings over its picture placed at `place` (show_blank: the blank tile of
  // a tile grid too). Null: the picture alone.
  void (*draw_preview)(QPainter &painter, const QRect &place, bool show_blank);
};

// The kind's row; null for KIND_NONE and numbers out of range.
const kind_view *kind_view_of(int kind);
