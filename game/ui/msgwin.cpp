// The message window: a framed modal window with a wrapped text over a bevel and a bar of up to two icon buttons.
#include "game/ui/msgwin.h"

#include "game/common/gsetup.h"
#include "game/resources/lang.h"
#include "game/resources/skin.h"
#include "game/resources/text.h"
#include "game/ui/button.h"
#include "game/ui/modal.h"
#include "game/ui/panel.h"
#include "game/ui/window.h"

// The text starts at (10, 23). Text taller than 97 grows the window to its height plus 52.
enum { MSGWIN_BODY_BEVEL = 25, MSGWIN_BUTTON_BEVEL = 14, MSGWIN_TEXT_X = 10, MSGWIN_TEXT_Y = 23,
       MSGWIN_TALL_TEXT = 97, MSGWIN_TEXT_ROOM = 52, MSGWIN_BUTTON_GAP = 24 };

// The window and button indices stay -1 until msgwin_create runs.
static int msg_window = -1;
static int msg_bar = -1;
static int msg_yes = -1;     // result 1
static int msg_no = -1;      // result 0
static const char *msg_text = "";
static int msg_flags;

// Measuring and drawing share this style, so the computed height matches the drawn text.
static void msgwin_text_style(int flags) {
  text_set_style(&font12, ge_colour(GE_MSGBOX_TEXT), ge_colour(GE_MSGBOX_TEXT_SHADOW));
  text_set_layout((flags & MSG_CENTRE) ? TEXT_CENTRE : TEXT_LEFT, MSGWIN_WRAP);
}

// Enter and the yes button end the modal loop with 1, and Escape and the no button end it with 0.
// The body bevel runs from under the caption to 42 rows above the bottom.
static int msgwin_handler(int w, io_event *event) {
  switch (event->type) {
    case EV_FRAME:
      ge_bevel(MSGWIN_BODY_BEVEL, 0, WINDOW_CAPTION, MSGWIN_W, (int)event->p2 - 42);
      msgwin_text_style(msg_flags);
      window_draw_text(w, msg_text, MSGWIN_TEXT_X, MSGWIN_TEXT_Y);
      return 0;
    case EV_KEY_DOWN:
      if (event->p1 == KEY_ENTER || event->p1 == KEY_ESC) {
        window_end_modal(event->p1 == KEY_ENTER ? 1 : 0);
        return 1;
      }
      return 0;
    case WE_CLICKED:
      if (event->p1 == msg_yes || event->p1 == msg_no) {
        window_end_modal(event->p1 == msg_yes ? 1 : 0);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

// Must run before msgwin_show. The buttons start at (0, 0) and are placed by each show.
int msgwin_create(void) {
  msg_window = window_register(-1, WS_FRAMED | WS_MODAL, 0, 0, MSGWIN_W, MSGWIN_MIN_H, msgwin_handler, nullptr);
  const GameSetupCommon *setup = gsetup_common();
  window_set_title(msg_window, setup ? setup->name : "");
  // The bar is a plain panel, so the strip between and beside the buttons has the skin's look too.
  msg_bar = panel_create(msg_window);
  const int style = BS_PUSH | BS_ICON | BS_BEVEL;
  msg_yes = button_register(msg_bar, style, 0, 0, MSGWIN_BUTTON_W, MSGWIN_BAR_H, MSGWIN_ICON_YES, nullptr,
                            MSGWIN_BUTTON_BEVEL, 0);
  msg_no = button_register(msg_bar, style, 0, 0, MSGWIN_BUTTON_W, MSGWIN_BAR_H, MSGWIN_ICON_NO, nullptr,
                           MSGWIN_BUTTON_BEVEL, 0);
  // The buttons' clicks go to the message window instead of the bar panel, so msgwin_handler
  // receives them.
  button_set_target(msg_yes, msg_window);
  button_set_target(msg_no, msg_window);
  return msg_window;
}

// Example: text 120 high gives 172; text 97 or less high gives MSGWIN_MIN_H.
int msgwin_height(int text_height) {
  return text_height > MSGWIN_TALL_TEXT ? text_height + MSGWIN_TEXT_ROOM : MSGWIN_MIN_H;
}

int msgwin_height_for(const char *text, int flags) {
  int tw = 0, th = 0;
  msgwin_text_style(flags);
  text_measure(text ? text : "", &tw, &th);
  return msgwin_height(th);
}

// The text pointer is kept and drawn while the loop runs, so it must stay valid until this
// returns. The bar is placed along the bottom, No sits MSGWIN_BUTTON_GAP from the right edge, and
// Yes sits directly left of it. The call blocks in the modal loop and returns its result.
int msgwin_show(const char *text, int flags) {
  msg_text = text ? text : "";
  msg_flags = flags;
  window_show(msg_yes, (flags & (MSG_OK | MSG_YES)) != 0);
  window_show(msg_no, (flags & (MSG_CANCEL | MSG_NO)) != 0);
  int height = msgwin_height_for(msg_text, flags);
  window_resize(msg_window, MSGWIN_W, height);
  window_resize(msg_bar, MSGWIN_W, MSGWIN_BAR_H);
  window_move(msg_bar, 0, height - MSGWIN_BAR_H);
  int no_x = (int)MSGWIN_W - (int)MSGWIN_BUTTON_GAP - (int)MSGWIN_BUTTON_W;
  window_move(msg_no, no_x, 0);
  window_move(msg_yes, no_x - MSGWIN_BUTTON_W, 0);
  return window_focus_modal(msg_window);
}

int msgwin_show_text(int number, int flags) { return msgwin_show(lt_get(number), flags); }

int msgwin_window(void) { return msg_window; }

// Result 1 names the yes button; any other value names the no button.
int msgwin_button(int result) { return result ? msg_yes : msg_no; }
