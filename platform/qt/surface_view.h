// Between the screen buffer and the play surface widget (platform files only): what the window shows.
#pragma once

#include <QPainter>
#include <QRegion>
#include <QWidget>

// The widget the buffer is shown on (null: nothing is shown, rectangles are only copied).
void surface_view_attach(QWidget *widget);
// Draws the shown copy of the buffer for a paint event of the attached widget.
void surface_view_paint(QPainter &painter, const QRegion &region);
// While the kernel serves a system repaint of the region (null when it ends), presenting only copies: the
// paint event shows the result. What is presented outside the region is asked of the window separately.
void surface_view_serving_paint(const QRegion *region);
// Whether a paint event of the region only shows what was presented (no need to ask the kernel to redraw):
// while presenting, or when the whole region was presented during an earlier repaint and is still owed.
bool surface_view_presenting(const QRegion &region);
