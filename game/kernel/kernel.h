// The kernel's contract with the game: application description, event record, key codes, hooks, services.
#pragma once

#include <cstdint>

// ---- Event-enable bits of app_desc.flags -------------------------------------------------------
// Pointer moves, paints, ticks and EV_INTERRUPT are always delivered.
enum {
  IOF_LDOWN = 0x20,
  IOF_RDOWN = 0x40,
  IOF_LUP = 0x80,
  IOF_RUP = 0x100,
  IOF_KEYDOWN = 0x800,
  IOF_KEYUP = 0x1000,
  IOF_CHAR = 0x2000,
  IOF_FBMOUSE = 0x4000,
};

// ---- Application description, zero-filled by the kernel and filled by kernel_describe ----------
struct app_desc {
  const char *title;        // caption of the main window and of the kernel's question boxes
  const char *class_name;   // window class name of the main window
  int32_t flags;            // IOF_* bits
  int32_t width, height;    // play surface (screen buffer) size in pixels
  int32_t bpp;              // bits per pixel of the screen buffer
  int32_t video_driver;     // 1 = DrawDib driver, any other value = Windows driver
  int32_t frame_ms;         // tick period in ms; 0 = no ticks
  int32_t debug;            // debug-log mode (io_debug_init)
};

// ---- Event record ------------------------------------------------------------------------------
// The arguments are pointer-wide because some events carry the address of a record (EV_PAINT_RECT,
// EV_TITLE and several window-level events); plain numbers are stored as signed values.
typedef intptr_t io_arg;
struct io_event {
  int32_t type;
  io_arg p1, p2, p3;
};

// The rectangle record EV_PAINT_RECT points at; valid only during the call.
struct io_rect {
  int32_t x, y, w, h;
};

enum {
  EV_FRAME = 1,          // draw now (the screen buffer is locked for the duration)
  EV_TICK = 2,           // p1 = game time in ms after this tick
  EV_PAINT_RECT = 3,     // p1 = const io_rect *
  EV_TITLE = 4,          // p1 = the request's first parameter, p2 = const char * new caption
  EV_MOUSE_DOWN = 10,    // p1 = x, p2 = y, p3 = button (1 left, 2 right) + 4 with Control
  EV_MOUSE_UP = 11,      // as EV_MOUSE_DOWN
  EV_MOUSE_MOVE = 13,    // p1 = x, p2 = y
  EV_KEY_DOWN = 20,      // p1 = kernel key code + KEY_CTRL with Control
  EV_KEY_UP = 21,        // as EV_KEY_DOWN
  EV_CHAR = 22,          // p1 = character 32..127
  EV_INTERRUPT = 23,     // system key, or the application was activated or deactivated
};
// Window-level events of the window manager start here; the kernel never raises them.
enum { EV_WINDOW_FIRST = 256 };

// ---- Kernel key codes (p1 of EV_KEY_DOWN / EV_KEY_UP) -----------------------------------------
// Letters give their upper-case character, digits (main and keypad) '0'..'9', Space 0x20,
// keypad plus '+', keypad minus '-', Print Screen 0x2C.
enum {
  KEY_LEFT = 0x80,
  KEY_RIGHT = 0x81,
  KEY_UP = 0x82,
  KEY_DOWN = 0x83,
  KEY_PGUP = 0x84,
  KEY_PGDN = 0x85,
  KEY_BACKSPACE = 0x86,
  KEY_ESC = 0x87,
  KEY_ENTER = 0x88,
  KEY_TAB = 0x89,
  KEY_DELETE = 0x8A,
  KEY_F1 = 0x8C,         // F1..F12 = 0x8C..0x97 in order
  KEY_F12 = 0x97,
  KEY_SPACE = 0x20,
  KEY_PRINT = 0x2C,
  KEY_CTRL = 0x10000,    // added when Control is held
};

// ---- Application hooks (the game supplies these) ----------------------------------------------
int kernel_describe(app_desc *desc);   // nonzero to go on, 0 to end the program quietly
void kernel_init(void);                // once, after the screen buffer exists; no events before it returns
void kernel_event(io_event *event);    // every event in the order raised; do not keep the pointer
void kernel_done(void);                // once, when the play surface goes away (only if init was entered)

// ---- Kernel services for the game -------------------------------------------------------------
// Last pointer position, clamped to the screen buffer, and the buttons of the last button event
// (1 left, 2 right, 4 Control).
extern int32_t io_mouse_x;
extern int32_t io_mouse_y;
extern int32_t io_mouse_buttons;

enum { IO_CURSOR_ARROW = 0, IO_CURSOR_HOURGLASS = 1, IO_CURSOR_HAND = 2 };

void io_request_quit(void);            // the main window closes once the current event returns
void io_set_cursor(int choice);        // IO_CURSOR_*; at once and on every later move over the surface
void *io_window_handle(void);          // the play surface's platform window (a QWidget *), or null
const app_desc *io_app_desc(void);     // the description kernel_describe filled
// For kernel_describe: the screen's work area, and what the main frame adds around a client area
// (its 29-pixel caption strip; it has no other border).
void io_work_area(int *width, int *height);
void io_frame_extra(int *width, int *height);

// One timer pass of the main loop (a tick when due, a frame unless two ticks behind). The modal
// dialog's platform timer calls this so that the game keeps animating inside a modal loop.
void io_timer_pass(void);
