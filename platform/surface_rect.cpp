// Outlined rectangles on the screen buffer, drawn with the backend's lines (platform/qt, platform/gtk).
#include "platform/surface.h"

// Four strokes rather than a toolkit's outline, which may leave a corner out once flipped onto the rows.
void surface_rect(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0)
    return;
  int right = x + w - 1, bottom = y + h - 1;
  surface_line(x, y, right, y);
  surface_line(right, y, right, bottom);
  surface_line(right, bottom, x, bottom);
  surface_line(x, bottom, x, y);
}
