// Panels: a bevelled child window with an optional split, and docking a window along its parent's bottom edge.
#include "game/ui/panel.h"

#include "game/kernel/support.h"
#include "game/resources/skin.h"
#include "game/ui/window.h"

// Paints the panel's bevels on each frame and frees the panel data on WE_DESTROY; it always
// returns 0, so no event counts as handled here.
static int panel_handler(int w, io_event *event) {
  panel *p = (panel *)window_get_data(w);
  if (!p) return 0;
  if (event->type == EV_FRAME) {
    int width = (int)event->p1, height = (int)event->p2;
    // While split keeps its initial value the whole panel is one bevel; any other value draws a
    // left bevel and a right one starting at x = split.
    if (p->split == PANEL_SPLIT) {
      ge_bevel(PANEL_BEVEL, 0, 0, width, height);
    } else {
      ge_bevel(PANEL_BEVEL_LEFT, 0, 0, PANEL_SPLIT, height);
      ge_bevel(PANEL_BEVEL_RIGHT, p->split, 0, width - p->split, height);
    }
  } else if (event->type == WE_DESTROY) {
    io_mem_free(p);
  }
  return 0;
}

int panel_create(int parent) {
  panel *p = (panel *)io_mem_alloc(sizeof(panel));
  p->split = PANEL_SPLIT;
  return window_register(parent, WS_CHILD, 0, 0, 100, 100, panel_handler, p);
}

void panel_set_split(int w, int split) {
  const twindow *win = window_get(w);
  // The handler comparison turns away windows that are not panels, so their data is never read as
  // a panel.
  if (!win || win->handler != panel_handler) return;
  ((panel *)win->data)->split = split;
  window_invalidate(w);
}

int panel_split(int w) {
  const twindow *win = window_get(w);
  return win && win->handler == panel_handler ? ((panel *)win->data)->split : 0;
}

// Example: a 640 x 480 parent makes the window 640 x 18 at (0, 462). A window without a parent is
// left as it is.
void panel_dock_bottom(int w) {
  int parent = window_get_parent(w);
  if (parent < 0) return;
  int pw, ph;
  window_get_size(parent, &pw, &ph);
  window_resize(w, pw, PANEL_DOCK_H);
  window_move(w, 0, ph - PANEL_DOCK_H);
}
