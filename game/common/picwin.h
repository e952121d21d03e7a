// The picture window: the finished picture in a small movable window, at five zoom levels.
#pragma once

#include "game/resources/img.h"

enum {
  PICWIN_ZOOM_MAX = 4,
  PICWIN_MIN_WIDTH = 128,   // zoom 0 shows the picture this wide
  PICWIN_EXTRA_W = 10,      // window size = image size + these
  PICWIN_EXTRA_H = 46,
  PICWIN_TITLE_TEXT = 220,
};

// Registers the window (100 x 100, child of the play room) and its docked panel; reads PictureIZoom.
int picwin_create(int parent);
// Builds the shown image from the grid area (x, y, w, h) of the picture and resizes the window. The source is
// remembered for the zoom keys until picwin_release.
void picwin_build(const img *picture, int x, int y, int w, int h, int keep_bottom);
// Zoom keys: only while the window is visible and the level can change.
void picwin_zoom_in(void);
void picwin_zoom_out(void);
// Frees the shown image and forgets the source (end of game).
void picwin_release(void);

int picwin_window(void);
int picwin_zoom(void);
const img *picwin_image(void);
// The shown width for a grid area gw pixels wide at a zoom level, and the height that keeps its proportions.
int picwin_image_width(int gw, int zoom);
int picwin_image_height(int gw, int gh, int zoom);
