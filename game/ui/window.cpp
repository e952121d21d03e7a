// The window manager (twindow): one fixed table of windows in trees, three layers, routing, posted events, drags.
#include "game/ui/window.h"

#include <cassert>   // programmer errors: a child without a parent
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/clip.h"
#include "game/resources/draw.h"
#include "game/resources/skin.h"
#include "game/resources/text.h"
#include "game/ui/button.h"
#include "game/ui/modal.h"

// A posted event waiting in the fevents ring: the target window index, the type and three
// arguments, copied into an io_event when drained.
struct fevent {
  int32_t target;
  int32_t type;
  io_arg p1, p2, p3;
};

// Drag state: one drag at a time.
struct window_drag {
  int mode;                  // DRAG_*
  int window;
  int last_x, last_y;        // last pointer position
  int fixed_x, fixed_y;      // rubber band: the corner that stays, and the one the pointer moves
  int moving_x, moving_y;
  window_band band;          // normalised, screen coordinates
};

// Windows are indexed in registration order and no entry is removed before window_done, so an
// index stays valid and pointers into the static table keep pointing at the same entry.
static twindow windows[WINDOW_MAX];
static int window_total;
// The tree each layer routes from, -1 when the layer is empty. Frames go to root, then modal, then
// float; input goes to one tree only.
static int layer_root = -1, layer_float = -1, layer_modal = -1;
static fevent fevents[WINDOW_FEVENTS];
// Head equal to tail means empty, so the ring holds at most WINDOW_FEVENTS - 1 events.
static int fevent_head, fevent_tail;   // head: next free slot; tail: oldest waiting
static window_drag drag;
// Cleared for each routed event; once set, windows later on the walk treat the pointer as outside
// them, so only the topmost window that was hit gets the event in its own coordinates.
static int claimed;                     // a mouse event reached a window it was inside
static shadow *collapsed_shadow;        // shared by every collapsed window
static font *caption_font = &font12;
static int32_t caption_colour, caption_shadow;

// Margins for window_keep_reachable: a window must overlap the area from x 64 and y 32 to 32
// pixels short of the screen's right and bottom edges.
enum { REACH_LEFT = 64, REACH_TOP = 32, REACH_RIGHT_GAP = 32, REACH_BOTTOM_GAP = 32 };

// Indexes at or past window_total are unregistered slots.
static int window_valid(int w) { return w >= 0 && w < window_total; }

// ---- Set-up and shutdown ------------------------------------------------------------------------------------

void window_init(void) {
  // Resets the table, layers, posted ring and drag. A second call releases the collapsed shadow
  // made by the first before making a new one.
  std::memset(windows, 0, sizeof windows);
  window_total = 0;
  layer_root = layer_float = layer_modal = -1;
  fevent_head = fevent_tail = 0;
  std::memset(&drag, 0, sizeof drag);
  drag.window = -1;
  claimed = 0;
  shadow_release(collapsed_shadow);
  // The shared collapsed shadow holds both kinds and uses frame style 16, so a collapsed strip
  // shows the small shadow at rest and the large one while moved.
  collapsed_shadow = shadow_create(SHADOW_SMALL | SHADOW_LARGE, WINDOW_COLLAPSED_W, WINDOW_COLLAPSED_H, 16);
  caption_font = &font12;
  caption_colour = ge_colour(GE_WINDOW_TITLE_TEXT);
  caption_shadow = ge_colour(GE_WINDOW_TITLE_TEXT_SHADOW);
  button_reset();
}

void window_set_caption_style(font *f, int32_t colour, int32_t shadow_colour) {
  caption_font = f;
  caption_colour = colour;
  caption_shadow = shadow_colour;
}

// Every window gets WE_DESTROY before anything is freed, so a handler cleaning up still finds all
// titles and shadows in place.
void window_done(void) {
  for (int i = 0; i < window_total; i++) {
    io_event event = {WE_DESTROY, 0, 0, 0};
    if (windows[i].handler) windows[i].handler(i, &event);
  }
  for (int i = 0; i < window_total; i++) {
    io_mem_free(windows[i].title);
    windows[i].title = nullptr;
    // Only own_shadow is released here; drawn_shadow may point at the shared collapsed shadow,
    // which is released once below.
    shadow_release(windows[i].own_shadow);
    windows[i].own_shadow = windows[i].drawn_shadow = nullptr;
  }
  shadow_release(collapsed_shadow);
  collapsed_shadow = nullptr;
  window_total = 0;
  layer_root = layer_float = layer_modal = -1;
  fevent_head = fevent_tail = 0;
  drag.mode = DRAG_NONE;
  drag.window = -1;
}

