// Buttons: registration with natural sizes and radio groups, drawing, hover, clicks by mouse and shortcut key.
#include "game/ui/button.h"

#include <cstring>

#include "game/kernel/shell.h"
#include "game/kernel/support.h"
#include "game/resources/skin.h"
#include "game/resources/text.h"
#include "game/ui/window.h"

// Drawing uses font15 until button_set_look runs; the colours start at 0.
static font *button_font = &font15;
static int32_t button_colour_normal, button_colour_disabled, button_colour_hover, button_colour_shadow;
static int button_group_open = -1;   // first button of the radio group being registered, -1 when none

// The low three bits hold the kind (push 1, toggle 2, radio 4); a style mixing two kinds matches
// neither test.
static int is_toggle(int style) { return (style & 7) == BS_TOGGLE; }
static int is_radio(int style) { return (style & 7) == BS_RADIO; }

void button_set_look(font *f, int32_t normal, int32_t disabled, int32_t hover, int32_t shadow) {
  button_font = f;
  button_colour_normal = normal;
  button_colour_disabled = disabled;
  button_colour_hover = hover;
  button_colour_shadow = shadow;
}

void button_reset(void) { button_group_open = -1; }

// Only windows handled by button_handler count, so any other window, or an index window_get
// rejects, gives null.
const button *button_get(int w) {
  const twindow *win = window_get(w);
  return win && win->handler == button_handler ? (const button *)win->data : nullptr;
}

static button *button_of(int w) { return (button *)button_get(w); }

// Caption size in the button font; the height leaves out the shadow offset.
static void measure_text(const char *text, int *w, int *h) {
  *w = *h = 0;
  // Without a font or a caption the size is 0 by 0.
  if (!button_font || !text) return;
  // Measured with a shadow so that the size does not depend on whether the skin's shadow colour is set.
  text_set_style(button_font, button_colour_normal, 0);
  text_measure(text, w, h);
  if (*h > 0) *h -= button_font->shadow_offset;
}

// Toggles and radios add 5 pixels after the icon and after the text, and a bevelled push button
// adds 15. Example: a toggle with a 16-wide icon and 40-wide text is 16+5+40+5 = 66 wide. The
// height is the taller of icon and text.
static void natural_size(int style, int icon_w, int icon_h, int text_w, int text_h, int *w, int *h) {
  int pad = is_toggle(style) || is_radio(style) ? 5 : 0;
  *w = 0;
  if (style & BS_ICON) *w += icon_w + pad;
  if (style & BS_TEXT) *w += text_w + pad;
  if ((style & BS_PUSH) && (style & BS_BEVEL)) *w += 15;
  int ih = (style & BS_ICON) ? icon_h : 0, th = (style & BS_TEXT) ? text_h : 0;
  *h = ih > th ? ih : th;
}

void button_natural_size(int style, int icon, const char *text, int *w, int *h) {
  int icon_w = 0, icon_h = 0, text_w = 0, text_h = 0;
  if (style & BS_ICON) ge_icon_size(icon, &icon_w, &icon_h);
  if (style & BS_TEXT) measure_text(text, &text_w, &text_h);
  natural_size(style, icon_w, icon_h, text_w, text_h, w, h);
}

int button_register(int parent, int style, int x, int y, int w, int h, int icon, const char *text, int bevel,
                    int key, button_draw_fn draw) {
  button *b = (button *)io_mem_alloc(sizeof(button));
  std::memset(b, 0, sizeof *b);
  // A push button always notifies its target.
  if (style & BS_PUSH) style |= BS_NOTIFY;
  b->style = style;
  b->icon = icon;
  b->bevel = bevel;
  b->key = key;
  b->enabled = 1;
  b->target = -1;
  b->group_first = b->group_last = -1;
  // The draw function is kept only for BS_CUSTOM, so other styles ignore a passed one.
  b->draw = (style & BS_CUSTOM) ? draw : nullptr;
  if (style & BS_ICON) ge_icon_size(icon, &b->icon_w, &b->icon_h);
  if (style & BS_TEXT) measure_text(text, &b->text_w, &b->text_h);
  int nw, nh;
  natural_size(style, b->icon_w, b->icon_h, b->text_w, b->text_h, &nw, &nh);

  // Radio groups are checked before the window exists, so a mistake leaves nothing half made.
  const char *name = text ? text : "";
  if (is_radio(style)) {
    // Each mistake frees the new button before the fatal error.
    if ((style & BS_RGFIRST) && button_group_open >= 0) {
      io_mem_free(b);
      io_fatal("button_register: next BS_RGFIRST for %s", name);
    }
    if (!(style & BS_RGFIRST) && button_group_open < 0) {
      io_mem_free(b);
      io_fatal("button_register: where is for %s BS_RGFIRST?", name);
    }
  }

  int window_style = WS_CHILD | WS_OUTSIDE | ((style & BS_SHADOW) ? WS_SHADOW : 0);
  // A zero width or height takes the natural size computed above.
  int index = window_register(parent, window_style, x, y, w ? w : nw, h ? h : nh, button_handler, b);
  if (style & BS_TEXT) window_set_title(index, text);

  // A group's first and last fields are window indices. At BS_RGLAST, every button from the
  // group's first window up to this one gets group_last, and the group is closed.
  if (is_radio(style)) {
    if (style & BS_RGFIRST) button_group_open = index;
    b->group_first = button_group_open;
    if (style & BS_RGLAST) {
      for (int i = button_group_open; i <= index; i++)
        if (button *member = button_of(i)) member->group_last = index;
      button_group_open = -1;
    }
  }
  return index;
}

