// Draws one scene of what the games draw through the device (solid straight lines, dotted rectangle
// outlines for the selection band, clips; no text, which each toolkit sets in its own glyphs) into the
// screen buffer and writes the buffer's bytes to the file named by the argument. Built once with each
// backend: the two files must be the same.
#include <cstdio>

#include "platform/surface.h"

static const int W = 160, H = 120, ROW = (W * 3 + 3) & ~3;

int main(int argc, char **argv) {
  if (argc != 2 || !surface_buffer_create(W, H, ROW))
    return 2;
  struct line { int x0, y0, x1, y1; };
  const line lines[] = {
      {5, 5, 150, 5}, {150, 10, 5, 10}, {5, 15, 5, 110}, {10, 110, 10, 15},   // both ways
      {-20, 60, 200, 60}, {80, -10, 80, 200}, {30, 30, 30, 30},              // past the buffer, one dot
  };
  for (int p = 0; p < 3; p++) {
    surface_set_clip(p == 2 ? 40 : 0, p == 2 ? 30 : 0, p == 2 ? 60 : 0, p == 2 ? 50 : 0);
    surface_set_pen(0, p == 2 ? 0x808080 : 0xFF0000);
    for (const line &l : lines)
      surface_line(l.x0 + 3 * p, l.y0 + 3 * p, l.x1 + 3 * p, l.y1 + 3 * p);
  }
  // The selection band: dotted outlines of every small size and a few large ones, one of them clipped.
  surface_set_pen(2, 0x00FF00);
  for (int w = 1; w <= 7; w++)
    for (int h = 1; h <= 7; h++)
      surface_rect(20 + 9 * w, 20 + 9 * h, w, h);
  surface_set_clip(0, 0, 0, 0);
  surface_rect(95, 20, 60, 41);
  surface_rect(96, 62, 33, 50);
  surface_set_clip(100, 70, 20, 20);
  surface_rect(90, 65, 40, 40);
  surface_set_clip(0, 0, 0, 0);
  surface_set_pen(0, -1);
  surface_rect(2, 2, 20, 20);   // no pen: nothing drawn
  FILE *out = fopen(argv[1], "wb");
  if (!out)
    return 2;
  size_t written = fwrite(surface_buffer_pixels(), 1, (size_t)ROW * H, out);
  fclose(out);
  surface_buffer_destroy();
  return written == (size_t)ROW * H ? 0 : 1;
}