// ---- Invalidation ---------------------------------------------------------------------------------------------

static void mark_dirty(int x, int y, int w, int h) {
  // While a modal window is up, its loop owns the surface's repainting.
  if (layer_modal >= 0 && io_dialog_running())
    io_dialog_invalidate(x, y, w, h);
  else
    clip_mark(x, y, w, h);
}

// The window's rectangle grown by the shadow it draws (the large one when asked).
static void invalidate_window(int w, int large) {
  const twindow *win = &windows[w];
  int x = win->ax, y = win->ay, width = win->w, height = win->h;
  if ((win->style & WS_SHADOW) && win->drawn_shadow) {
    int ex, ey, ew, eh;
    shadow_extent(win->drawn_shadow, large, &ex, &ey, &ew, &eh);
    // The extent belongs to the size the shadow was made for; the window may be of another size.
    x += ex;
    y += ey;
    // Example: a small shadow (margin 7, offset 2) made for 100 x 80 has extent (-5, -5, 114, 94);
    // for a window now 120 x 80 the width becomes 114 - 100 + 120 = 134.
    width = ew - win->drawn_shadow->w + width;
    height = eh - win->drawn_shadow->h + height;
  }
  mark_dirty(x, y, width, height);
}

// A window being moved draws, and is invalidated with, its large shadow.
static int being_moved(int w) { return drag.mode == DRAG_MOVE && drag.window == w; }

void window_invalidate(int w) {
  if (!window_valid(w)) return;
  invalidate_window(w, being_moved(w));
}

void window_invalidate_rect(int w, int x, int y, int width, int height) {
  if (!window_valid(w)) return;
  mark_dirty(windows[w].ax + x, windows[w].ay + y, width, height);
}

// Invalidates the window and its visible descendants; hidden subtrees are skipped.
static void invalidate_tree(int w) {
  window_invalidate(w);
  for (int c = windows[w].first_child; c >= 0; c = windows[c].next)
    if (windows[c].visible) invalidate_tree(c);
}

// ---- Positions ----------------------------------------------------------------------------------------------

static void update_absolute(int w) {
  // Recomputes ax and ay from the parent's absolute position, then recurses into every child,
  // hidden ones included, so showing a child later needs no fix-up.
  twindow *win = &windows[w];
  if (win->parent >= 0) {
    win->ax = windows[win->parent].ax + win->x;
    win->ay = windows[win->parent].ay + win->y;
  } else {
    win->ax = win->x;
    win->ay = win->y;
  }
  for (int c = win->first_child; c >= 0; c = windows[c].next) update_absolute(c);
}

// Moves without the collapsed-strip correction that window_move applies to callers' positions.
static void move_raw(int w, int x, int y) {
  // Root windows stay at (0, 0). Both the old and the new rectangle are invalidated, so the area
  // left behind is repainted too.
  if (windows[w].style & WS_ROOT) return;
  window_invalidate(w);
  windows[w].x = x;
  windows[w].y = y;
  update_absolute(w);
  window_invalidate(w);
}

static void place_caption_buttons(int w) {
  const twindow *win = &windows[w];
  // Collapse and expand share the slot 36 pixels from the right edge, only one of them being
  // visible at a time; hide sits at the right end.
  if (win->btn_collapse >= 0) move_raw(win->btn_collapse, win->w - 36, 0);
  if (win->btn_expand >= 0) move_raw(win->btn_expand, win->w - 36, 0);
  if (win->btn_hide >= 0) move_raw(win->btn_hide, win->w - WINDOW_CAPTION, 0);
}

// ---- Registration and properties -------------------------------------------------------------------------------

