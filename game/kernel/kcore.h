// The kernel's rules behind the platform windows: delivery, timer pass, input translation, start and stop.
// The platform windows call these through their hooks; tests drive them directly without a window.
#pragma once

#include "game/kernel/kernel.h"

// The application the kernel calls. By default the game's own kernel_* hooks; tests put theirs here.
struct kernel_app {
  int (*describe)(app_desc *desc);
  void (*init)(void);
  void (*event)(io_event *event);
  void (*done)(void);
};
void kcore_set_app(const kernel_app *app);   // null restores the game's hooks

// Program entry: the arguments as main received them. Returns the process's exit code.
int kernel_main(int argc, char **argv);

// Starts over with a description as kernel_describe would have filled it (tests).
void kcore_reset(const app_desc *desc);

// Play surface life: the screen buffer, kernel_init and the ready flag; kernel_done and the driver.
int kcore_surface_created(int width, int height);
void kcore_surface_destroyed(void);

void kcore_deliver(io_event *event);         // every kernel event goes through here
void kcore_activate(int active);             // application activation change
void kcore_repaint(int x, int y, int w, int h);
void kcore_mouse(int kind, int x, int y, int buttons);   // WIN_MOUSE_*, WIN_BTN_* flags
void kcore_key(int down, int vk, int control);
void kcore_character(int ch);
void kcore_system_key(void);
void kcore_title(const char *text);
void kcore_display_changed(void);
int kcore_key_code(int vk);                  // kernel key code of a platform key, 0 when unmapped

// How long the loop may wait after the last timer pass: 0 = go on at once, -1 = until the next event,
// else milliseconds until the next tick is due.
int kcore_idle_wait_ms(void);
// After a timer pass: how long the main loop waits now (as kcore_idle_wait_ms). When the last tick and
// its frame showed nothing and no input came since, nothing observes the ticks: the loop rests past them
// (at most a second) and the ticks that came due are raised, by the loop's rules, before the next kernel
// event is handled, or by kcore_wake once the wait is over.
int kcore_next_wait(void);
void kcore_wake(void);
int kcore_resting(void);                     // 1 while the loop rests past due ticks
int kcore_close_requests(void);              // close requests posted so far (tests)
int kcore_ready(void);
int kcore_busy(void);                        // inside an event: closing the frame waits
int kcore_cursor(void);
