// The scrolling text box: a word-wrapped, centred text that scrolls up through its box when it does not fit.
#pragma once

#include <cstdint>

#include "game/kernel/video.h"

enum {
  TEXTBOX_PAUSE_MS = 1000,   // wait before each scroll round
};

// Called whenever the box's content moves (the owning window's invalidation).
typedef void (*textbox_invalidate_fn)(int window);

// Prepares the one box: the text (copied), platform font, colours (shadow -1 = none) and box. now_ms is the
// game time of preparation; the text is measured word-wrapped in the box's width.
void textbox_prepare(const char *text, io_device_font *font, int32_t colour, int32_t shadow, int x, int y, int w,
                     int h, int window, textbox_invalidate_fn invalidate, int now_ms);
// One EV_TICK with its game time.
void textbox_tick(int now_ms);
// Draws the text clipped to the box (inside EV_FRAME).
void textbox_draw(void);
void textbox_release(void);

int textbox_offset(void);        // current scroll offset in pixels (0 at rest)
int textbox_text_height(void);
