// The window manager: the window table and trees, layers, event routing, posted events, drags and invalidation.
#pragma once

#include <cstdint>

#include "game/kernel/kernel.h"
#include "game/resources/font.h"
#include "game/resources/img.h"
#include "game/ui/shadow.h"

enum {
  WINDOW_MAX = 200,          // "window_register: windows[] is full"
  WINDOW_FEVENTS = 64,       // posted-event ring; at most 63 wait at once ("twindow: post_event: fevents[] is full")
  WINDOW_CAPTION = 18,       // caption strip height of framed windows
  WINDOW_COLLAPSED_W = 138,  // size of a window collapsed to its caption
  WINDOW_COLLAPSED_H = 18,
};

// Window-level events, beyond the kernel's.
enum {
  WE_DESTROY = 256,           // at shutdown, to every window
  WE_CAPTURE_FRAME = 257,     // after each frame, to the capturing window: width, height
  WE_CAPTURE_MOVE = 258,      // dx, dy, const window_point * relative to the window
  WE_CAPTURE_END = 259,
  WE_RUBBER_MOVE = 262,       // dx, dy, const window_band * relative to the window
  WE_RUBBER_END = 263,        // 0, 0, const window_band * in screen coordinates
  WE_MOUSE_OUTSIDE = 264,     // screen x, screen y, button flags
  WE_CLICKED = 268,           // button window index, its selected state (posted to the button's target)
  WE_CLICKED_DISABLED = 271,  // button window index (posted by a disabled button that asks for it)
};

// Style bits.
enum {
  WS_ROOT = 0x1,             // whole screen at (0, 0); may become the root layer; never moves
  WS_CHILD = 0x2,            // linked as the last child of its parent
  WS_MODAL = 0x4,            // may be shown modally
  WS_FLOAT = 0x8,            // may become the floating layer
  WS_MOUSETHROUGH = 0x10,    // a mouse event inside it does not stop at it
  WS_MOVABLE = 0x20,         // dragged by its caption; comes to the front when clicked
  WS_OUTSIDE = 0x40,         // also gets mouse events from outside it, as WE_MOUSE_OUTSIDE
  WS_FRAMED = 0x80,          // caption strip with its title
  WS_COLLAPSIBLE = 0x100,    // collapse and expand caption buttons
  WS_HIDEABLE = 0x200,       // hide caption button
  WS_SHADOW = 0x400,         // casts a shadow; implied by WS_MOVABLE and WS_FRAMED
};

// Skin icons of the caption buttons.
enum { WINDOW_ICON_EXPAND = 18, WINDOW_ICON_COLLAPSE = 20, WINDOW_ICON_HIDE = 22 };

enum { DRAG_NONE = 0, DRAG_MOVE = 1, DRAG_CAPTURE = 2, DRAG_RUBBER = 3 };

// Handlers get their own copy of the event and return nonzero when they handled it.
typedef int (*window_handler)(int window, io_event *event);

struct window_point {
  int32_t x, y;
};
struct window_band {
  int32_t x, y, w, h;
  int32_t control;           // Control was held at the last mouse event
};

// A window record. The index into the table is the window's identity; records are never removed.
struct twindow {
  int32_t parent;
  int32_t style;
  int32_t w, h;              // while collapsed, the collapsed size
  int32_t x, y;              // relative to the parent (absolute without one)
  int32_t ax, ay;            // absolute screen position
  int32_t visible;
  window_handler handler;
  void *data;
  int32_t prev, next;        // siblings in painting order (later = on top)
  int32_t first_child, last_child;
  int32_t hover;
  char *title;
  int32_t btn_collapse, btn_expand, btn_hide;
  shadow *drawn_shadow;      // the shadow object drawn now: own_shadow, or the shared collapsed-strip one
  shadow *own_shadow;
  int32_t collapsed;
  int32_t saved_w, saved_h;
};

// ---- Set-up and shutdown -------------------------------------------------------------------------------------
// Empty table, no layers, no drag, empty queue, the shared collapsed-strip shadow. Caption text in font12 with
// skin colours 14 and 15 unless set otherwise.
void window_init(void);
// WE_DESTROY to every window in index order, then titles and shadow objects are freed.
void window_done(void);
void window_set_caption_style(font *caption_font, int32_t colour, int32_t shadow_colour);

// ---- Registration and properties ------------------------------------------------------------------------------
int window_register(int parent, int style, int x, int y, int w, int h, window_handler handler, void *data);
int window_count(void);
const twindow *window_get(int window);
void window_set_title(int window, const char *title);
const char *window_get_title(int window);        // "" when none
void *window_get_data(int window);
int window_get_parent(int window);
void window_show(int window, int visible);
int window_visible(int window);
void window_move(int window, int x, int y);
void window_get_pos(int window, int *x, int *y);
void window_get_abs(int window, int *x, int *y);
void window_resize(int window, int w, int h);
void window_get_size(int window, int *w, int *h); // the full size, even while collapsed
void window_collapse(int window, int collapsed);
int window_collapsed(int window);
void window_to_front(int window);
void window_invalidate(int window);
void window_invalidate_rect(int window, int x, int y, int w, int h);
int window_contains(int window, int screen_x, int screen_y);

// ---- Layers ---------------------------------------------------------------------------------------------------
// A WS_ROOT window becomes the root layer, a WS_FLOAT window the floating layer; else "window_focus: invalid style".
void window_focus(int window);
int window_root_layer(void);
int window_float_layer(void);
int window_modal_layer(void);
void window_set_modal_layer(int window);          // the modal windows' module; -1 clears it

// ---- Drags ----------------------------------------------------------------------------------------------------
void window_start_move(int window);               // by the caption: brought to front, large shadow
void window_start_capture(int window);
void window_start_rubber(int window);             // both corners at the pointer
void window_end_drag(void);
int window_drag_mode(void);
int window_drag_window(void);

// ---- Posted events and routing --------------------------------------------------------------------------------
void post_event(int target, int type, io_arg p1, io_arg p2, io_arg p3);
// Every kernel event except EV_PAINT_RECT comes here from kernel_event; posted events are drained afterwards.
void window_route(io_event *event);

// Moves a window back on screen when it lies wholly outside (64, 32)-(screen width - 32, screen height - 32).
void window_keep_reachable(int window);

// ---- Drawing at the window's absolute position (inside EV_FRAME) ------------------------------------------------
void window_draw_cached(int window, int image_id, int x, int y);
void window_draw_cached_part(int window, int image_id, int x, int y, int sx, int sy, int w, int h);
void window_draw_img(int window, const img *image, int x, int y);
void window_draw_img_shadow(int window, const img *image, int x, int y);
int window_draw_text(int window, const char *text, int x, int y);
