// Buttons: child windows with a skin bevel, icon and caption, hover light, toggles, radio groups, shortcut keys.
#pragma once

#include <cstdint>

#include "game/kernel/kernel.h"
#include "game/resources/font.h"

enum {
  BS_PUSH = 0x1,            // "on" look follows hover, content centred, never selected; implies BS_NOTIFY
  BS_TOGGLE = 0x2,          // a click flips `selected` (low three bits equal 2)
  BS_RADIO = 0x4,           // member of a radio group (low three bits equal 4)
  BS_TEXT = 0x8,            // shows the caption text
  BS_CUSTOM = 0x20,         // drawn by its own function
  BS_NOTIFY = 0x40,         // posts WE_CLICKED to its target when clicked
  BS_RGFIRST = 0x80,        // first button of a radio group
  BS_RGLAST = 0x100,        // last button of a radio group
  BS_ICON = 0x200,          // shows a skin icon (the "on" look is the next icon)
  BS_BEVEL = 0x400,         // skin bevel background over its whole size
  BS_SHADOW = 0x800,        // casts a window shadow
  BS_DISABLEDCLICK = 0x1000,  // a click while disabled posts WE_CLICKED_DISABLED
};

enum { BUTTON_POP = 3000 };  // force-feedback pop when the pointer comes over a button

typedef void (*button_draw_fn)(int window);

struct button {
  int32_t style;
  int32_t text_w, text_h;    // caption size in the button font; text_h without the shadow offset
  int32_t key;               // shortcut kernel key code, 0 for none
  int32_t icon;
  int32_t icon_w, icon_h;
  int32_t bevel;
  int32_t selected;
  int32_t enabled;
  int32_t hovered;
  int32_t group_first, group_last;
  int32_t target;            // -1: the parent
  button_draw_fn draw;
};

// Font and text colours (normal, disabled, under the pointer, shadow), set once at start-up from the skin.
void button_set_look(font *button_font, int32_t normal, int32_t disabled, int32_t hover, int32_t shadow);

// A width or height of 0 takes the content's natural size. `text` is the caption (BS_TEXT); `draw` draws a
// BS_CUSTOM button. Radio-group mistakes are fatal ("button_register: next BS_RGFIRST for %s",
// "button_register: where is for %s BS_RGFIRST?").
int button_register(int parent, int style, int x, int y, int w, int h, int icon, const char *text, int bevel,
                    int key, button_draw_fn draw = nullptr);
// The natural size the registration would choose.
void button_natural_size(int style, int icon, const char *text, int *w, int *h);

void button_set_enabled(int window, int enabled);
void button_set_selected(int window, int selected);   // ignored for BS_PUSH
void button_set_bevel(int window, int bevel);
void button_set_target(int window, int target);
const button *button_get(int window);                 // null when the window is no button
int button_selected(int window);
int button_hovered(int window);
// Forgets an open radio group (start-up).
void button_reset(void);

int button_handler(int window, io_event *event);
