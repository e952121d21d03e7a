// The message windows every game shows: the congratulations window (solving time and the author's text) and the
// notice window, each modal with a translucent panel, a soft shadow, a text box and an OK button.
#include "game/common/message.h"

#include <cstdio>
#include <cstring>

#include "game/common/music.h"
#include "game/kernel/kernel.h"
#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/clip.h"
#include "game/resources/draw.h"
#include "game/resources/img.h"
#include "game/resources/textbox.h"
#include "game/ui/button.h"
#include "game/ui/modal.h"
#include "game/ui/window.h"
#include "shared/completion_text.h"

enum {
  OK_BEVEL = 14, OK_W = 40, OK_H = 32,
  CONGRATS_OK_X = 180, CONGRATS_OK_Y = 263, NOTICE_OK_X = 140, NOTICE_OK_Y = 113,
  BOX_MARGIN = 30, CONGRATS_BOX_BOTTOM = 250, NOTICE_BOX_BOTTOM = 100,
  PANEL_FILL = (int)0x8064FFFF,     // colour (100, 255, 255) at opacity 128
  SHADOW_LEVEL_RECT = 114, SHADOW_SIGMA = 10, SHADOW_OFFSET = 10,
  TEXT_HEIGHT = 17, TEXT_SHADOW = 0x646400, TEXT_COLOUR = 0xFFFFFF,
};

// A modal window with the translucent panel, its soft shadow, a text box and an OK button.
struct message_window {
  int window;
  int ok;
  int w, h;
  int box_bottom;         // the text box runs from (30, 30) to (w - 30, box_bottom)
  img *panel;             // w x h, colour and alpha
  img *shadow;            // (w + 2r) x (h + 2r) levels
  int radius;
};

// ---- Module state -------------------------------------------------------------------------------------------
static message_window congrats = {-1, -1, MESSAGE_CONGRATS_W, MESSAGE_CONGRATS_H, CONGRATS_BOX_BOTTOM,
                                  nullptr, nullptr, 0};
static message_window notice = {-1, -1, MESSAGE_NOTICE_W, MESSAGE_NOTICE_H, NOTICE_BOX_BOTTOM, nullptr, nullptr, 0};
static io_device_font *message_font;
static char *message_text;                // the congratulations text, counted memory
static char notice_text[1024];

// ---- Completion message ---------------------------------------------------------------------------------------

char *message_completion_text(int show_time, int seconds, const char *text, int placeholder) {
  // One rule for the game and the studio's preview; the buffer keeps the game's room after the text.
  const long needed = completion_message_size(text);
  const long room = (long)std::strlen(text ? text : "") + MESSAGE_ROOM;
  const long size = needed > room ? needed : room;
  char *message = (char *)io_mem_alloc(size);
  completion_message(show_time, seconds, text, placeholder, message, size);
  return message;
}

// ---- Message windows (congratulations and notice) ------------------------------------------------------------

static void message_images(message_window *m) {
  m->panel = img_new(m->w, m->h, IMG_24BIT | IMG_ALPHA);
  img_fill(m->panel, (uint32_t)PANEL_FILL);
  m->radius = img_blur_radius(SHADOW_SIGMA);
  int r = m->radius;
  img *levels = img_new(m->w + 2 * r, m->h + 2 * r, IMG_8BIT);
  img_fill(levels, 0);
  img_fill_rect(levels, r, r, m->w, m->h, SHADOW_LEVEL_RECT);
  m->shadow = img_new(levels->width, levels->height, IMG_8BIT);
  img_blur_set_sigma(SHADOW_SIGMA);
  img_copy_blur(m->shadow, levels);
  img_free(levels);
}

static void message_free(message_window *m) {
  img_free(m->panel);
  img_free(m->shadow);
  m->panel = m->shadow = nullptr;
}

struct text_pass {
  const char *text;
  int top;                 // the text's top on the screen
  int x, y, w, h;          // the box on the screen
};

// One run of dirty cells: the text drawn again only there, so that it never lands twice on the same pixels.
static void text_piece(void *context, int x, int y, int w, int h) {
  const text_pass *pass = (const text_pass *)context;
  int x0 = x > pass->x ? x : pass->x, y0 = y > pass->y ? y : pass->y;
  int x1 = x + w < pass->x + pass->w ? x + w : pass->x + pass->w;
  int y1 = y + h < pass->y + pass->h ? y + h : pass->y + pass->h;
  if (x1 <= x0 || y1 <= y0) return;
  io_device_set_clip(x0, y0, x1 - x0, y1 - y0);
  io_device_text(message_font, pass->text, pass->x + 1, pass->top + 1, pass->w, IO_ALIGN_CENTRE, TEXT_SHADOW);
  io_device_text(message_font, pass->text, pass->x, pass->top, pass->w, IO_ALIGN_CENTRE, TEXT_COLOUR);
}

