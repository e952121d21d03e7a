// The completion preview without widgets: the picture size rule, the canvas (picture, shadowed and tinted
// message box with shaded edges) and the scrolling of a message taller than its text area.
#pragma once

#include <cstdint>

#include "shared/img_view.h"

enum {
  PREVIEW_W = 600, PREVIEW_H = 450,            // the game's 400 x 300 message box times 1.5
  PREVIEW_BOX_W = 400, PREVIEW_BOX_H = 300,
  PREVIEW_BOX_X = (PREVIEW_W - PREVIEW_BOX_W) / 2, PREVIEW_BOX_Y = (PREVIEW_H - PREVIEW_BOX_H) / 2,
  PREVIEW_MIN_SIDE = 40,                       // a tiny picture is enlarged to at least this
  PREVIEW_SHADOW_LEVEL = 114, PREVIEW_SHADOW_OFFSET = 10,
  PREVIEW_TEXT_MARGIN = 30, PREVIEW_TEXT_BOTTOM_MARGIN = 50,
  PREVIEW_TICK_MS = 33, PREVIEW_PAUSE_MS = 1000,
};
inline constexpr double PREVIEW_SHADOW_SIGMA = 10.0;
inline constexpr uint32_t PREVIEW_BACKGROUND = 0x00F3F3F3;   // 243, 243, 243
inline constexpr uint32_t PREVIEW_TINT = 0x8064FFFF;         // red 100, green 255, blue 255 at alpha 128
inline constexpr double PREVIEW_EDGE_LIGHT = 0.4, PREVIEW_EDGE_DARK = -0.2;

// The size the picture is shown at: fitted into the canvas (enlarging), but at most twice its own size,
// and with its smaller side at least 40 pixels (within the canvas).
void preview_picture_size(int w, int h, int *out_w, int *out_h);

// A new 600 x 450 24-bit canvas: the picture (24-bit or grey; null for none) centred at its preview size,
// and, when `with_box`, the message box over it. Null when memory runs out.
img_view *preview_canvas(const img_view *picture, bool with_box);

// Where the message is drawn inside its text area, tick by tick: a message that fits is centred; a taller one
// waits 1000 ms, then moves up one pixel every second tick, comes back in from below once it has left the
// area, and pauses again each time it is back at its start.
struct preview_scroll {
  int area_h, text_h;
  int offset;          // the message's top relative to the area's top while it scrolls
  bool scrolling;
  uint32_t pause_start;
  int tick;            // ticks since scrolling started
};
void preview_scroll_start(preview_scroll *s, int area_h, int text_h, uint32_t now_ms);
// One timer tick; true when the message moved (repaint the text area).
bool preview_scroll_tick(preview_scroll *s, uint32_t now_ms);
int preview_scroll_top(const preview_scroll *s);   // the message's top relative to the area's top
