// The game's run-time kernel: program entry, main loop with its frame timer, event delivery, input.
#include "game/kernel/kcore.h"

#include <cstring>

#include "game/kernel/shell.h"
#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/common/gsetup.h"
#include "game/ui/frame.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/window.h"

// The main frame's own caption strip; it has no other border.
enum { CAPTION_HEIGHT = 29 };
enum { CMDLINE_MAX = 4096 };
// Longest rest of the main loop while nothing observes the ticks; the ticks that came due meanwhile are
// raised on waking.
enum { REST_MAX_MS = 1000 };

int32_t io_mouse_x;
int32_t io_mouse_y;
int32_t io_mouse_buttons;

static const kernel_app game_app = {kernel_describe, kernel_init, kernel_event, kernel_done};
static const kernel_app *app = &game_app;
static app_desc desc;
static int left_held;
static int right_held;
static int ready;
static int init_entered;
static int surface_alive;       // events after the surface is gone have nobody to go to
static int active;
static uint32_t tick_base;
static int32_t tick_count;
static int32_t game_time;
static int quit_request;
static int close_requests;
static int cursor_choice;
static int last_wait_ms;
static int event_depth;          // events under way (a modal loop nests them)
static int silent;               // the last tick and its frame showed nothing, and no input came since
static int resting;              // the main loop sleeps past due ticks (see rest_until_event)

// Platform key -> kernel key code; keys not listed raise nothing.
struct key_map {
  int vk;
  int code;
};
static const key_map key_table[] = {
    {WIN_VK_LEFT, KEY_LEFT},         {WIN_VK_RIGHT, KEY_RIGHT},   {WIN_VK_UP, KEY_UP},
    {WIN_VK_DOWN, KEY_DOWN},         {WIN_VK_PRIOR, KEY_PGUP},    {WIN_VK_NEXT, KEY_PGDN},
    {WIN_VK_BACK, KEY_BACKSPACE},    {WIN_VK_ESCAPE, KEY_ESC},    {WIN_VK_RETURN, KEY_ENTER},
    {WIN_VK_TAB, KEY_TAB},           {WIN_VK_DELETE, KEY_DELETE}, {WIN_VK_SPACE, KEY_SPACE},
    {WIN_VK_ADD, '+'},               {WIN_VK_SUBTRACT, '-'},      {WIN_VK_SNAPSHOT, KEY_PRINT},
};

// ---- Application and state ----------------------------------------------------------------------

void kcore_set_app(const kernel_app *replacement) {
  app = replacement ? replacement : &game_app;
}

void kcore_reset(const app_desc *description) {
  desc = *description;
  left_held = right_held = 0;
  ready = init_entered = surface_alive = 0;
  active = 0;
  tick_base = platform_ticks_ms();
  tick_count = 0;
  game_time = 0;
  quit_request = 0;
  close_requests = 0;
  cursor_choice = IO_CURSOR_ARROW;
  last_wait_ms = 0;
  event_depth = 0;
  silent = resting = 0;
  io_mouse_x = io_mouse_y = io_mouse_buttons = 0;
}

const app_desc *io_app_desc(void) {
  return &desc;
}

int kcore_ready(void) {
  return ready;
}

int kcore_close_requests(void) {
  return close_requests;
}

int kcore_cursor(void) {
  return cursor_choice;
}

void *io_window_handle(void) {
  return win_surface_handle();
}

void io_work_area(int *width, int *height) {
  win_work_area(width, height);
}

void io_frame_extra(int *width, int *height) {
  *width = 0;
  *height = CAPTION_HEIGHT;
}

static void post_close(void) {
  close_requests++;
  win_frame_post_close();
}

void io_request_quit(void) {
  quit_request |= 1;
}

void io_set_cursor(int choice) {
  cursor_choice = choice;
  win_set_cursor(choice == IO_CURSOR_HOURGLASS ? WIN_CURSOR_WAIT
                 : choice == IO_CURSOR_HAND    ? WIN_CURSOR_HAND
                                               : WIN_CURSOR_ARROW);
}