static void message_draw(const message_window *m, int window, const char *text, int top_in_box) {
  int r = m->radius;
  window_draw_img_shadow(window, m->shadow, SHADOW_OFFSET - r, SHADOW_OFFSET - r);
  window_draw_img(window, m->panel, 0, 0);
  if (!text || !text[0] || !message_font) return;
  int ax = 0, ay = 0;
  window_get_abs(window, &ax, &ay);
  text_pass pass = {text, 0, ax + BOX_MARGIN, ay + BOX_MARGIN, m->w - 2 * BOX_MARGIN, m->box_bottom - BOX_MARGIN};
  pass.top = pass.y + top_in_box;
  // Mostly the whole box is dirty (the text scrolled) or none of it: one draw then. Scattered dirty cells
  // get one draw each run.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!clip_dirty_bounds(pass.x, pass.y, pass.x + pass.w - 1, pass.y + pass.h - 1, &x0, &y0, &x1, &y1)) return;
  const int cw = clip_cell_width(), ch = clip_cell_height();
  int whole = cw > 0 && ch > 0;
  for (int row = y0 / (ch ? ch : 1); whole && row <= y1 / ch; row++)
    for (int column = x0 / cw; whole && column <= x1 / cw; column++) whole = clip_cell_dirty(column, row);
  if (whole)
    text_piece(&pass, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  else
    clip_walk(pass.x, pass.y, pass.w, pass.h, text_piece, &pass);
  io_device_set_clip(0, 0, 0, 0);
}

// Shows the window modally; its shadow reaches beyond it, so that area is drawn afresh first.
static void message_show(message_window *m) {
  int x = (screen.width - m->w) / 2, y = (screen.height - m->h) / 2, r = m->radius;
  clip_mark(x + SHADOW_OFFSET - r, y + SHADOW_OFFSET - r, m->w + 2 * r, m->h + 2 * r);
  window_focus_modal(m->window);
}

static int message_close(void) {
  window_end_modal(1);
  return 1;
}

static void congrats_invalidate(int window) { window_invalidate(window); }

static int congrats_handler(int w, io_event *event) {
  switch (event->type) {
    case EV_FRAME: {
      int box_h = congrats.box_bottom - BOX_MARGIN;
      int th = textbox_text_height();
      int top = th <= box_h ? (box_h - th) / 2 : textbox_offset();
      message_draw(&congrats, w, message_text, top);
      return 0;
    }
    case EV_TICK:
      textbox_tick((int)event->p1);
      return 0;
    case EV_KEY_DOWN:
      if (event->p1 == KEY_ENTER || event->p1 == KEY_ESC) return message_close();
      return 0;
    case WE_CLICKED:
      if (event->p1 == congrats.ok) {
        music_after_completion();
        return message_close();
      }
      return 0;
    case WE_DESTROY:
      textbox_release();
      io_mem_free(message_text);
      message_text = nullptr;
      message_free(&congrats);
      return 0;
    default:
      return 0;
  }
}

static int notice_handler(int w, io_event *event) {
  switch (event->type) {
    case EV_FRAME: {
      int box_w = notice.w - 2 * BOX_MARGIN, box_h = notice.box_bottom - BOX_MARGIN, tw = 0, th = 0;
      if (message_font && notice_text[0])
        io_device_text_size(message_font, notice_text, box_w, IO_ALIGN_CENTRE, &tw, &th);
      message_draw(&notice, w, notice_text, (box_h - th) / 2);
      return 0;
    }
    case EV_KEY_DOWN:
      if (event->p1 == KEY_ENTER || event->p1 == KEY_ESC) return message_close();
      return 0;
    case WE_CLICKED:
      if (event->p1 == notice.ok) return message_close();
      return 0;
    case WE_DESTROY:
      message_free(&notice);
      return 0;
    default:
      return 0;
  }
}

static void message_create(message_window *m, window_handler handler, int ok_x, int ok_y) {
  m->window = window_register(-1, WS_MODAL, 0, 0, m->w, m->h, handler, nullptr);
  m->ok = button_register(m->window, BS_PUSH | BS_TEXT | BS_BEVEL | BS_SHADOW, ok_x, ok_y, OK_W, OK_H, 0, "OK",
                          OK_BEVEL, 0);
  message_images(m);
}

void message_show_notice(const char *text) {
  io_strlcpy(notice_text, text ? text : "", sizeof notice_text);
  if (notice.window < 0 || window_modal_layer() >= 0) return;
  message_show(&notice);
}

void message_setup(void) {
  message_font = io_device_font_create(TEXT_HEIGHT, 1, 0, 0, IO_FAMILY_SWISS, 0, "Arial");
  message_create(&congrats, congrats_handler, CONGRATS_OK_X, CONGRATS_OK_Y);
  message_create(&notice, notice_handler, NOTICE_OK_X, NOTICE_OK_Y);
}

void message_show_completion(int show_time, int seconds, const char *text, int game_ms) {
  io_mem_free(message_text);
  message_text = message_completion_text(show_time, seconds, text, 0);
  textbox_prepare(message_text, message_font, TEXT_COLOUR, TEXT_SHADOW, 0, 0, congrats.w - 2 * BOX_MARGIN,
                  congrats.box_bottom - BOX_MARGIN, congrats.window, congrats_invalidate, game_ms);
  if (window_modal_layer() < 0) message_show(&congrats);
}

void message_release(void) {
  textbox_release();
  io_mem_free(message_text);
  message_text = nullptr;
  message_free(&congrats);
  message_free(&notice);
  io_device_font_delete(message_font);
  message_font = nullptr;
  congrats.window = congrats.ok = notice.window = notice.ok = -1;
}

int message_congrats_window(void) { return congrats.window; }
int message_congrats_ok(void) { return congrats.ok; }
int message_notice_window(void) { return notice.window; }
int message_notice_ok(void) { return notice.ok; }
const char *message_text_shown(void) { return message_text ? message_text : ""; }
const char *message_notice_text(void) { return notice_text; }
