// Modal windows: the modal layer and the nested loop over the play surface that keeps the game running meanwhile.
#include "game/ui/modal.h"

#include "game/kernel/kcore.h"
#include "game/kernel/kernel.h"
#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/clip.h"
#include "game/ui/window.h"
#include "platform/window.h"

static int dialog_running;
static int dialog_ended;
static int dialog_result;
static void (*dialog_pass_hook)(void);

void modal_set_pass_hook(void (*hook)(void)) { dialog_pass_hook = hook; }

int io_dialog_running(void) { return dialog_running; }

// The platform's modal dialog lying over the play surface becomes a nested loop on the surface itself: its
// input and paints already reach the kernel's event path, and a timer pass every 5 ms keeps ticks and frames
// going. Enter and Escape arrive as the kernel's own key events. A pass that drew nothing and has no tick due
// may rest until the next tick or event, like the main loop.
int io_dialog_run(void) {
  // However the loop is left, no dialog runs afterwards.
  struct running_flag {
    running_flag() { dialog_running = 1; }
    ~running_flag() { dialog_running = 0; }
  } running;
  dialog_ended = 0;
  dialog_result = 0;
  while (!dialog_ended) {
    win_dispatch_pending();
    if (dialog_ended) break;
    if (win_quit_posted() || win_close_waiting()) {
      // The main frame went away under the dialog, or the player closed it and the close waits for the
      // handler that opened the dialog: the dialog ends as if cancelled.
      window_set_modal_layer(-1);
      dialog_result = 0;
      if (!win_quit_posted()) clip_mark(0, 0, screen.width, screen.height);
      break;
    }
    if (dialog_pass_hook) dialog_pass_hook();
    if (dialog_ended) break;
    io_timer_pass();
    if (dialog_ended) break;
    int wait = kcore_idle_wait_ms();
    win_wait(wait < 0 ? -1 : wait > MODAL_TIMER_MS ? wait : MODAL_TIMER_MS);
  }
  return dialog_result;
}

void io_dialog_end(int result) {
  if (!dialog_running) io_fatal("io_dialog_end: ???");
  dialog_result = result;
  dialog_ended = 1;
}

void io_dialog_invalidate(int x, int y, int w, int h) {
  if (!dialog_running) io_fatal("io_dialog_invalidate: ???");
  clip_mark(x, y, w, h);
}

int window_focus_modal(int w) {
  if (window_modal_layer() >= 0 || dialog_running) io_fatal("window_focus_modal: only one modal");
  const twindow *win = window_get(w);
  if (!win || !(win->style & WS_MODAL)) io_fatal("window_focus_modal: invalid style");
  window_move(w, (screen.width - win->w) / 2, (screen.height - win->h) / 2);
  window_set_modal_layer(w);
  window_invalidate(w);
  return io_dialog_run();
}

void window_end_modal(int result) {
  window_set_modal_layer(-1);
  io_dialog_end(result);
  // The modal window is no longer drawn: the whole surface is drawn again from the layers below.
  clip_mark(0, 0, screen.width, screen.height);
}