int window_register(int parent, int style, int x, int y, int w, int h, window_handler handler, void *data) {
  if (window_total >= WINDOW_MAX) io_fatal("window_register: windows[] is full");
  // Every movable or framed window gets a shadow.
  if (style & (WS_MOVABLE | WS_FRAMED)) style |= WS_SHADOW;
  int index = window_total++;
  twindow *win = &windows[index];
  std::memset(win, 0, sizeof *win);
  win->style = style;
  win->w = w;
  win->h = h;
  win->handler = handler;
  win->data = data;
  win->x = win->ax = x;
  win->y = win->ay = y;
  win->visible = 1;
  win->parent = -1;
  win->prev = win->next = win->first_child = win->last_child = -1;
  win->btn_collapse = win->btn_expand = win->btn_hide = -1;
  if (style & WS_ROOT) {
    // A root window ignores the given rectangle and covers the screen.
    win->x = win->y = win->ax = win->ay = 0;
    win->w = screen.width;
    win->h = screen.height;
  }
  // A WS_CHILD is appended as its parent's last child, which paints last and sees input first.
  assert((!(style & WS_CHILD) || window_valid(parent)) && "window_register: register a WS_CHILD's parent first");
  if ((style & WS_CHILD) && window_valid(parent)) {
    twindow *p = &windows[parent];
    win->parent = parent;
    win->prev = p->last_child;
    if (p->last_child >= 0)
      windows[p->last_child].next = index;
    else
      p->first_child = index;
    p->last_child = index;
    win->ax = p->ax + win->x;
    win->ay = p->ay + win->y;
  }
  // The caption buttons are registered as children; `win` may not be used across the calls below.
  if (style & WS_COLLAPSIBLE) {
    int collapse = button_register(index, BS_PUSH | BS_ICON, 0, 0, 0, 0, WINDOW_ICON_COLLAPSE, nullptr, 0, 0);
    int expand = button_register(index, BS_PUSH | BS_ICON, 0, 0, 0, 0, WINDOW_ICON_EXPAND, nullptr, 0, 0);
    windows[index].btn_collapse = collapse;
    windows[index].btn_expand = expand;
    // The expand button starts hidden; window_collapse swaps the visibility of the two.
    windows[expand].visible = 0;
  }
  if (style & WS_HIDEABLE)
    windows[index].btn_hide = button_register(index, BS_PUSH | BS_ICON, 0, 0, 0, 0, WINDOW_ICON_HIDE, nullptr, 0, 0);
  place_caption_buttons(index);
  if (style & WS_SHADOW) {
    twindow *self = &windows[index];
    // Only a movable window's shadow holds both sizes, so it can switch to the large one while
    // moved; others hold just the small one.
    self->own_shadow = shadow_create((style & WS_MOVABLE) ? SHADOW_SMALL | SHADOW_LARGE : SHADOW_SMALL, self->w,
                                     self->h, 0);
    self->drawn_shadow = self->own_shadow;
  }
  window_invalidate(index);
  return index;
}

int window_count(void) { return window_total; }

const twindow *window_get(int w) { return window_valid(w) ? &windows[w] : nullptr; }

// A null title is stored as the empty string. The buffer is reused while io_mem_size reports
// enough room, so shortening a title does not reallocate. Only framed windows draw the title, so
// only they invalidate their caption strip.
void window_set_title(int w, const char *title) {
  if (!window_valid(w)) return;
  if (!title) title = "";
  long need = (long)std::strlen(title) + 1;
  twindow *win = &windows[w];
  if (!win->title || io_mem_size(win->title) < need) {
    io_mem_free(win->title);
    win->title = (char *)io_mem_alloc(need);
  }
  std::memcpy(win->title, title, (size_t)need);
  if (win->style & WS_FRAMED) window_invalidate_rect(w, 0, 0, win->w, WINDOW_CAPTION);
}

const char *window_get_title(int w) {
  return window_valid(w) && windows[w].title ? windows[w].title : "";
}

void *window_get_data(int w) { return window_valid(w) ? windows[w].data : nullptr; }

int window_get_parent(int w) { return window_valid(w) ? windows[w].parent : -1; }

void window_show(int w, int visible) {
  if (!window_valid(w)) return;
  visible = visible != 0;
  // Setting the state the window already has does nothing.
  if (windows[w].visible == visible) return;
  // Both ways the area changes: what appears must be drawn, what goes must be drawn over.
  if (!visible) invalidate_tree(w);
  windows[w].visible = visible;
  if (visible) invalidate_tree(w);
}

int window_visible(int w) { return window_valid(w) && windows[w].visible; }

void window_move(int w, int x, int y) {
  if (!window_valid(w)) return;
  const twindow *win = &windows[w];
  // A collapsed strip stands at x + saved_w - w, keeping the full window's right edge, so callers'
  // positions refer to the full window. Example: saved_w 300 and w 120 put a move to x 50 at 230.
  if (win->collapsed) x += win->saved_w - win->w;
  move_raw(w, x, y);
}

void window_get_pos(int w, int *x, int *y) {
  *x = window_valid(w) ? windows[w].x : 0;
  *y = window_valid(w) ? windows[w].y : 0;
}

