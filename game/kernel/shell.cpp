// Shell services of the kernel: opening documents, the colour-depth warning, the loading box, the force-feedback plug-in.
#include "game/kernel/shell.h"

#include <cstdio>
#include <cstring>

#include "game/kernel/kernel.h"
#include "game/kernel/support.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/library.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/shell.h"
#include "platform/window.h"

// ---- Force-feedback plug-in entry points (C linkage in the plug-in) -----------------------------
typedef void *(*fbmouse_init_fn)(void *instance, void *window);
typedef void (*fbmouse_value_fn)(int value);
typedef void (*fbmouse_void_fn)(void);

// ---- Module state ------------------------------------------------------------------------------
uint32_t io_loadbox_min_ms = 4000;
// Platform window returned by dialogs_create; set back to null whenever the box is closed or
// aborted.
static void *loadbox;
// Set while the box exists, so the destroy calls run at most once for each created box.
static int loadbox_up;
// Start of the minimum showing time that io_loadbox_close measures against io_loadbox_min_ms.
static uint32_t loadbox_shown_ms;

// Non-null from a successful io_fbmouse_load until io_fbmouse_unload; io_fbmouse_present reports
// exactly this.
static void *fb_library;
static fbmouse_init_fn fb_init;
static fbmouse_value_fn fb_pop_start;
static void *fb_bound_start, *fb_bound_set, *fb_bound_stop;   // resolved, never called
static fbmouse_void_fn fb_applause_start;
static fbmouse_void_fn fb_done;
static void *fb_state;   // what fbmouse_init answered; null = off

// ---- Dialog templates (the program's dialog resources) ------------------------------------------
enum { IDD_DEPTH_WARNING = 101, IDD_LOADING = 109, ID_CHANGE = 103, ID_CONTINUE = 1, ID_CANCEL = 2 };

// The item ids are what dialogs_run_modal answers, and io_depth_warning maps them to its result.
static const dialog_item depth_warning_items[] = {
    {DIALOG_ICON, 1000, 7, 7, 21, 20, DIALOG_STOCK_WARNING},
    {DIALOG_TEXT, 1001, 35, 7, 223, 58,
     "The game runs best when your monitor color depth is upper then 256 colors.\r\n\r\n"
     "We recommend you change settings in the display properties control panel and run game again."},
    {DIALOG_DEFAULT_BUTTON, ID_CHANGE, 98, 73, 50, 14, "Change..."},
    {DIALOG_BUTTON, ID_CONTINUE, 153, 73, 50, 14, "Continue"},
    {DIALOG_BUTTON, ID_CANCEL, 208, 73, 50, 14, "Cancel"},
};
static const dialog_template depth_warning_dialog = {
    265, 94, "MS Sans Serif", 8, "Warning", -1,
    (int)(sizeof depth_warning_items / sizeof depth_warning_items[0]), depth_warning_items};

static const dialog_item loading_items[] = {
    {DIALOG_ICON, 1000, 7, 9, 20, 20, ":/game/110"},   // the program's icon, resource 110
    {DIALOG_TEXT, 1001, 35, 15, 110, 9, "Loading..."},
};
static const dialog_template loading_dialog = {
    156, 38, "MS Sans Serif", 8, nullptr, 0xE0E0E0,
    (int)(sizeof loading_items / sizeof loading_items[0]), loading_items};

// ---- Opening a document or address --------------------------------------------------------------
int io_shell_open(const char *path) {
  // A nonzero answer from the desktop means success, and no box is shown.
  if (shell_open(path))
    return 1;
  // The fixed text is under 512 characters; snprintf cuts a longer path instead of writing past
  // the buffer.
  char text[IO_MAX_PATH + 512];
  snprintf(text, sizeof text,
           "%s\r\n\r\nProbable causes of this error:\r\nThe specified file was not found.\r\n"
           "There is no application associated with the given filename extension.\r\n"
           "The operating system is out of memory or resources.",
           path ? path : "");
  msgbox_show(io_window_handle(), nullptr, text, MSGBOX_ERROR, MSGBOX_BTN_OK, MSGBOX_OK);
  return 0;
}

// ---- Colour-depth warning -----------------------------------------------------------------------
int io_depth_warning(void) {
  // Only "Continue" lets the caller go on; "Cancel", "Change..." and any other answer, such as a
  // dialog that could not be shown, give 0.
  switch (dialogs_run_modal(&depth_warning_dialog, io_window_handle())) {
  case ID_CONTINUE:
    return 1;
  case ID_CHANGE:
    shell_open_display_settings();
    return 0;
  default:
    return 0;
  }
}

