// Between the screen buffer and the play surface widget (platform files only): what the window shows.
#pragma once

#include <QPainter>
#include <QRegion>
#include <QWidget>

// The widget the buffer is shown on (null: nothing is shown, rectangles are only copied).
void surface_view_attach(QWidget *widget);
// Draws the shown copy of the buffer for a paint event of the attached widget.
void surface_view_paint(QPainter &painter, const QRegion &region);
// While the kernel serves a system repaint, presenting only copies: the paint event shows the result.
void surface_view_serving_paint(bool serving);
// Whether a paint event only shows what was presented (no need to ask the kernel to redraw).
bool surface_view_presenting(void);