// ---- Event delivery -----------------------------------------------------------------------------

static void catch_up(void);

void kcore_deliver(io_event *event) {
  if (!ready || !surface_alive)
    return;
  if (event->type != EV_TICK && event->type != EV_FRAME) {
    catch_up();
    silent = 0;
  }
  if (event->type == EV_FRAME)
    io_video_begin_paint();
  quit_request = 0;
  event_depth++;
  app->event(event);
  event_depth--;
  if (event->type == EV_FRAME)
    io_video_end_paint();
  if (quit_request & 1)
    post_close();
  if (event_depth == 0)
    win_frame_resume_close();
}

int kcore_busy(void) {
  return event_depth > 0;
}

static void raise_event(int type, io_arg p1, io_arg p2, io_arg p3) {
  io_event event = {type, p1, p2, p3};
  kcore_deliver(&event);
}

// ---- Timer ---------------------------------------------------------------------------------------

static int32_t ticks_due(uint32_t now) {
  return (int32_t)(now - tick_base) / desc.frame_ms - tick_count;
}

void io_timer_pass(void) {
  int presented = io_video_rects_presented();
  int frame_raised = 0, ticked = 0;
  if (desc.frame_ms == 0) {
    game_time = 0;
    raise_event(EV_FRAME, 0, 0, 0);
    last_wait_ms = io_video_rects_presented() != presented ? 0 : -1;
    return;
  }
  int32_t due = ticks_due(platform_ticks_ms());
  if (due > 0) {
    ticked = 1;
    tick_count++;
    game_time += desc.frame_ms;
    raise_event(EV_TICK, game_time, 0, 0);
  }
  if (due < 2) {
    raise_event(EV_FRAME, 0, 0, 0);
    frame_raised = 1;
  }
  // Only a pass that drew nothing and has no tick waiting may let the loop rest until the next
  // tick: everything the game shows is drawn in frames, and frames without content change nothing.
  if (io_video_rects_presented() != presented)
    silent = 0;
  else if (ticked && frame_raised)
    silent = 1;
  if (!frame_raised || io_video_rects_presented() != presented) {
    last_wait_ms = 0;
    return;
  }
  uint32_t now = platform_ticks_ms();
  if (ticks_due(now) > 0) {
    last_wait_ms = 0;
    return;
  }
  uint32_t next = tick_base + (uint32_t)(tick_count + 1) * (uint32_t)desc.frame_ms;
  last_wait_ms = (int)(next - now);
}

int kcore_idle_wait_ms(void) {
  return last_wait_ms;
}

// A tick that draws nothing in a game nobody touches changes nothing anyone can see: then the main loop
// may sleep past the ticks until something happens (or REST_MAX_MS has passed). Whatever wakes it first
// has the ticks that came due meanwhile raised, by the loop's own rules (one tick per pass, no frame
// while two or more behind), before it is handled, so the game sees the same ticks and game time as
// if the loop had never slept.
static void catch_up(void) {
  if (!resting)
    return;
  resting = 0;
  if (!ready || !surface_alive || !active || desc.frame_ms == 0)
    return;
  while (ticks_due(platform_ticks_ms()) > 0)
    io_timer_pass();
}

int kcore_resting(void) {
  return resting;
}

void kcore_wake(void) {
  catch_up();
}

int kcore_next_wait(void) {
  if (silent && last_wait_ms > 0) {
    resting = 1;
    return REST_MAX_MS;
  }
  return last_wait_ms;
}

void kcore_activate(int now_active) {
  catch_up();
  active = now_active != 0;
  if (active) {
    tick_base = platform_ticks_ms();
    tick_count = 0;
  }
  if (ready)
    raise_event(EV_INTERRUPT, 0, 0, 0);
}

// ---- Play surface ---------------------------------------------------------------------------------