void window_get_abs(int w, int *x, int *y) {
  *x = window_valid(w) ? windows[w].ax : 0;
  *y = window_valid(w) ? windows[w].ay : 0;
}

void window_resize(int w, int width, int height) {
  if (!window_valid(w)) return;
  twindow *win = &windows[w];
  // While collapsed only the saved size changes; the strip keeps its size and nothing is
  // invalidated.
  if (win->collapsed) {
    win->saved_w = width;
    win->saved_h = height;
    return;
  }
  window_invalidate(w);
  win->w = width;
  win->h = height;
  place_caption_buttons(w);
  if (win->own_shadow) shadow_resize(win->own_shadow, width, height);
  window_invalidate(w);
}

// Reports the full size even while collapsed.
void window_get_size(int w, int *width, int *height) {
  const twindow *win = window_valid(w) ? &windows[w] : nullptr;
  *width = !win ? 0 : win->collapsed ? win->saved_w : win->w;
  *height = !win ? 0 : win->collapsed ? win->saved_h : win->h;
}

void window_collapse(int w, int collapse) {
  if (!window_valid(w)) return;
  twindow *win = &windows[w];
  collapse = collapse != 0;
  if (win->collapsed == collapse) return;
  window_invalidate(w);
  // old_w is read before the size changes so move_raw below can keep the right edge. Example: full
  // width 300 at x 50 and strip width 120: collapsing moves x to 230, expanding moves it back to
  // 50.
  int old_w = win->w;
  if (collapse) {
    win->saved_w = win->w;
    win->saved_h = win->h;
    win->w = WINDOW_COLLAPSED_W;
    win->h = WINDOW_COLLAPSED_H;
    win->drawn_shadow = collapsed_shadow;
  } else {
    win->w = win->saved_w;
    win->h = win->saved_h;
    // A resize while collapsed changed only the saved size: the own shadow follows now.
    if (win->own_shadow) shadow_resize(win->own_shadow, win->w, win->h);
    win->drawn_shadow = win->own_shadow;
  }
  win->collapsed = collapse;
  if (win->btn_collapse >= 0) windows[win->btn_collapse].visible = !collapse;
  if (win->btn_expand >= 0) windows[win->btn_expand].visible = collapse;
  place_caption_buttons(w);
  // The right edge stays where it was.
  move_raw(w, win->x + old_w - win->w, win->y);
}

int window_collapsed(int w) { return window_valid(w) && windows[w].collapsed; }

// Detaches w from its parent's child list, patching first_child or last_child at the ends; w must
// have a parent.
static void unlink_child(int w) {
  twindow *win = &windows[w];
  twindow *p = &windows[win->parent];
  if (win->prev >= 0)
    windows[win->prev].next = win->next;
  else
    p->first_child = win->next;
  if (win->next >= 0)
    windows[win->next].prev = win->prev;
  else
    p->last_child = win->prev;
  win->prev = win->next = -1;
}

// Makes w its parent's last child, painted last and given input first. Windows without a parent,
// and ones already last, are left alone.
void window_to_front(int w) {
  if (!window_valid(w)) return;
  twindow *win = &windows[w];
  if (!(win->style & WS_CHILD) || win->parent < 0) return;
  twindow *p = &windows[win->parent];
  if (p->last_child == w) return;
  unlink_child(w);
  win->prev = p->last_child;
  if (p->last_child >= 0)
    windows[p->last_child].next = w;
  else
    p->first_child = w;
  p->last_child = w;
  invalidate_tree(w);
}

// Half-open test against the absolute rectangle; w must be a registered index.
int window_contains(int w, int sx, int sy) {
  const twindow *win = &windows[w];
  return sx >= win->ax && sx < win->ax + win->w && sy >= win->ay && sy < win->ay + win->h;
}

// ---- Layers ---------------------------------------------------------------------------------------------------

void window_focus(int w) {
  // Only root or float windows can head those layers, any other style is fatal; the modal layer is
  // set through window_set_modal_layer.
  int style = window_valid(w) ? windows[w].style : 0;
  if (style & WS_ROOT)
    layer_root = w;
  else if (style & WS_FLOAT)
    layer_float = w;
  else
    io_fatal("window_focus: invalid style");
  invalidate_tree(w);
}

