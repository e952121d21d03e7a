// Modal windows: a window shown as the modal layer while a nested loop keeps ticks, frames and input going.
#pragma once

enum { MODAL_TIMER_MS = 5 };  // period of the timer passes inside the modal loop

// Centres the window, makes it the modal layer and runs the modal loop until window_end_modal; returns its
// result. Fatal "window_focus_modal: only one modal" while one is shown, "window_focus_modal: invalid style"
// without WS_MODAL.
int window_focus_modal(int window);
// Clears the modal layer and ends the loop with the result; the whole play surface is redrawn.
void window_end_modal(int result);

// The platform side: the loop over the play surface, its end, and invalidation while it runs.
int io_dialog_run(void);
void io_dialog_end(int result);                       // fatal "io_dialog_end: ???" when no loop runs
void io_dialog_invalidate(int x, int y, int w, int h);  // fatal "io_dialog_invalidate: ???" when no loop runs
int io_dialog_running(void);

// Tests: called once per pass of the modal loop, before its timer pass, to feed input.
void modal_set_pass_hook(void (*hook)(void));