int kcore_surface_created(int width, int height) {
  io_video_select(desc.video_driver);
  if (!io_video_check_depth(desc.bpp)) {
    io_video_close();
    return 0;
  }
  if (!io_video_create(width, height, desc.bpp)) {
    io_video_close();
    return 0;
  }
  surface_alive = 1;
  game_time = 0;
  init_entered = 1;
  app->init();
  ready = 1;
  return 1;
}

void kcore_surface_destroyed(void) {
  catch_up();
  if (init_entered)
    app->done();
  surface_alive = 0;
  io_video_close();
  io_mem_done();
}

void kcore_repaint(int x, int y, int w, int h) {
  catch_up();
  raise_event(EV_FRAME, 0, 0, 0);
  io_rect rect = {x, y, w, h};
  raise_event(EV_PAINT_RECT, (io_arg)&rect, 0, 0);
  raise_event(EV_FRAME, 0, 0, 0);
}

// ---- Input ----------------------------------------------------------------------------------------

static int32_t clamp(int value, int limit) {
  if (value > limit - 1)
    value = limit - 1;
  return value < 0 ? 0 : value;
}

static void store_position(int x, int y) {
  io_mouse_x = clamp(x, screen.width);
  io_mouse_y = clamp(y, screen.height);
}

static void button_event(int type, int enable, int button, int x, int y, int buttons) {
  store_position(x, y);
  io_mouse_buttons = buttons & (WIN_BTN_LEFT | WIN_BTN_RIGHT | WIN_BTN_CONTROL);
  if (desc.flags & enable)
    raise_event(type, io_mouse_x, io_mouse_y, button + (buttons & WIN_BTN_CONTROL ? 4 : 0));
}

void kcore_mouse(int kind, int x, int y, int buttons) {
  catch_up();   // the ticks before this input saw the pointer where it was
  switch (kind) {
    case WIN_MOUSE_LDOWN:
      left_held = 1;
      button_event(EV_MOUSE_DOWN, IOF_LDOWN, 1, x, y, buttons);
      break;
    case WIN_MOUSE_RDOWN:
      right_held = 1;
      button_event(EV_MOUSE_DOWN, IOF_RDOWN, 2, x, y, buttons);
      break;
    case WIN_MOUSE_LUP:
      left_held = 0;
      button_event(EV_MOUSE_UP, IOF_LUP, 1, x, y, buttons);
      break;
    case WIN_MOUSE_RUP:
      right_held = 0;
      button_event(EV_MOUSE_UP, IOF_RUP, 2, x, y, buttons);
      break;
    default: {
      // A release that happened outside the surface is only seen now, as a button found up.
      int cx = clamp(x, screen.width), cy = clamp(y, screen.height);
      int control = buttons & WIN_BTN_CONTROL ? 4 : 0;
      if ((desc.flags & IOF_LUP) && left_held && !(buttons & WIN_BTN_LEFT)) {
        left_held = 0;
        raise_event(EV_MOUSE_UP, cx, cy, 1 + control);
      }
      if ((desc.flags & IOF_RUP) && right_held && !(buttons & WIN_BTN_RIGHT)) {
        right_held = 0;
        raise_event(EV_MOUSE_UP, cx, cy, 2 + control);
      }
      store_position(x, y);
      raise_event(EV_MOUSE_MOVE, io_mouse_x, io_mouse_y, 0);
      break;
    }
  }
}

int kcore_key_code(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
    return vk;
  if (vk >= WIN_VK_NUMPAD0 && vk <= WIN_VK_NUMPAD9)
    return '0' + (vk - WIN_VK_NUMPAD0);
  if (vk >= WIN_VK_F1 && vk <= WIN_VK_F12)
    return KEY_F1 + (vk - WIN_VK_F1);
  for (const key_map &entry : key_table)
    if (entry.vk == vk)
      return entry.code;
  return 0;
}

