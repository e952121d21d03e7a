// Shell services of the kernel: opening documents, the colour-depth warning, the loading box, the force-feedback plug-in.
#pragma once

#include <cstdint>

// ---- Opening a document or address ---------------------------------------------------------------
// Hands the path or address to the desktop. On failure an error box over the play surface explains the
// probable causes, and the result is 0.
int io_shell_open(const char *path);

// ---- Colour-depth warning (dialog 101) ----------------------------------------------------------
// 1 when the player chose "Continue"; 0 for "Cancel", for "Change..." (which opens the desktop's display
// settings where they can be found) and when the dialog cannot be shown.
int io_depth_warning(void);

// ---- Loading box (dialog 109) -------------------------------------------------------------------
// Shown from the start of kernel_init until its end, and at least io_loadbox_min_ms.
extern uint32_t io_loadbox_min_ms;   // 4000; tests may shorten it
void io_loadbox_show(void);
// Handles every pending platform event so that the box stays painted during long preparation.
void io_loadbox_step(void);
// Progress of long preparation (the box has no bar of its own, so this is a progress step).
void io_loadbox_progress(int position, int range);
// Waits out the rest of the minimum time, then destroys the box. Nothing when it is not shown.
void io_loadbox_close(void);
// Destroys the box at once, without the minimum time (a fatal error shows its box instead).
void io_loadbox_abort(void);
void *io_loadbox_window(void);       // the box's platform window while it is up, else null

// ---- Force-feedback mouse plug-in "fbmouse.dll" --------------------------------------------------
// Loaded at program start only when the application description asks for it; without it every other
// call here does nothing.
int io_fbmouse_load(void);             // 1 when loaded with at least fbmouse_init
void io_fbmouse_switch(int on);        // nothing when absent or already in that state
void io_fbmouse_configure(void);       // on unless "sfiles/config.ini" [MAIN] FeedBackSupport is "0"
void io_fbmouse_pop(int value);        // buttons use 3000, the puzzle 5000
void io_fbmouse_applause(void);
void io_fbmouse_unload(void);          // switches off, frees the library, forgets every entry point
int io_fbmouse_present(void);
int io_fbmouse_on(void);
