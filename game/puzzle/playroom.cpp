// The play room: picture size, game start and end, events, control panel, window places, completion and notices.
#include "game/puzzle/playroom.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "game/kernel/kernel.h"
#include "game/kernel/media.h"
#include "game/kernel/shell.h"
#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/puzzle/background.h"
#include "game/puzzle/gsetup.h"
#include "game/puzzle/picwin.h"
#include "game/puzzle/play.h"
#include "game/puzzle/print.h"
#include "game/puzzle/render.h"
#include "game/puzzle/sparkle.h"
#include "game/puzzle/wallpaper.h"
#include "game/resources/clip.h"
#include "game/resources/draw.h"
#include "shared/completion_text.h"
#include "game/resources/lang.h"
#include "game/resources/settings.h"
#include "game/resources/skin.h"
#include "game/resources/textbox.h"
#include "game/ui/button.h"
#include "game/ui/modal.h"
#include "game/ui/window.h"
#include "platform/clock.h"
#include "platform/profile.h"

enum {
  PANEL_X = 20, PANEL_Y = 30, PICWIN_X = 20, PICWIN_Y = 180,
  BUTTON_BEVEL = 24, LAST_BUTTON_BEVEL = 8, OK_BEVEL = 14,
  OK_W = 40, OK_H = 32,
  CONGRATS_OK_X = 180, CONGRATS_OK_Y = 263, NOTICE_OK_X = 140, NOTICE_OK_Y = 113,
  BOX_MARGIN = 30, CONGRATS_BOX_BOTTOM = 250, NOTICE_BOX_BOTTOM = 100,
  PANEL_FILL = (int)0x8064FFFF,     // colour (100, 255, 255) at opacity 128
  SHADOW_LEVEL_RECT = 114, SHADOW_SIGMA = 10, SHADOW_OFFSET = 10,
  TEXT_HEIGHT = 17, TEXT_SHADOW = 0x646400, TEXT_COLOUR = 0xFFFFFF,
  EDGE_COLOUR = 0x646464,
  OLD_MIN_W = 640, OLD_MIN_H = 480,
  STORED_MAX_SIZE = 16384,
  HOST_MAX = 128,
};

static const char *const config_file = "sfiles/config.ini";
static const char *const button_texts[PLAYROOM_BUTTONS] = {"Ghost", "Scramble", "Help", "Print", "Wallpaper"};
static const int button_keys[PLAYROOM_BUTTONS] = {'G', 0, 0, 0, 0};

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
static int room = -1;
static int control_panel = -1;
static int buttons[PLAYROOM_BUTTONS] = {-1, -1, -1, -1, -1};
static message_window congrats = {-1, -1, PLAYROOM_CONGRATS_W, PLAYROOM_CONGRATS_H, CONGRATS_BOX_BOTTOM,
                                  nullptr, nullptr, 0};
static message_window notice = {-1, -1, PLAYROOM_NOTICE_W, PLAYROOM_NOTICE_H, NOTICE_BOX_BOTTOM, nullptr, nullptr, 0};
static io_device_font *message_font;
static char *message_text;                // the congratulations text, counted memory
static char notice_text[1024];
static int corner_left = -1, corner_right = -1;
static int join_sound = -1;
static int shown_w, shown_h;               // the picture's size, fixed at program start
static int box_w, box_h;                   // the box it was fitted into
static int old_screen_w, old_screen_h;     // OldScreenSize; 0 when missing
static int ghost_visible;
static img *picture;                       // the scaled puzzle picture while a game runs
static PuzzleParams params;
static int elapsed_seconds;
static uint32_t start_tick;
static int solved;
static int game_ms;                        // game time of the last tick
static int picture_notice_due;             // the picture failed at start: tell the player at the first tick
static int zoom_key_char;                  // the character a keypad zoom key also sends, swallowed once

// The picture prefetch: the worker writes only these, and the main thread reads them after joining it.
struct picture_prefetch {
  std::thread *worker;    // never destroyed while it runs: a fatal exit must not find it joinable
  img *picture;           // the scaled picture; null when the worker could not finish
  int loaded_w, loaded_h; // the loaded picture's own size
};
static picture_prefetch prefetch;

// ---- Picture size ---------------------------------------------------------------------------------------------

