// The game's platform windows: the skinned main frame, the play surface, the message loop, cursors, screen facts.
#pragma once

#include <cstdint>

// Key numbers the play surface reports, numbered like the virtual keys the game's key table was designed
// around. Letters and main-keyboard digits are their upper-case characters.
enum {
  WIN_VK_BACK = 0x08, WIN_VK_TAB = 0x09, WIN_VK_RETURN = 0x0D, WIN_VK_SHIFT = 0x10, WIN_VK_CONTROL = 0x11,
  WIN_VK_MENU = 0x12, WIN_VK_ESCAPE = 0x1B, WIN_VK_SPACE = 0x20, WIN_VK_PRIOR = 0x21, WIN_VK_NEXT = 0x22,
  WIN_VK_END = 0x23, WIN_VK_HOME = 0x24, WIN_VK_LEFT = 0x25, WIN_VK_UP = 0x26, WIN_VK_RIGHT = 0x27,
  WIN_VK_DOWN = 0x28, WIN_VK_SNAPSHOT = 0x2C, WIN_VK_INSERT = 0x2D, WIN_VK_DELETE = 0x2E,
  WIN_VK_NUMPAD0 = 0x60, WIN_VK_NUMPAD9 = 0x69, WIN_VK_MULTIPLY = 0x6A, WIN_VK_ADD = 0x6B,
  WIN_VK_SUBTRACT = 0x6D, WIN_VK_DECIMAL = 0x6E, WIN_VK_DIVIDE = 0x6F, WIN_VK_F1 = 0x70, WIN_VK_F10 = 0x79,
  WIN_VK_F12 = 0x7B, WIN_VK_UNKNOWN = 0xFF,
};

// Mouse reports: kind, and button flags 1 left, 2 right, 4 Control.
enum { WIN_MOUSE_MOVE = 0, WIN_MOUSE_LDOWN = 1, WIN_MOUSE_LUP = 2, WIN_MOUSE_RDOWN = 3, WIN_MOUSE_RUP = 4 };
enum { WIN_BTN_LEFT = 1, WIN_BTN_RIGHT = 2, WIN_BTN_CONTROL = 4 };

// What the play surface and the frame report to their owner. Every entry may be null.
struct win_hooks {
  void (*frame_created)(void);                      // before the frame is shown; may create the surface
  void (*frame_activated)(void);                    // the frame became the active window
  void (*app_activation)(int active);               // the application became active (1) or inactive (0)
  void (*title_changed)(const char *text);
  void (*display_changed)(void);
  int (*surface_created)(int width, int height);    // 0 makes the surface (and so the frame) fail
  void (*surface_destroyed)(void);
  void (*surface_paint)(int x, int y, int w, int h);   // a system repaint of part of the surface
  void (*mouse)(int kind, int x, int y, int buttons);   // positions relative to the surface
  void (*key)(int down, int vk, int control);
  void (*character)(int ch);
  void (*system_key)(void);
  int (*busy)(void);        // nonzero while the game is inside an event (a modal loop may run there)
};

// A rectangle of the skin bitmap drawn to a rectangle of the frame (stretched when the sizes differ).
struct win_blit {
  int sx, sy, sw, sh;
  int dx, dy, dw, dh;
};
struct win_rect {
  int x, y, w, h;
};

// Caption button: normal and hot images from the skin; the owner's state machine decides.
enum { WIN_BUTTON_NORMAL = 0, WIN_BUTTON_HOT = 1, WIN_BUTTON_PRESSED = 2 };
enum { WIN_BUTTON_MOVE = 0, WIN_BUTTON_PRESS = 1, WIN_BUTTON_RELEASE = 2 };
struct win_caption_button {
  int id;
  int x, y;
  win_rect image[2];        // slot 0 normal, slot 1 hot, in the skin; w == 0 for an empty slot
};

struct win_frame_desc {
  const char *title;
  const char *class_name;
  int x, y, width, height;
  int skin;                 // resource number of the skin bitmap
  int icon;                 // resource number of the 16 x 16 icon
  const win_blit *caption;  // caption strip pieces, in drawing order
  int caption_count;
  win_rect title_rect;      // one vertically centred line, cut at the right edge
  int icon_x, icon_y;
  int drag_height;          // rows from the top that drag the window
  const win_rect *cutouts;  // pixels removed from the window's shape
  int cutout_count;
  win_caption_button buttons[2];
  // Caption button input: given the button's state, what happened and where, returns the new state
  // and sets *command when the button's command fires.
  int (*button_input)(int state, int what, int inside, int left_down, int *command);
  void (*command)(int id); // a caption button fired (101 minimise, 102 close are handled by the owner)
};

// Image of the program's resource <number>, as 0xFFRRGGBB pixels, top row first. Null when absent.
struct win_bitmap {
  int width, height;
  const uint32_t *pixels;
};
int win_resource_bitmap(int number, win_bitmap *out);   // 1 when found; valid until win_shutdown
int win_resource_exists(int number);

int win_init(int argc, char **argv);        // the application object; 1 on success
void win_shutdown(void);
void win_set_hooks(const win_hooks *hooks);
// The hooks in force: a modal dialog lying over the play surface hands its input and paints to them.
const win_hooks *win_current_hooks(void);
void win_screen_size(int *width, int *height);
void win_work_area(int *width, int *height);
int win_display_depth(void);

int win_frame_create(const win_frame_desc *desc);      // 1 when the frame (and its surface) exist
void win_frame_show(void);
void win_frame_minimise(void);
void win_frame_post_close(void);            // the frame closes once the current event returns
// A close that arrived while the game was busy waits; the owner calls this once the game is idle.
void win_frame_resume_close(void);
// 1 while such a close waits: a modal loop under way ends as if cancelled, so that the close goes ahead.
int win_close_waiting(void);
void *win_frame_handle(void);
int win_surface_create(int x, int y, int width, int height);   // inside frame_created; 1 on success
void *win_surface_handle(void);
void win_surface_focus(void);
void win_surface_invalidate(void);

// The message loop: dispatch what is pending; wait (at most timeout_ms, or without limit when < 0) for
// the next event. win_quit_posted turns 1 once the frame has been destroyed.
void win_dispatch_pending(void);
void win_wait(int timeout_ms);
int win_quit_posted(void);
int win_quit_code(void);

enum { WIN_CURSOR_ARROW = 0, WIN_CURSOR_WAIT = 1, WIN_CURSOR_HAND = 2 };
void win_set_cursor(int cursor);            // on the play surface, at once
