// The scrolling text box of the completion message: wait, scroll up a pixel every second tick, wrap, stop at 0.
#include "game/resources/textbox.h"

#include "game/kernel/support.h"

// IDLE means nothing is prepared; STILL means the text fits and is centred without moving; WAITING
// is the pause at scroll 0; SCROLLING moves the text up.
enum textbox_state { TEXTBOX_IDLE, TEXTBOX_STILL, TEXTBOX_WAITING, TEXTBOX_SCROLLING };

static char *textbox_text = nullptr;
static io_device_font *textbox_font = nullptr;
static int32_t textbox_colour = 0, textbox_shadow = -1;
static int textbox_x = 0, textbox_y = 0, textbox_w = 0, textbox_h = 0;
static int textbox_window = -1;
static textbox_invalidate_fn textbox_invalidate = nullptr;
static textbox_state textbox_mode = TEXTBOX_IDLE;
static int textbox_height = 0;       // the text's height, word-wrapped in the box's width
static int textbox_scroll = 0;       // added to the box's top
static int textbox_wait_from = 0;    // game time the current pause began
static int textbox_parity = 0;       // scrolling moves on every second tick

void textbox_prepare(const char *text, io_device_font *font, int32_t colour, int32_t shadow, int x, int y, int w,
                     int h, int window, textbox_invalidate_fn invalidate, int now_ms) {
  textbox_release();
  // A null text becomes an empty copy, so textbox_draw can always read textbox_text[0] while the
  // box is prepared.
  textbox_text = io_mem_strdup(text ? text : "");
  textbox_font = font;
  textbox_colour = colour;
  textbox_shadow = shadow;
  textbox_x = x;
  textbox_y = y;
  textbox_w = w;
  textbox_h = h;
  textbox_window = window;
  textbox_invalidate = invalidate;
  int width = 0;
  textbox_height = 0;
  // The text is measured with the same width and centred alignment that textbox_draw uses. Without
  // a font or text the height stays 0, so the box is STILL.
  if (font && textbox_text[0]) io_device_text_size(font, textbox_text, w, IO_ALIGN_CENTRE, &width, &textbox_height);
  textbox_scroll = 0;
  textbox_parity = 0;
  textbox_wait_from = now_ms;
  // A text 80 high in a box 60 high does not fit: it waits, then scrolls.
  textbox_mode = textbox_height <= h ? TEXTBOX_STILL : TEXTBOX_WAITING;
}

void textbox_tick(int now_ms) {
  if (textbox_mode == TEXTBOX_WAITING) {
    if (now_ms - textbox_wait_from < TEXTBOX_PAUSE_MS) return;
    textbox_mode = TEXTBOX_SCROLLING;
    // Resetting the parity makes the first pixel of movement happen on the second tick after the
    // pause.
    textbox_parity = 0;
  }
  if (textbox_mode != TEXTBOX_SCROLLING) return;
  textbox_parity ^= 1;
  if (textbox_parity) return;
  textbox_scroll--;
  // With a text height of 80, a scroll of -81 means the text has left the box's top, so it
  // restarts at textbox_h, just below the box.
  if (textbox_scroll < -textbox_height) textbox_scroll = textbox_h;  // enter again from the bottom
  // When the text climbs back to its starting place, another pause begins, so every round stops at
  // rest.
  if (textbox_scroll == 0) {
    textbox_mode = TEXTBOX_WAITING;
    textbox_wait_from = now_ms;
  }
  // The window is invalidated only on ticks where the scroll changed.
  if (textbox_invalidate) textbox_invalidate(textbox_window);
}

void textbox_draw(void) {
  if (textbox_mode == TEXTBOX_IDLE || !textbox_font || !textbox_text[0]) return;
  // With a box 60 high and a text 40 high, a still text starts 10 pixels below the box's top.
  int top = textbox_mode == TEXTBOX_STILL ? textbox_y + (textbox_h - textbox_height) / 2 : textbox_y + textbox_scroll;
  io_device_set_clip(textbox_x, textbox_y, textbox_w, textbox_h);
  if (textbox_shadow != -1)
    io_device_text(textbox_font, textbox_text, textbox_x + 1, top + 1, textbox_w, IO_ALIGN_CENTRE, textbox_shadow);
  if (textbox_colour != -1)
    io_device_text(textbox_font, textbox_text, textbox_x, top, textbox_w, IO_ALIGN_CENTRE, textbox_colour);
  io_device_set_clip(0, 0, 0, 0);
}

void textbox_release(void) {
  io_mem_free(textbox_text);
  textbox_text = nullptr;
  textbox_font = nullptr;
  // IDLE makes textbox_draw return before it reads the freed text; textbox_height keeps its last
  // value.
  textbox_mode = TEXTBOX_IDLE;
  textbox_scroll = 0;
}

int textbox_offset(void) { return textbox_scroll; }
int textbox_text_height(void) { return textbox_height; }