void kcore_key(int down, int vk, int control) {
  if (!(desc.flags & (down ? IOF_KEYDOWN : IOF_KEYUP)))
    return;
  int code = kcore_key_code(vk);
  if (code == 0)
    return;
  raise_event(down ? EV_KEY_DOWN : EV_KEY_UP, code + (control ? KEY_CTRL : 0), 0, 0);
}

void kcore_character(int ch) {
  if ((desc.flags & IOF_CHAR) && ch >= 32 && ch < 128)
    raise_event(EV_CHAR, ch, 0, 0);
}

void kcore_system_key(void) {
  raise_event(EV_INTERRUPT, 0, 0, 0);
}

void kcore_title(const char *text) {
  raise_event(EV_TITLE, 0, (io_arg)text, 0);
}

void kcore_display_changed(void) {
  int answer = msgbox_show(win_surface_handle(), desc.title,
                           "The display resolution has changed. It is recommended to restart this program.\n"
                           "Exit?.",
                           MSGBOX_QUESTION, MSGBOX_BTN_YESNO, MSGBOX_NO);
  if (answer == MSGBOX_YES)
    post_close();
}

// ---- Platform windows -------------------------------------------------------------------------------

static void frame_created(void) {
  int id = 0, major = 0, minor = 0;
  io_debug_init(desc.debug);
  io_platform_version(&id, &major, &minor);
  io_log("PlatformId:%i, MajorVersion:%i, MinorVersion:%i\n", id, major, minor);
  io_mem_reset_counters();
  win_surface_create(0, CAPTION_HEIGHT, desc.width, desc.height);
}

static void frame_activated(void) {
  win_surface_focus();
  win_set_cursor(cursor_choice);
}

static const win_hooks kernel_hooks = {
    frame_created,        frame_activated,          kcore_activate, kcore_title,    kcore_display_changed,
    kcore_surface_created, kcore_surface_destroyed, kcore_repaint,  kcore_mouse,    kcore_key,
    kcore_character,      kcore_system_key,         kcore_busy,
};

static void main_loop(void) {
  for (;;) {
    win_dispatch_pending();
    if (win_quit_posted())
      break;
    if (!active) {
      win_wait(-1);
      continue;
    }
    io_timer_pass();
    int wait = kcore_next_wait();
    if (wait != 0 && !win_quit_posted())
      win_wait(wait);
    kcore_wake();
  }
}

int kernel_main(int argc, char **argv) {
  char cmdline[CMDLINE_MAX] = "";
  for (int i = 1; i < argc; i++) {
    if (i > 1)
      strncat(cmdline, " ", sizeof cmdline - strlen(cmdline) - 1);
    strncat(cmdline, argv[i], sizeof cmdline - strlen(cmdline) - 1);
  }
  io_set_cmdline(cmdline);
  char folder[IO_MAX_PATH];
  if (files_current_dir(folder, sizeof folder))
    io_set_program_dir(folder);

  // The setup is read before the platform's windowing starts, so a folder without a setup of this game's kind
  // ends quietly even where no display exists.
  if (!gsetup_read())
    return 0;
  int code = 0;
  if (!win_init(argc, argv)) {
    gsetup_release();
    return 1;
  }
  app_desc described;
  memset(&described, 0, sizeof described);
  int go_on = app->describe(&described);
  kcore_reset(&described);
  if (go_on) {
    if (desc.flags & IOF_FBMOUSE)
      io_fbmouse_load();
    win_set_hooks(&kernel_hooks);
    int screen_w = 0, screen_h = 0;
    win_screen_size(&screen_w, &screen_h);
    int frame_w = desc.width, frame_h = desc.height + CAPTION_HEIGHT;
    int x = (screen_w - frame_w) / 2, y = (screen_h - frame_h) / 2;
    if (frame_create(desc.title ? desc.title : "", desc.class_name ? desc.class_name : "", x, y, frame_w,
                     frame_h)) {
      win_frame_show();
      main_loop();
      code = win_quit_code();
    }
    win_set_hooks(nullptr);
  }
  gsetup_release();
  io_fbmouse_unload();
  win_shutdown();
  return code;
}
