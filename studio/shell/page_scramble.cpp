// Page 7, ORVKSPAGESCRAMBLE: the Tile Shuffle tile left blank, picked by clicking the preview.
#include "studio/shell/page_scramble.h"

#include <QMouseEvent>
#include <QPainter>

#include "studio/projects/project.h"
#include "studio/settings/preview.h"
#include "studio/shell/header.h"
#include "studio/shell/pageflow.h"

PageScramble::PageScramble(HeaderBand *studio) : StudioPageWidget(studio, PAGE_SCRAMBLE) {}

void PageScramble::onShow() { preview_invalidate(this); }

void PageScramble::paintEvent(QPaintEvent *event) {
  StudioPageWidget::paintEvent(event);
  QPainter painter(this);
  preview_paint(painter, true);
}

void PageScramble::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return StudioPageWidget::mousePressEvent(event);
  // Without a picture there is no tile to pick.
  QRect place;
  if (preview_picture(&place).isNull()) return;
  int column = 0, row = 0;
  if (!preview_tile_at(place, project.tile_columns, project.tile_rows, event->position().toPoint(), &column, &row))
    return;
  project_set_blank_tile(column, row);
  preview_invalidate(this);
}
