// The picture window: building the zoomed image, keeping the window's edge in place, painting, remembering the zoom.
#include "game/common/picwin.h"

#include "game/common/background.h"
#include "game/resources/draw.h"
#include "game/resources/lang.h"
#include "game/resources/settings.h"
#include "game/resources/skin.h"
#include "game/ui/panel.h"
#include "game/ui/window.h"

// The image sits at (5, 23) inside the window, and the frame bevel is drawn one pixel outside it
// on each side.
enum { PICWIN_BODY_BEVEL = 89, PICWIN_FRAME_BEVEL = 4, PICWIN_IMAGE_X = 5, PICWIN_IMAGE_Y = 23 };

static const char *const picwin_config = "sfiles/config.ini";

static int picwin = -1;
static int picwin_panel = -1;
static int picwin_level;
// Freed only through picwin_free_image, which also nulls it, so freeing twice is harmless.
static img *picwin_shown;             // owned; rebuilt on every zoom change
static const img *picwin_source;      // the play room's picture while a game runs
static int picwin_src_x, picwin_src_y, picwin_src_w, picwin_src_h;

// Zoom scales only the width above 128 pixels, in quarters. For gw 528: zoom 4 gives 528, zoom 2
// gives 200 + 128 = 328. An area 128 or fewer pixels wide always shows 128 wide.
int picwin_image_width(int gw, int zoom) {
  return gw <= PICWIN_MIN_WIDTH ? PICWIN_MIN_WIDTH : (gw - PICWIN_MIN_WIDTH) * zoom / 4 + PICWIN_MIN_WIDTH;
}

// For example, gw 528, gh 264 at zoom 2 gives 264 * 328 / 528 = 164. A zero width gives 0.
int picwin_image_height(int gw, int gh, int zoom) {
  return gw > 0 ? gh * picwin_image_width(gw, zoom) / gw : 0;
}

static void picwin_free_image(void) {
  img_free(picwin_shown);
  picwin_shown = nullptr;
}

static int picwin_handler(int w, io_event *event) {
  switch (event->type) {
    case EV_FRAME: {
      int width = (int)event->p1, height = (int)event->p2;
      // The body bevel spans the window between the caption strip at the top and a strip of equal
      // height at the bottom.
      ge_bevel(PICWIN_BODY_BEVEL, 0, WINDOW_CAPTION, width, height - 2 * WINDOW_CAPTION);
      if (picwin_shown) {
        ge_bevel(PICWIN_FRAME_BEVEL, PICWIN_IMAGE_X - 1, PICWIN_IMAGE_Y - 1, picwin_shown->width + 2,
                 picwin_shown->height + 2);
        window_draw_img(w, picwin_shown, PICWIN_IMAGE_X, PICWIN_IMAGE_Y);
      }
      return 0;
    }
    case WE_DESTROY:
      picwin_free_image();
      picwin_source = nullptr;
      // The level is saved here so that the next picwin_create reads it back.
      settings_write_int(picwin_config, "PLAYROOM", "PictureIZoom", picwin_level);
      return 0;
    default:
      return 0;
  }
}

int picwin_create(int parent) {
  picwin_free_image();
  picwin_source = nullptr;
  picwin = window_register(parent, WS_CHILD | WS_MOVABLE | WS_FRAMED, 0, 0, 100, 100, picwin_handler, nullptr);
  window_set_title(picwin, lt_get(PICWIN_TITLE_TEXT));
  picwin_panel = panel_create(picwin);
  panel_dock_bottom(picwin_panel);
  int level = 0;
  // A missing setting means zoom 0, and a stored value outside 0..4 is clamped.
  if (!settings_read_int(picwin_config, "PLAYROOM", "PictureIZoom", &level)) level = 0;
  picwin_level = level < 0 ? 0 : level > PICWIN_ZOOM_MAX ? PICWIN_ZOOM_MAX : level;
  return picwin;
}

void picwin_build(const img *picture, int x, int y, int w, int h, int keep_bottom) {
  picwin_free_image();
  // The source and area are stored before the validity check, so picwin_rezoom can repeat the
  // call. A null picture or empty area leaves no image and the window's size unchanged.
  picwin_source = picture;
  picwin_src_x = x;
  picwin_src_y = y;
  picwin_src_w = w;
  picwin_src_h = h;
  if (!picture || w <= 0 || h <= 0) return;
  img *area = img_new(w, h, picture->format);
  img_copy_part(area, picture, 0, 0, x, y, w, h);
  int c = picwin_image_width(w, picwin_level), ch = picwin_image_height(w, h, picwin_level);
  // A very flat area could compute height 0, so it is kept at least 1 for img_new.
  if (ch < 1) ch = 1;
  picwin_shown = img_new(c, ch, picture->format);
  bg_resample(picwin_shown, area, BG_SMOOTH);
  img_free(area);

  int new_w = c + PICWIN_EXTRA_W, new_h = ch + PICWIN_EXTRA_H;
  int old_x = 0, old_y = 0, old_w = 0, old_h = 0;
  window_get_pos(picwin, &old_x, &old_y);
  window_get_size(picwin, &old_w, &old_h);
  // window_move takes the full window's x; a collapsed window's own x is its strip's.
  if (window_collapsed(picwin)) old_x -= old_w - WINDOW_COLLAPSED_W;
  // On a zoom change the bottom edge stays put and the top is clamped at 0. Otherwise, a window
  // that sticks out past the left edge keeps its right edge where it was.
  if (keep_bottom) {
    int ny = old_y + old_h - new_h;
    window_move(picwin, old_x, ny < 0 ? 0 : ny);
  } else if (!window_collapsed(picwin) && old_x < 0) {
    window_move(picwin, old_x + old_w - new_w, old_y);
  }
  window_resize(picwin, new_w, new_h);
  // The panel is docked again so that it follows the new bottom edge.
  panel_dock_bottom(picwin_panel);
}

static void picwin_rezoom(int level) {
  // Nothing happens while the window is hidden, at the same level, or beyond 0..4.
  if (!window_visible(picwin) || level < 0 || level > PICWIN_ZOOM_MAX || level == picwin_level) return;
  picwin_free_image();
  picwin_level = level;
  picwin_build(picwin_source, picwin_src_x, picwin_src_y, picwin_src_w, picwin_src_h, 1);
}

void picwin_zoom_in(void) { picwin_rezoom(picwin_level + 1); }
void picwin_zoom_out(void) { picwin_rezoom(picwin_level - 1); }

void picwin_release(void) {
  picwin_free_image();
  picwin_source = nullptr;
}

int picwin_window(void) { return picwin; }
int picwin_zoom(void) { return picwin_level; }
const img *picwin_image(void) { return picwin_shown; }
