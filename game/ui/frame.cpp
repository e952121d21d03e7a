// The game's main frame: the caption strip, corner shape and caption buttons handed to the platform window.
#include "game/ui/frame.h"

#include <cstring>

#include "game/kernel/support.h"

// File scope because desc.cutouts points into it.
static win_rect cutouts[FRAME_CUTOUT_MAX];

// Corner shapes: where each lies in the skin and where it goes on the frame (negative = from the
// right or bottom edge).
struct corner_shape {
  int sx, sy, w, h;
  int from_right, from_bottom;
};
// Each entry gives the shape's skin rectangle and two flags that anchor it to the right or bottom
// edge instead of the left or top.
static const corner_shape corners[4] = {
    {0, 16, 20, 29, 0, 0},     // top left
    {28, 16, 44, 29, 1, 0},    // top right
    {0, 45, 25, 25, 0, 1},     // bottom left
    {47, 45, 25, 25, 1, 1},    // bottom right
};

static int is_key(uint32_t pixel) {
  // Alpha is ignored; only the colour bits are compared.
  return (pixel & 0xFFFFFF) == 0xFF00FF;
}

// The ends use the same skin areas as the top corner shapes. The 8-pixel middle slice is stretched
// between them; for example, width 640 gives a 576-pixel middle starting at x 20.
int frame_caption_pieces(int width, win_blit out[3]) {
  out[0] = {0, 16, 20, 29, 0, 0, 20, FRAME_CAPTION};
  out[1] = {28, 16, 44, 29, width - 44, 0, 44, FRAME_CAPTION};
  out[2] = {20, 16, 8, 29, 20, 0, width - 64, FRAME_CAPTION};
  return 3;
}

// Skips any corner that does not fit inside the skin. Each run of key pixels in a corner row
// becomes one rectangle, one row high, on the frame. Example: key pixels 0..4 of row y give {ox,
// oy + y, 5, 1}.
int frame_cutouts(const win_bitmap *skin, int width, int height, win_rect *out, int max) {
  int count = 0;
  if (!skin || !skin->pixels)
    return 0;
  for (const corner_shape &corner : corners) {
    if (corner.sx + corner.w > skin->width || corner.sy + corner.h > skin->height)
      continue;
    int ox = corner.from_right ? width - corner.w : 0;
    int oy = corner.from_bottom ? height - corner.h : 0;
    for (int y = 0; y < corner.h; y++) {
      const uint32_t *row = skin->pixels + (long)(corner.sy + y) * skin->width + corner.sx;
      for (int x = 0; x < corner.w;) {
        if (!is_key(row[x])) {
          x++;
          continue;
        }
        int start = x;
        while (x < corner.w && is_key(row[x]))
          x++;
        if (count == max)
          io_fatal("frame_cutouts: cutouts[] is full\n");
        out[count++] = {ox + start, oy + y, x - start, 1};
      }
    }
  }
  return count;
}

void frame_buttons(int width, win_caption_button out[2]) {
  // Both buttons sit 7 rows down, 43 and 25 pixels from the right edge, each with two 16 by 16
  // skin rectangles.
  out[0] = {FRAME_MINIMISE, width - 43, 7, {{29, 23, 16, 16}, {29, 0, 16, 16}}};
  out[1] = {FRAME_CLOSE, width - 25, 7, {{47, 23, 16, 16}, {47, 0, 16, 16}}};
}

int frame_button_input(int state, int what, int inside, int left_down, int *command) {
  *command = 0;
  switch (what) {
    // Moving outside makes the button normal; moving inside makes it pressed with the left button
    // down, otherwise hot.
    case WIN_BUTTON_MOVE:
      if (!inside)
        return WIN_BUTTON_NORMAL;
      return left_down ? WIN_BUTTON_PRESSED : WIN_BUTTON_HOT;
    case WIN_BUTTON_PRESS:
      return inside ? WIN_BUTTON_PRESSED : state;
    // A release always returns to normal and fires only inside the button.
    case WIN_BUTTON_RELEASE:
      if (inside)
        *command = 1;
      return WIN_BUTTON_NORMAL;
  }
  return state;
}

static void frame_command(int id) {
  if (id == FRAME_MINIMISE)
    win_frame_minimise();
  else if (id == FRAME_CLOSE)
    win_frame_post_close();
}

int frame_create(const char *title, const char *class_name, int x, int y, int width, int height) {
  win_blit pieces[3];
  win_bitmap skin;
  // The skin is read here only to cut the corners; without it the frame gets no skin and no
  // cutouts.
  int have_skin = win_resource_bitmap(FRAME_SKIN, &skin);

  win_frame_desc desc;
  memset(&desc, 0, sizeof desc);
  desc.title = title;
  desc.class_name = class_name;
  desc.x = x;
  desc.y = y;
  desc.width = width;
  desc.height = height;
  desc.skin = have_skin ? FRAME_SKIN : 0;
  desc.icon = FRAME_ICON;
  desc.caption_count = frame_caption_pieces(width, pieces);
  desc.caption = pieces;
  // The title starts at x 35, to the right of the icon drawn at (7, 6).
  desc.title_rect = {35, 0, width - 35, FRAME_CAPTION};
  desc.icon_x = 7;
  desc.icon_y = 6;
  desc.drag_height = FRAME_DRAG_ROWS;
  desc.cutout_count = have_skin ? frame_cutouts(&skin, width, height, cutouts, FRAME_CUTOUT_MAX) : 0;
  desc.cutouts = cutouts;
  frame_buttons(width, desc.buttons);
  desc.button_input = frame_button_input;
  desc.command = frame_command;
  return win_frame_create(&desc);
}