int window_root_layer(void) { return layer_root; }
int window_float_layer(void) { return layer_float; }
int window_modal_layer(void) { return layer_modal; }
// An invalid index clears the modal layer.
void window_set_modal_layer(int w) { layer_modal = window_valid(w) ? w : -1; }

// ---- Delivery to one window -------------------------------------------------------------------------------------

static int is_mouse(int type) { return type == EV_MOUSE_DOWN || type == EV_MOUSE_UP || type == EV_MOUSE_MOVE; }

// drag.band is in screen coordinates; subtracting the window's absolute position makes it relative
// to the origin deliver set for the frame.
static void draw_band(void) {
  const twindow *win = &windows[drag.window];
  ge_set_pen(2, ge_colour(GE_SELECTION));
  ge_rect_outline(drag.band.x - win->ax, drag.band.y - win->ay, drag.band.w, drag.band.h);
}

// Draws what the manager itself owns of a window in a frame: its shadow, then its caption strip and title.
static void draw_frame_parts(int w) {
  // The shadow is drawn at absolute coordinates, the caption relative to the frame origin, and the
  // title at absolute coordinates 24 pixels in, centred vertically in the caption strip.
  const twindow *win = &windows[w];
  if ((win->style & WS_SHADOW) && win->drawn_shadow) shadow_draw(win->drawn_shadow, being_moved(w), win->ax, win->ay);
  if (!(win->style & WS_FRAMED)) return;
  ge_caption(0, 0, win->w, (win->style & WS_MOVABLE) != 0, (win->style & WS_COLLAPSIBLE) != 0,
             (win->style & WS_HIDEABLE) != 0);
  if (win->title && caption_font) {
    text_set_style(caption_font, caption_colour, caption_shadow);
    text_draw(win->title, win->ax + 24, win->ay + (WINDOW_CAPTION - caption_font->height) / 2);
  }
}

// The per-window step every routing path uses. The event is copied; returns nonzero when handled.
static int deliver(int w, const io_event *arrived) {
  twindow *win = &windows[w];
  io_event event = *arrived;
  const int movable_framed = WS_MOVABLE | WS_FRAMED;

  // A press in the caption strip of a movable framed window starts a move before the handler sees
  // it, unless a window above already claimed the press.
  if (event.type == EV_MOUSE_DOWN && !claimed && (win->style & movable_framed) == movable_framed &&
      event.p1 >= win->ax && event.p1 < win->ax + win->w && event.p2 >= win->ay &&
      event.p2 < win->ay + WINDOW_CAPTION) {
    window_start_move(w);
    return 1;
  }

  switch (event.type) {
    case EV_FRAME:
      ge_set_origin(win->ax, win->ay);
      event.p1 = win->w;
      event.p2 = win->h;
      draw_frame_parts(w);
      // A collapsed window draws only its frame parts; its handler gets no frame event.
      if (win->collapsed) return 0;
      break;
    case EV_MOUSE_DOWN:
    case EV_MOUSE_UP:
    case EV_MOUSE_MOVE: {
      // hover follows the current pointer for every mouse event, whether or not this window
      // receives the event.
      win->hover = window_contains(w, io_mouse_x, io_mouse_y);
      if (win->hover && !claimed) {
        // A WS_MOUSETHROUGH window takes the event without claiming it, so windows beneath can
        // receive it too. The coordinates become window-relative.
        if (!(win->style & WS_MOUSETHROUGH)) claimed = 1;
        event.p1 -= win->ax;
        event.p2 -= win->ay;
      } else {
        // Windows not hit, or beneath a claimed hit, hear of the event only with WS_OUTSIDE, as
        // WE_MOUSE_OUTSIDE with screen coordinates.
        if (!(win->style & WS_OUTSIDE)) return 0;
        event.type = WE_MOUSE_OUTSIDE;
      }
      break;
    }
    case WE_CAPTURE_FRAME:
      ge_set_origin(win->ax, win->ay);
      event.p1 = win->w;
      event.p2 = win->h;
      break;
    case WE_CLICKED:
      // Clicks of the manager's own caption buttons are acted on here and never reach the handler;
      // the p1 >= 0 test keeps -1, an absent button, from matching.
      if (event.p1 >= 0 && event.p1 == win->btn_hide) {
        window_show(w, 0);
        return 1;
      }
      if (event.p1 >= 0 && event.p1 == win->btn_collapse) {
        window_collapse(w, 1);
        return 1;
      }
      if (event.p1 >= 0 && event.p1 == win->btn_expand) {
        window_collapse(w, 0);
        return 1;
      }
      break;
    default:
      break;
  }

  int handled = win->handler ? win->handler(w, &event) : 0;
  win = &windows[w];   // the handler may have registered windows; the table itself never moves
  // An unhandled press inside a movable window raises it and counts as handled. The arrived event
  // is tested because the copy's type may have become WE_MOUSE_OUTSIDE.
  if (!handled && (win->style & WS_MOVABLE) && win->hover && arrived->type == EV_MOUSE_DOWN) {
    window_to_front(w);
    handled = 1;
  }
  // The rubber band is drawn after the handler so it lies over the window's content.
  if (arrived->type == EV_FRAME && drag.mode == DRAG_RUBBER && drag.window == w) draw_band();
  return handled;
}

