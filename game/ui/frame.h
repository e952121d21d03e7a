// The game's main frame: a borderless window with a skinned caption strip, cut corners and two caption buttons.
#pragma once

#include "platform/window.h"

enum {
  FRAME_SKIN = 150,          // resource number of the frame skin bitmap
  FRAME_ICON = 110,          // resource number of the 16 x 16 program icon
  FRAME_CAPTION = 29,        // height of the caption strip
  FRAME_DRAG_ROWS = 30,      // rows from the top that count as caption for dragging
  FRAME_MINIMISE = 101,      // caption button identifiers
  FRAME_CLOSE = 102,
  FRAME_CUTOUT_MAX = 4096,   // pixel runs cut out of the window's shape
};

// Creates the frame (and, through the kernel's hooks, the play surface) at the given place and outer
// size; 1 when it exists.
int frame_create(const char *title, const char *class_name, int x, int y, int width, int height);

// The frame's rules, kept apart from the platform window so tests can check them.
int frame_caption_pieces(int width, win_blit out[3]);     // left end, right end, stretched middle
// Runs of key-coloured (magenta) pixels of the four corner shapes, placed on a frame of the given size;
// returns their count. A missing or too small skin cuts nothing.
int frame_cutouts(const win_bitmap *skin, int width, int height, win_rect *out, int max);
void frame_buttons(int width, win_caption_button out[2]);
// Caption button behaviour: the new state (WIN_BUTTON_*) after a pointer move, press or release;
// *command becomes 1 when the button fires.
int frame_button_input(int state, int what, int inside, int left_down, int *command);