void playroom_picture_size(int mw, int mh, int *w, int *h) {
  int w0 = *w, h0 = *h;
  if (w0 <= 0 || h0 <= 0) return;
  double fx = (double)mw / w0, fy = (double)mh / h0;
  double f = fx < fy ? fx : fy;
  double rw = w0 * f, rh = f * h0;
  int nw = (int)rw, nh = (int)rh;
  if ((double)nw / w0 > 2) {
    nw = 2 * w0;
    nh = 2 * h0;
    rw = nw;
    rh = nh;
  }
  if (nw < PLAYROOM_MIN_SIDE || nh < PLAYROOM_MIN_SIDE) {
    // A side truncated to nothing would divide by zero: the untruncated sizes stand in for both.
    double sw = nw, sh = nh;
    if (nw == 0 || nh == 0) {
      sw = rw;
      sh = rh;
    }
    double m = sw < sh ? sw : sh;
    int gw = (int)((double)PLAYROOM_MIN_SIDE / m * sw + 0.5), gh = (int)((double)PLAYROOM_MIN_SIDE / m * sh + 0.5);
    nw = mw < gw ? mw : gw;
    nh = mh < gh ? mh : gh;
  }
  *w = nw;
  *h = nh;
}

void playroom_describe(int width, int height) {
  const GameSetup *setup = gsetup_get();
  shown_w = setup ? setup->image_w : 0;
  shown_h = setup ? setup->image_h : 0;
  box_w = 80 * (width - 20) / 100;
  box_h = 80 * (height - 20) / 100;
  playroom_picture_size(box_w, box_h, &shown_w, &shown_h);
}

void playroom_shown_size(int *w, int *h) {
  *w = shown_w;
  *h = shown_h;
}

// ---- Settings -------------------------------------------------------------------------------------------------

void playroom_read_old_screen_size(void) {
  if (!settings_read_pair(config_file, "MAIN", "OldScreenSize", &old_screen_w, &old_screen_h))
    old_screen_w = old_screen_h = 0;
}

void playroom_write_old_screen_size(void) {
  settings_write_pair(config_file, "MAIN", "OldScreenSize", screen.width, screen.height);
}

static int scale(long long value, int now, int old) {
  long long scaled = value * now / old;
  return scaled > INT_MAX / 2 ? INT_MAX / 2 : scaled < INT_MIN / 2 ? INT_MIN / 2 : (int)scaled;
}

void playroom_scale_position(int *x, int *y) {
  int ow = old_screen_w < OLD_MIN_W ? screen.width : old_screen_w;
  int oh = old_screen_h < OLD_MIN_H ? screen.height : old_screen_h;
  *x = scale(*x, screen.width, ow);
  *y = scale(*y, screen.height, oh);
}

// A stored window rectangle: exactly six numbers, x, y, width, height, visible, collapsed.
static int read_place(const char *key, int place[6]) {
  char text[256];
  if (!settings_read_text(config_file, "PLAYROOM", key, text, sizeof text)) return 0;
  return settings_parse_ints(text, 6, place);
}

static void write_place(const char *key, int window) {
  int x = 0, y = 0, w = 0, h = 0;
  window_get_pos(window, &x, &y);
  window_get_size(window, &w, &h);
  // Stored as the full window's place: a collapsed window's own x is its strip's.
  if (window_collapsed(window)) x -= w - WINDOW_COLLAPSED_W;
  char text[128];
  std::snprintf(text, sizeof text, "%i %i %i %i %i %i", x, y, w, h, window_visible(window),
                window_collapsed(window));
  // The settings functions write numbers only; the six numbers go through the profile file as one text.
  char path[IO_MAX_PATH];
  io_program_path(config_file, path, sizeof path);
  profile_write_string(path, "PLAYROOM", key, text);
}

void playroom_help_address(char *out, int size) {
  // Where the studio is installed, its own help pages beside it (the registry file names its program).
  char registry[IO_MAX_PATH], page[IO_MAX_PATH];
  if (profile_registry_file(registry, sizeof registry) &&
      profile_get_string(registry, PLAYROOM_STUDIO_KEY, "execute", "", page, sizeof page) > 0) {
    char *slash = std::strrchr(page, '/');
    if (slash && std::snprintf(slash + 1, (size_t)(page + sizeof page - slash - 1), "%s", PLAYROOM_LOCAL_HELP) > 0 &&
        io_file_exists(page)) {
      std::snprintf(out, (size_t)size, "%s", page);
      return;
    }
  }
  char host[HOST_MAX];
  int ok = settings_read_text(config_file, "MAIN", "HelpHost", host, sizeof host);
  // Only a plain host name (with an optional port) goes into the address: nothing from the file can add a
  // scheme, a path or a query to what the browser opens.
  for (const char *c = host; ok && *c; c++)
    if (!std::isalnum((unsigned char)*c) && *c != '.' && *c != '-' && *c != ':') ok = 0;
  if (ok && (host[0] == '.' || host[0] == '-' || host[0] == ':')) ok = 0;
  std::snprintf(out, (size_t)size, "https://%s%s", ok ? host : PLAYROOM_HELP_HOST, PLAYROOM_HELP_PAGE);
}