// ---- State ----------------------------------------------------------------------------------------------------

void button_set_enabled(int w, int enabled) {
  button *b = button_of(w);
  // Enabled is kept as 0 or 1, and the window repaints only on a real change.
  if (!b || b->enabled == (enabled != 0)) return;
  b->enabled = enabled != 0;
  // A disabled button loses its hover light at once.
  if (!b->enabled) b->hovered = 0;
  window_invalidate(w);
}

void button_set_selected(int w, int selected) {
  button *b = button_of(w);
  // Push buttons are never selected, and an unchanged state repaints nothing.
  if (!b || (b->style & BS_PUSH) || b->selected == (selected != 0)) return;
  b->selected = selected != 0;
  window_invalidate(w);
}

void button_set_bevel(int w, int bevel) {
  button *b = button_of(w);
  if (!b || b->bevel == bevel) return;
  b->bevel = bevel;
  window_invalidate(w);
}

void button_set_target(int w, int target) {
  if (button *b = button_of(w)) b->target = target;
}

int button_selected(int w) {
  const button *b = button_get(w);
  return b ? b->selected : 0;
}

int button_hovered(int w) {
  const button *b = button_get(w);
  return b ? b->hovered : 0;
}

// A target of -1 sends notifications to the parent window.
static int target_of(int w, const button *b) { return b->target >= 0 ? b->target : window_get_parent(w); }

// ---- Drawing and events -----------------------------------------------------------------------------------------

static void button_paint(int w, const button *b, int width, int height) {
  int style = b->style;
  // The "on" look follows hover for push buttons and selection otherwise; the "on" icon is the
  // next icon number.
  int on = (style & BS_PUSH) ? b->hovered : b->selected;
  int pad = is_toggle(style) || is_radio(style) ? 5 : 0;
  if (style & BS_BEVEL) ge_bevel(b->bevel, 0, 0, width, height);
  int x = 0;
  if (style & BS_ICON) {
    // Push buttons centre the icon; other kinds put it at the left after the padding.
    x = ((style & BS_PUSH) ? (width - b->icon_w) / 2 : 0) + pad;
    ge_icon(on ? b->icon + 1 : b->icon, x, (height - b->icon_h) / 2);
    x += b->icon_w;
  }
  if (style & BS_CUSTOM) {
    // A custom button draws over the bevel and icon, and no caption is drawn.
    if (b->draw) b->draw(w);
    return;
  }
  if (!(style & BS_TEXT) || !button_font) return;
  // Disabled takes priority over hover, which takes priority over normal.
  int32_t colour = !b->enabled ? button_colour_disabled : b->hovered ? button_colour_hover : button_colour_normal;
  text_set_style(button_font, colour, button_colour_shadow);
  // A push button centres its caption over the whole width instead of placing it after the icon.
  if (style & BS_PUSH) x = (width - b->text_w) / 2;
  x += pad;
  window_draw_text(w, window_get_title(w), x, (height - b->text_h) / 2);
}

static void clear_hover(int w, button *b) {
  if (!b->hovered) return;
  b->hovered = 0;
  window_invalidate(w);
}

// Returns 1 when the click was taken. A disabled button takes nothing and only reports
// WE_CLICKED_DISABLED when styled to. A radio button clears every button from group_first to
// group_last before selecting itself, and the notification carries the window and its new selected
// state.
static int button_click(int w, button *b) {
  if (!b->enabled) {
    if (b->style & BS_DISABLEDCLICK) post_event(target_of(w, b), WE_CLICKED_DISABLED, w, 0, 0);
    return 0;
  }
  if (is_toggle(b->style)) {
    b->selected = !b->selected;
    window_invalidate(w);
  } else if (is_radio(b->style)) {
    for (int i = b->group_first; i >= 0 && i <= b->group_last; i++)
      button_set_selected(i, 0);
    b->selected = 1;
    window_invalidate(w);
  }
  if (b->style & BS_NOTIFY) post_event(target_of(w, b), WE_CLICKED, w, b->selected, 0);
  return 1;
}

// Hover is set on the first pointer move over an enabled button. It is cleared when the pointer
// leaves, or on a tick that finds the pointer outside. Only a mouse-down with bit 0 of p3, or the
// button's nonzero key, clicks, and only clicks can return 1.
int button_handler(int w, io_event *event) {
  button *b = (button *)window_get_data(w);
  if (!b) return 0;
  switch (event->type) {
    case EV_FRAME:
      button_paint(w, b, (int)event->p1, (int)event->p2);
      return 0;
    case EV_TICK:
      if (!window_contains(w, io_mouse_x, io_mouse_y)) clear_hover(w, b);
      return 0;
    case WE_MOUSE_OUTSIDE:
      clear_hover(w, b);
      return 0;
    case EV_MOUSE_MOVE:
      if (b->enabled && !b->hovered) {
        // The pop fires once per entry because hovered is set right after it.
        io_fbmouse_pop(BUTTON_POP);
        b->hovered = 1;
        window_invalidate(w);
      }
      return 0;
    case EV_MOUSE_DOWN:
      return (event->p3 & 1) ? button_click(w, b) : 0;
    case EV_KEY_DOWN:
      return b->key != 0 && event->p1 == b->key ? button_click(w, b) : 0;
    case WE_DESTROY:
      // The button's data is freed with its window; the window index must not be used as a button
      // afterwards.
      io_mem_free(b);
      return 0;
    default:
      return 0;
  }
}