// ---- Routing walks ------------------------------------------------------------------------------------------------

static int framed_collapsed(const twindow *win) { return win->collapsed && (win->style & WS_FRAMED); }

// Frames and ticks: the window, then its children in painting order.
static int walk_paint_order(int w, const io_event *event) {
  // A handled event ends the whole walk. A collapsed framed window passes the event only to its
  // collapse and expand buttons, skipping its other children.
  if (!windows[w].visible) return 0;
  if (deliver(w, event)) return 1;
  const twindow *win = &windows[w];
  if (framed_collapsed(win)) {
    int buttons[2] = {win->btn_collapse, win->btn_expand};
    for (int b : buttons)
      if (b >= 0 && walk_paint_order(b, event)) return 1;
    return 0;
  }
  for (int c = win->first_child; c >= 0;) {
    // next is read before delivery because the child may raise itself and change its links.
    int next = windows[c].next;
    if (walk_paint_order(c, event)) return 1;
    c = next;
  }
  return 0;
}

// Input: the topmost window first; a window's children before the window itself.
static int walk_topmost_first(int w, const io_event *event) {
  // Mirror of walk_paint_order: the last child first and the window itself last, so the topmost
  // window sees input first and can claim it.
  if (!windows[w].visible) return 0;
  const twindow *win = &windows[w];
  if (framed_collapsed(win)) {
    int buttons[2] = {win->btn_expand, win->btn_collapse};
    for (int b : buttons)
      if (b >= 0 && walk_topmost_first(b, event)) return 1;
  } else {
    for (int c = win->last_child; c >= 0;) {
      int prev = windows[c].prev;
      if (walk_topmost_first(c, event)) return 1;
      c = prev;
    }
  }
  return deliver(w, event);
}