// ---- Completion message ---------------------------------------------------------------------------------------

char *playroom_completion_message(int show_time, int seconds, const char *text, int placeholder) {
  // One rule for the game and the studio's preview; the buffer keeps the game's room after the text.
  const long needed = completion_message_size(text);
  const long room = (long)std::strlen(text ? text : "") + PLAYROOM_MESSAGE_ROOM;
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
        const GameSetup *setup = gsetup_get();
        if (setup->finalmusic[0]) io_music_stop();
        if (setup->bckgmusic[0]) io_music_play(setup->bckgmusic, 1);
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

void playroom_show_notice(const char *text) {
  io_strlcpy(notice_text, text ? text : "", sizeof notice_text);
  if (notice.window < 0 || window_modal_layer() >= 0) return;
  message_show(&notice);
}

// ---- Game start and end ---------------------------------------------------------------------------------------

static void add_elapsed(void) {
  elapsed_seconds += (int)((platform_ticks_ms() - start_tick) / 1000);
}

static void end_game(void) {
  const GameSetup *setup = gsetup_get();
  if (setup->finalmusic[0]) io_music_stop();
  play_end();
  picwin_release();
  if (!solved) add_elapsed();
  io_music_stop();
  // play_end has freed the shapes and forgotten the pieces. The ghost may still be due from the picture.
  render_set_picture(nullptr);
  bg_free_ghost();
  img_free(picture);
  picture = nullptr;
}

// The size the picture is shown at: the stored one, or for a setup without it the loaded picture's own size
// fitted by the same rule.
static void shown_size_for(int loaded_w, int loaded_h, int *w, int *h) {
  *w = shown_w;
  *h = shown_h;
  if (*w <= 0 || *h <= 0) {
    *w = loaded_w;
    *h = loaded_h;
    playroom_picture_size(box_w, box_h, w, h);
  }
}

static void prefetch_run(const char *path) {
  img *loaded = img_try_load_jpg_file(path);
  if (!loaded) return;
  int w = 0, h = 0;
  shown_size_for(loaded->width, loaded->height, &w, &h);
  img *scaled = img_try_new(w, h, IMG_SCREEN);
  if (scaled && !bg_try_resample(scaled, loaded, BG_SMOOTH)) {
    img_free(scaled);
    scaled = nullptr;
  }
  prefetch.loaded_w = loaded->width;
  prefetch.loaded_h = loaded->height;
  img_free(loaded);
  prefetch.picture = scaled;
}

void playroom_prefetch_picture(void) {
  const GameSetup *setup = gsetup_get();
  if (prefetch.worker || !setup || !setup->image[0]) return;
  prefetch.picture = nullptr;
  // A thread the system refuses (it says so only by throwing) leaves the picture to the game start.
  try {
    prefetch.worker = new std::thread(prefetch_run, setup->image);
  } catch (const std::system_error &) {
    prefetch.worker = nullptr;
  }
}

// The prefetched picture, once the worker is done; null when there was none or it could not finish.
static img *prefetch_take(void) {
  if (!prefetch.worker) return nullptr;
  prefetch.worker->join();
  delete prefetch.worker;
  prefetch.worker = nullptr;
  img *picture = prefetch.picture;
  prefetch.picture = nullptr;
  return picture;
}

static void start_with_picture(const GameSetup *setup);

void playroom_start_game(void) {
  const GameSetup *setup = gsetup_get();
  picture_notice_due = 0;
  io_set_cursor(IO_CURSOR_HOURGLASS);
  if (img *ready = prefetch_take()) {
    shown_size_for(prefetch.loaded_w, prefetch.loaded_h, &shown_w, &shown_h);
    picture = ready;
    start_with_picture(setup);
    return;
  }
  img *loaded = img_load_jpg_file(setup->image);
  if (!loaded) {
    io_log("playroom: picture not loaded (%s)\n", setup->image);
    // Start-up is still running under the loading box: the notice waits for the room's first tick.
    picture_notice_due = 1;
    io_set_cursor(IO_CURSOR_ARROW);
    window_focus(room);
    return;
  }
  shown_size_for(loaded->width, loaded->height, &shown_w, &shown_h);
  picture = img_new(shown_w, shown_h, IMG_SCREEN);
  bg_resample(picture, loaded, BG_SMOOTH);
  img_free(loaded);
  start_with_picture(setup);
}

// The rest of the game start, once the scaled picture is there.
static void start_with_picture(const GameSetup *setup) {
  params.cell_size = 200;
  params.jitter_percent = CUT_JITTER_PERCENT;
  params.curve = setup->jp_curve;
  params.picture_w = shown_w;
  params.picture_h = shown_h;
  params.cell_size = cut_cell_size(setup->jp_diff, shown_w, shown_h);

  cut_puzzle(&params);
  render_set_picture(picture);
  play_begin_cut(&params, setup->jp_rotate);
  play_scatter();
  elapsed_seconds = 0;
  solved = 0;
  play_normalize();
  play_place_homes();

  int cols = 0, rows = 0, ox = 0, oy = 0;
  cut_grid(&params, &cols, &rows, &ox, &oy);
  picwin_build(picture, ox, oy, cols * params.cell_size, rows * params.cell_size, 0);
  bg_build_ghost(picture, ox, oy, cols * params.cell_size, rows * params.cell_size);

  start_tick = platform_ticks_ms();
  if (setup->bckgmusic[0]) io_music_play(setup->bckgmusic, 1);
  io_set_cursor(IO_CURSOR_ARROW);
  window_focus(room);
}

void playroom_completion(void) {
  const GameSetup *setup = gsetup_get();
  io_fbmouse_applause();
  add_elapsed();
  start_tick = platform_ticks_ms();
  solved = 1;
  button_set_enabled(buttons[PLAYROOM_PRINT], 1);
  button_set_enabled(buttons[PLAYROOM_WALLPAPER], 1);
  if (setup->finalmusic[0]) io_music_play(setup->finalmusic, 0);
  io_mem_free(message_text);
  message_text = playroom_completion_message(setup->showtimecompletion, elapsed_seconds, setup->finaltext, 0);
  textbox_prepare(message_text, message_font, TEXT_COLOUR, TEXT_SHADOW, 0, 0, congrats.w - 2 * BOX_MARGIN,
                  congrats.box_bottom - BOX_MARGIN, congrats.window, congrats_invalidate, game_ms);
  if (window_modal_layer() < 0) message_show(&congrats);
}

// ---- Buttons ----------------------------------------------------------------------------------------------------

static void scramble(void) {
  const GameSetup *setup = gsetup_get();
  // Without a picture there is nothing to scatter, but the music still starts over (or stops).
  if (picture) {
    play_scatter();
    solved = 0;   // playing again; the time counts on from the completion
    window_invalidate(room);
  }
  if (setup->bckgmusic[0])
    io_music_play(setup->bckgmusic, 1);
  else
    io_music_stop();
}

static void open_help(void) {
  char address[IO_MAX_PATH];
  playroom_help_address(address, sizeof address);
  // The open waits (briefly) for the desktop's verdict; the busy cursor shows it is working on it.
  io_set_cursor(IO_CURSOR_HOURGLASS);
  io_shell_open(address);
  io_set_cursor(IO_CURSOR_ARROW);
}

static void clicked(int button) {
  if (button == buttons[PLAYROOM_GHOST]) {
    ghost_visible = !ghost_visible;
    window_invalidate(room);
  } else if (button == buttons[PLAYROOM_SCRAMBLE]) {
    scramble();
  } else if (button == buttons[PLAYROOM_HELP]) {
    open_help();
  } else if (button == buttons[PLAYROOM_PRINT]) {
    print_picture();
  } else if (button == buttons[PLAYROOM_WALLPAPER]) {
    wallpaper_set();
  }
}

static void zoom(int in) {
  if (in)
    picwin_zoom_in();
  else
    picwin_zoom_out();
}

static void toggle_picture_window(void) {
  int w = picwin_window();
  if (window_visible(w)) {
    window_show(w, 0);
  } else {
    window_show(w, 1);
    window_to_front(w);
  }
}

// ---- The play room's handler ----------------------------------------------------------------------------------

static void draw_room(int width, int height) {
  render_update();
  bg_draw(ghost_visible);
  render_draw_resting();
  ge_set_pen(0, EDGE_COLOUR);
  ge_line(0, 0, 0, height - 1);
  ge_line(width - 1, 0, width - 1, height - 1);
  ge_line(0, height - 1, width - 1, height - 1);
  int cw = 0, ch = 0;
  img_get_size(corner_left, &cw, &ch);
  window_draw_cached(room, corner_left, 0, height - ch);
  img_get_size(corner_right, &cw, &ch);
  window_draw_cached(room, corner_right, width - cw, height - ch);
}

static int room_handler(int w, io_event *event) {
  (void)w;
  switch (event->type) {
    case EV_FRAME:
      draw_room((int)event->p1, (int)event->p2);
      return 0;
    case WE_CAPTURE_FRAME:
      render_draw_lifted();
      return 1;
    case EV_TICK:
      game_ms = (int)event->p1;
      zoom_key_char = 0;   // a key's character follows it at once, never a tick later
      if (picture) play_event(event);
      if (picture_notice_due && window_modal_layer() < 0) {
        picture_notice_due = 0;
        playroom_show_notice(PLAYROOM_NO_PICTURE_TEXT);
      }
      return 0;
    case EV_MOUSE_DOWN:
    case EV_MOUSE_UP:
    case WE_CAPTURE_MOVE:
    case WE_CAPTURE_END:
    case WE_RUBBER_END:
      if (!picture) return 0;
      return play_event(event);
    case EV_KEY_DOWN:
      zoom_key_char = 0;
      if (event->p1 & KEY_CTRL) return 0;
      if (event->p1 == '+' || event->p1 == '-') {
        // The keypad's keys also send their character right after; that one is not a second step.
        zoom_key_char = (int)event->p1;
        zoom(event->p1 == '+');
        return 1;
      }
      if (event->p1 == 'P' || event->p1 == KEY_TAB) {
        toggle_picture_window();
        return 1;
      }
      return 0;
    case EV_CHAR: {
      // The main row's keys arrive only as characters: "+" (or "=", the same key unshifted) and "-".
      int swallowed = zoom_key_char;
      zoom_key_char = 0;
      if (event->p1 == swallowed) return 1;
      if (event->p1 == '+' || event->p1 == '=' || event->p1 == '-') {
        zoom(event->p1 != '-');
        return 1;
      }
      return 0;
    }
    case WE_CLICKED:
      clicked((int)event->p1);
      return 1;
    case WE_CLICKED_DISABLED:
      if (event->p1 == buttons[PLAYROOM_PRINT] || event->p1 == buttons[PLAYROOM_WALLPAPER]) {
        playroom_show_notice("This feature will become available after the puzzle has been completed.");
        return 1;
      }
      return 0;
    case WE_DESTROY:
      if (picture) end_game();
      write_place("CPanelWin", control_panel);
      write_place("PictureWin", picwin_window());
      settings_write_bool(config_file, "PLAYROOM", "GhostVisible", ghost_visible);
      return 0;
    default:
      return 0;
  }
}

// ---- Set-up -----------------------------------------------------------------------------------------------------

static void create_control_panel(void) {
  int width = PLAYROOM_PANEL_MIN_W;
  for (const char *text : button_texts) {
    int bw = 0, bh = 0;
    button_natural_size(BS_PUSH | BS_TEXT | BS_BEVEL, 0, text, &bw, &bh);
    if (bw > width) width = bw;
  }
  control_panel = window_register(room, WS_CHILD | WS_MOVABLE | WS_FRAMED, PANEL_X, PANEL_Y, width,
                                  WINDOW_CAPTION + PLAYROOM_BUTTON_H * PLAYROOM_BUTTONS, nullptr, nullptr);
  window_set_title(control_panel, lt_get(PLAYROOM_PANEL_TEXT));
  for (int i = 0; i < PLAYROOM_BUTTONS; i++) {
    int style = BS_PUSH | BS_TEXT | BS_BEVEL;
    if (i == PLAYROOM_PRINT || i == PLAYROOM_WALLPAPER) style |= BS_DISABLEDCLICK;
    buttons[i] = button_register(control_panel, style, 0, WINDOW_CAPTION + PLAYROOM_BUTTON_H * i, width,
                                 PLAYROOM_BUTTON_H, 0, button_texts[i],
                                 i == PLAYROOM_BUTTONS - 1 ? LAST_BUTTON_BEVEL : BUTTON_BEVEL, button_keys[i]);
    button_set_target(buttons[i], room);
  }
  button_set_enabled(buttons[PLAYROOM_PRINT], 0);
  button_set_enabled(buttons[PLAYROOM_WALLPAPER], 0);
}

// Sizes outside any screen are not applied; the rest of a stored place still is.
static int sane_size(int w, int h) { return w > 0 && h > 0 && w <= STORED_MAX_SIZE && h <= STORED_MAX_SIZE; }

static void restore_places(void) {
  int place[6];
  window_move(control_panel, PANEL_X, PANEL_Y);
  if (read_place("CPanelWin", place)) {
    playroom_scale_position(&place[0], &place[1]);
    window_move(control_panel, place[0], place[1]);
    window_keep_reachable(control_panel);
  }
  int pic = picwin_window();
  window_move(pic, PICWIN_X, PICWIN_Y);
  if (read_place("PictureWin", place)) {
    playroom_scale_position(&place[0], &place[1]);
    window_move(pic, place[0], place[1]);
    if (sane_size(place[2], place[3])) window_resize(pic, place[2], place[3]);
    window_show(pic, place[4] != 0);
    window_collapse(pic, place[5] != 0);
    window_keep_reachable(pic);
  }
  int ghost = 0;
  ghost_visible = settings_read_bool(config_file, "PLAYROOM", "GhostVisible", &ghost) ? ghost : 0;
}

void playroom_setup(void) {
  render_build_tables();
  join_sound = io_sound_register("connect.wav");
  room = window_register(-1, WS_ROOT, 0, 0, 0, 0, room_handler, nullptr);
  render_set_window(room);
  play_setup(screen.width, screen.height, room, join_sound, playroom_completion);
  int sparkle = window_register(room, WS_CHILD | WS_MOUSETHROUGH, 0, 0, screen.width, screen.height, sparkle_handler,
                                nullptr);
  sparkle_init(sparkle, img_load("img/connected.img"));
  picwin_create(room);
  create_control_panel();
  message_font = io_device_font_create(TEXT_HEIGHT, 1, 0, 0, IO_FAMILY_SWISS, 0, "Arial");
  message_create(&congrats, congrats_handler, CONGRATS_OK_X, CONGRATS_OK_Y);
  message_create(&notice, notice_handler, NOTICE_OK_X, NOTICE_OK_Y);
  print_set_notice(playroom_show_notice);
  wallpaper_set_notice(playroom_show_notice);
  corner_left = img_load("img/lbc.img");
  corner_right = img_load("img/rbc.img");
  restore_places();
}

void playroom_release(void) {
  img_free(prefetch_take());   // a start-up that never got to the game
  if (picture) end_game();
  print_set_notice(nullptr);
  wallpaper_set_notice(nullptr);
  textbox_release();
  io_mem_free(message_text);
  message_text = nullptr;
  message_free(&congrats);
  message_free(&notice);
  io_device_font_delete(message_font);
  message_font = nullptr;
  room = control_panel = -1;
  congrats.window = congrats.ok = notice.window = notice.ok = -1;
  for (int &b : buttons) b = -1;
}

// ---- Queries ----------------------------------------------------------------------------------------------------

int playroom_window(void) { return room; }
int playroom_panel(void) { return control_panel; }
int playroom_button(int index) { return index >= 0 && index < PLAYROOM_BUTTONS ? buttons[index] : -1; }
int playroom_congrats_window(void) { return congrats.window; }
int playroom_congrats_ok(void) { return congrats.ok; }
int playroom_notice_window(void) { return notice.window; }
int playroom_notice_ok(void) { return notice.ok; }
const char *playroom_message(void) { return message_text ? message_text : ""; }
const char *playroom_notice_text(void) { return notice_text; }
int playroom_ghost_visible(void) { return ghost_visible; }
int playroom_elapsed(void) { return elapsed_seconds; }
int playroom_solved(void) { return solved; }
const img *playroom_picture(void) { return picture; }
const PuzzleParams *playroom_params(void) { return &params; }
