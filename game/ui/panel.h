// Panels: bevelled child windows the puzzle builds its bars from, and docking a window at its parent's bottom.
#pragma once

enum {
  PANEL_SPLIT = 24,       // initial split; while it stays 24 the whole panel is one bevel
  PANEL_BEVEL = 9,
  PANEL_BEVEL_LEFT = 13,
  PANEL_BEVEL_RIGHT = 11,
  PANEL_DOCK_H = 18,
};

struct panel {
  int split;
};

// A WS_CHILD window of 100 x 100 at (0, 0); its owner places, sizes and splits it.
int panel_create(int parent);
void panel_set_split(int window, int split);
int panel_split(int window);
// Resizes a window to its parent's width and 18 pixels, at the parent's bottom edge.
void panel_dock_bottom(int window);