// ---- Loading box --------------------------------------------------------------------------------
void io_loadbox_show(void) {
  // Showing again replaces the old box, so at most one loading box exists.
  if (loadbox_up)
    dialogs_destroy(loadbox);
  loadbox = dialogs_create(&loading_dialog, win_frame_handle());
  loadbox_up = 1;
  loadbox_shown_ms = platform_ticks_ms();
  // One pump right away lets the box paint before the caller starts its long work.
  io_loadbox_step();
}

void io_loadbox_step(void) { dialogs_pump(); }

void io_loadbox_progress(int position, int range) { io_loadbox_step(); }

void io_loadbox_close(void) {
  if (!loadbox_up)
    return;
  // Unsigned subtraction stays correct across a wrap of the millisecond counter. Example: shown at
  // 1000 and closed at 2500 gives 1500, so it sleeps 2500 more with the default 4000.
  const uint32_t shown_for = platform_ticks_ms() - loadbox_shown_ms;
  if (shown_for < io_loadbox_min_ms)
    platform_sleep_ms(io_loadbox_min_ms - shown_for);
  dialogs_destroy(loadbox);
  loadbox = nullptr;
  loadbox_up = 0;
}

void io_loadbox_abort(void) {
  if (!loadbox_up) return;
  dialogs_destroy(loadbox);
  loadbox = nullptr;
  loadbox_up = 0;
}

void *io_loadbox_window(void) { return loadbox; }

// ---- Force-feedback plug-in ---------------------------------------------------------------------
int io_fbmouse_load(void) {
  // A second load keeps the library already open and reports success.
  if (fb_library)
    return 1;
  fb_library = library_open("fbmouse.dll");
  if (!fb_library)
    return 0;
  // Any entry point may be missing and comes back null; only fbmouse_init is required, and the
  // other calls check their pointer before use.
  fb_init = (fbmouse_init_fn)library_symbol(fb_library, "fbmouse_init");
  fb_pop_start = (fbmouse_value_fn)library_symbol(fb_library, "fbmouse_pop_start");
  fb_bound_start = library_symbol(fb_library, "fbmouse_bound_start");
  fb_bound_set = library_symbol(fb_library, "fbmouse_bound_set");
  fb_bound_stop = library_symbol(fb_library, "fbmouse_bound_stop");
  fb_applause_start = (fbmouse_void_fn)library_symbol(fb_library, "fbmouse_applause_start");
  fb_done = (fbmouse_void_fn)library_symbol(fb_library, "fbmouse_done");
  // Unloading here also clears the optional entry points that were resolved before the check
  // failed.
  if (!fb_init) {
    io_fbmouse_unload();
    return 0;
  }
  return 1;
}

void io_fbmouse_switch(int on) {
  // (on != 0) turns any nonzero request into 1, so that it can be compared with whether fb_state
  // is set.
  if (!fb_library || (on != 0) == (fb_state != nullptr))
    return;
  if (on) {
    // This platform has no program instance handle to give; the window is the play surface.
    fb_state = fb_init(nullptr, io_window_handle());
  } else {
    if (fb_done)
      fb_done();
    // The state is cleared even when the plug-in has no fbmouse_done.
    fb_state = nullptr;
  }
}

void io_fbmouse_configure(void) {
  char path[IO_MAX_PATH];
  io_program_path("sfiles/config.ini", path, (int)sizeof path);
  char value[64];
  // A missing key gives the empty default, which is not "0", so feedback is switched on.
  profile_get_string(path, "MAIN", "FeedBackSupport", "", value, (int)sizeof value);
  io_fbmouse_switch(strcmp(value, "0") != 0);
}

void io_fbmouse_pop(int value) {
  if (fb_state && fb_pop_start)
    fb_pop_start(value);
}

void io_fbmouse_applause(void) {
  if (fb_state && fb_applause_start)
    fb_applause_start();
}

void io_fbmouse_unload(void) {
  // The switch-off, which calls fbmouse_done, runs only when the plug-in has fbmouse_done;
  // otherwise the state is simply forgotten below.
  if (fb_done)
    io_fbmouse_switch(0);
  library_close(fb_library);
  fb_library = nullptr;
  fb_init = nullptr;
  fb_pop_start = nullptr;
  fb_bound_start = fb_bound_set = fb_bound_stop = nullptr;
  fb_applause_start = nullptr;
  fb_done = nullptr;
  fb_state = nullptr;
}

int io_fbmouse_present(void) { return fb_library != nullptr; }

// This is on only after fbmouse_init gave a non-null state; io_fbmouse_present can be 1 while this
// is 0.
int io_fbmouse_on(void) { return fb_state != nullptr; }