static int clamp_to(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Turns the two corners into a rectangle with non-negative size. Example: fixed (50, 40) and
// moving (20, 70) give (20, 40, 30, 30).
static void band_normalise(void) {
  drag.band.x = drag.fixed_x < drag.moving_x ? drag.fixed_x : drag.moving_x;
  drag.band.y = drag.fixed_y < drag.moving_y ? drag.fixed_y : drag.moving_y;
  drag.band.w = std::abs(drag.moving_x - drag.fixed_x);
  drag.band.h = std::abs(drag.moving_y - drag.fixed_y);
}

// The band's outline covers its right and bottom edge pixels too.
static void invalidate_band(void) { mark_dirty(drag.band.x, drag.band.y, drag.band.w + 1, drag.band.h + 1); }

// Capture and rubber drags keep the pointer inside the window's rectangle, a move follows it
// freely; nothing happens unless the position changed.
static void drag_pointer_move(void) {
  int px = io_mouse_x, py = io_mouse_y;
  const twindow *win = &windows[drag.window];
  if (drag.mode == DRAG_CAPTURE || drag.mode == DRAG_RUBBER) {
    px = clamp_to(px, win->ax, win->ax + win->w - 1);
    py = clamp_to(py, win->ay, win->ay + win->h - 1);
  }
  if (px == drag.last_x && py == drag.last_y) return;
  int dx = px - drag.last_x, dy = py - drag.last_y;
  drag.last_x = px;
  drag.last_y = py;
  if (drag.mode == DRAG_MOVE) {
    // move_raw takes the delta as it is, without window_move's collapsed correction.
    move_raw(drag.window, win->x + dx, win->y + dy);
  } else if (drag.mode == DRAG_CAPTURE) {
    window_point point = {px - win->ax, py - win->ay};
    io_event event = {WE_CAPTURE_MOVE, dx, dy, (io_arg)&point};
    deliver(drag.window, &event);
  } else {
    drag.moving_x += dx;
    drag.moving_y += dy;
    // The old band area is invalidated before normalising and the new one after, so both the
    // erased and the new outline are repainted.
    invalidate_band();
    band_normalise();
    invalidate_band();
    // The handler gets the band relative to the window; drag.band itself stays in screen
    // coordinates.
    window_band relative = drag.band;
    relative.x -= win->ax;
    relative.y -= win->ay;
    io_event event = {WE_RUBBER_MOVE, dx, dy, (io_arg)&relative};
    deliver(drag.window, &event);
  }
}

// While a drag is active it sees each input event first; returns 1 when it consumed the event.
static int drag_take(const io_event *event) {
  // A key press or an interrupt ends any drag. In a capture every press and release goes straight
  // to the handler with 8 added to p3; otherwise a release ends the drag and a press goes on to
  // normal routing. Every other event is swallowed while a drag runs.
  if (drag.mode == DRAG_NONE) return 0;
  if (is_mouse(event->type)) drag.band.control = (event->p3 & 4) != 0;
  switch (event->type) {
    case EV_KEY_DOWN:
    case EV_INTERRUPT:
      window_end_drag();
      return 1;
    case EV_MOUSE_DOWN:
    case EV_MOUSE_UP:
      if (drag.mode == DRAG_CAPTURE) {
        io_event copy = *event;
        copy.p3 |= 8;
        window_handler handler = windows[drag.window].handler;
        if (handler) handler(drag.window, &copy);
        return 1;
      }
      if (event->type == EV_MOUSE_DOWN) return 0;
      window_end_drag();
      return 1;
    case EV_MOUSE_MOVE:
      drag_pointer_move();
      return 1;
    default:
      return 1;
  }
}

// ---- Drags ----------------------------------------------------------------------------------------------------

void window_start_move(int w) {
  if (!window_valid(w)) return;
  // Starting a drag ends the running one first, with its end events.
  if (drag.mode != DRAG_NONE) window_end_drag();
  drag.mode = DRAG_MOVE;
  drag.window = w;
  drag.last_x = io_mouse_x;
  drag.last_y = io_mouse_y;
  window_to_front(w);
  window_invalidate(w);
}

static void start_clamped(int w, int mode) {
  if (!window_valid(w)) return;
  if (drag.mode != DRAG_NONE) window_end_drag();
  const twindow *win = &windows[w];
  drag.mode = mode;
  drag.window = w;
  // The start point is clamped into the window, so the first delta is measured from inside it.
  drag.last_x = clamp_to(io_mouse_x, win->ax, win->ax + win->w - 1);
  drag.last_y = clamp_to(io_mouse_y, win->ay, win->ay + win->h - 1);
}

void window_start_capture(int w) { start_clamped(w, DRAG_CAPTURE); }

void window_start_rubber(int w) {
  start_clamped(w, DRAG_RUBBER);
  // start_clamped leaves the mode unchanged for an invalid window, and this check then skips the
  // band set-up.
  if (drag.mode != DRAG_RUBBER) return;
  drag.fixed_x = drag.moving_x = drag.last_x;
  drag.fixed_y = drag.moving_y = drag.last_y;
  drag.band.control = (io_mouse_buttons & 4) != 0;
  band_normalise();
}

void window_end_drag(void) {
  // The mode is cleared before the end events, so the handlers see no drag running.
  int mode = drag.mode, w = drag.window;
  drag.mode = DRAG_NONE;
  if (mode == DRAG_MOVE) {
    // The large shadow of the move is still on screen: erase its whole extent.
    invalidate_window(w, 1);
  } else if (mode == DRAG_CAPTURE) {
    io_event event = {WE_CAPTURE_END, 0, 0, 0};
    deliver(w, &event);
  } else if (mode == DRAG_RUBBER) {
    window_band band = drag.band;
    io_event event = {WE_RUBBER_END, 0, 0, (io_arg)&band};
    deliver(w, &event);
    // The band area is invalidated after the handler, so its outline gets erased.
    invalidate_band();
  }
}

int window_drag_mode(void) { return drag.mode; }
int window_drag_window(void) { return drag.mode == DRAG_NONE ? -1 : drag.window; }

// ---- Posted events and routing --------------------------------------------------------------------------------

void post_event(int target, int type, io_arg p1, io_arg p2, io_arg p3) {
  // Fatal when full, one slot always staying free to tell full from empty.
  int next = (fevent_head + 1) % WINDOW_FEVENTS;
  if (next == fevent_tail) io_fatal("twindow: post_event: fevents[] is full");
  fevents[fevent_head] = {target, type, p1, p2, p3};
  fevent_head = next;
}

// Events posted while draining are delivered in the same drain.
static void drain_posted(void) {
  while (fevent_tail != fevent_head) {
    fevent f = fevents[fevent_tail];
    fevent_tail = (fevent_tail + 1) % WINDOW_FEVENTS;
    // Events whose target is invalid or hidden when drained are dropped.
    if (!window_valid(f.target) || !windows[f.target].visible) continue;
    io_event event = {f.type, f.p1, f.p2, f.p3};
    deliver(f.target, &event);
  }
}

void window_route(io_event *event) {
  claimed = 0;
  if (event->type == EV_FRAME || event->type == EV_TICK) {
    // Frames and ticks reach every layer in this order, so the float layer paints last, over the
    // others.
    const int layers[3] = {layer_root, layer_modal, layer_float};
    for (int layer : layers)
      if (layer >= 0) walk_paint_order(layer, event);
    // A capturing window gets an extra WE_CAPTURE_FRAME after all layers have painted, so what it
    // draws lies over every other window.
    if (event->type == EV_FRAME && drag.mode == DRAG_CAPTURE) {
      io_event capture = {WE_CAPTURE_FRAME, 0, 0, 0};
      deliver(drag.window, &capture);
    }
  } else if (!drag_take(event)) {
    // Input reaches one tree only: the modal layer if set, else float, else root.
    int tree = layer_modal >= 0 ? layer_modal : layer_float >= 0 ? layer_float : layer_root;
    if (tree >= 0) walk_topmost_first(tree, event);
  }
  // Posted events are delivered after every route, frames and ticks included.
  drain_posted();
}

// ---- Keeping a window reachable ---------------------------------------------------------------------------------

static int corner_shift(int c, int lo, int hi) { return c < lo ? lo - c : c > hi ? hi - c : 0; }

void window_keep_reachable(int w) {
  if (!window_valid(w)) return;
  const twindow *win = &windows[w];
  const int right = screen.width - REACH_RIGHT_GAP, bottom = screen.height - REACH_BOTTOM_GAP;
  const int x0 = win->ax, y0 = win->ay, x1 = win->ax + win->w - 1, y1 = win->ay + win->h - 1;
  // Nothing moves while the window overlaps the reachable area.
  if (x0 <= right && x1 >= REACH_LEFT && y0 <= bottom && y1 >= REACH_TOP) return;
  const int corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  int best_dx = 0, best_dy = 0;
  double best = -1;
  // Each corner gives the shift that brings it into the area and the shortest shift is used.
  // Example on a 640-wide screen: corners at x 700 and 800 give -92 and -192, so the window moves
  // 92 left.
  for (const auto &corner : corners) {
    int dx = corner_shift(corner[0], REACH_LEFT, right), dy = corner_shift(corner[1], REACH_TOP, bottom);
    if (dx == 0 && dy == 0) return;
    double length = std::sqrt((double)dx * dx + (double)dy * dy);
    if (best < 0 || length <= best) {   // the later corner wins a tie
      best = length;
      best_dx = dx;
      best_dy = dy;
    }
  }
  move_raw(w, win->x + best_dx, win->y + best_dy);
}

// ---- Drawing at the window's position -----------------------------------------------------------------------------

void window_draw_cached(int w, int image_id, int x, int y) {
  // The image is unlocked whether or not the lock returned one; positions are relative to the
  // window's absolute corner.
  img *image = img_lock(image_id);
  if (image) img_draw(image, windows[w].ax + x, windows[w].ay + y);
  img_unlock(image_id);
}

void window_draw_cached_part(int w, int image_id, int x, int y, int sx, int sy, int width, int height) {
  img *image = img_lock(image_id);
  if (image) img_draw(image, windows[w].ax + x, windows[w].ay + y, sx, sy, width, height);
  img_unlock(image_id);
}

// Like the cached draws these add the window's absolute position; w must be a registered index.
void window_draw_img(int w, const img *image, int x, int y) { img_draw(image, windows[w].ax + x, windows[w].ay + y); }

void window_draw_img_shadow(int w, const img *image, int x, int y) {
  img_draw_shadow(image, windows[w].ax + x, windows[w].ay + y);
}

// Returns text_draw's result.
int window_draw_text(int w, const char *text, int x, int y) {
  return text_draw(text, windows[w].ax + x, windows[w].ay + y);
}
