// The play room: picture size, game start and end, events, the jigsaw's side of the Controls panel and the solve.
#include "game/puzzle/playroom.h"

#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "game/common/app.h"
#include "game/common/background.h"
#include "game/common/gsetup.h"
#include "game/common/music.h"
#include "game/common/picwin.h"
#include "game/common/sparkle.h"
#include "game/common/timer.h"
#include "game/kernel/kernel.h"
#include "game/kernel/media.h"
#include "game/kernel/shell.h"
#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/puzzle/gsetup.h"
#include "game/puzzle/play.h"
#include "game/puzzle/render.h"
#include "game/resources/draw.h"
#include "game/resources/settings.h"
#include "game/resources/skin.h"
#include "game/ui/window.h"

enum {
  PICWIN_X = 20, PICWIN_Y = 180,
  EDGE_COLOUR = 0x646464,
};

static const controls_entry control_entries[PLAYROOM_BUTTONS] = {
    {CONTROLS_GHOST, "Ghost", 'G', 0},
    {CONTROLS_SCRAMBLE, "Scramble", 0, 0},
    {CONTROLS_HELP, "Help", 0, 0},
    {CONTROLS_PRINT, "Print", 0, CONTROLS_AFTER_SOLVE},
    {CONTROLS_WALLPAPER, "Wallpaper", 0, CONTROLS_AFTER_SOLVE},
};

// ---- Module state -------------------------------------------------------------------------------------------
static int room = -1;
static int corner_left = -1, corner_right = -1;
static int join_sound = -1;
static int shown_w, shown_h;               // the picture's size, fixed at program start
static int box_w, box_h;                   // the box it was fitted into
static int ghost_visible;
static img *picture;                       // the scaled puzzle picture while a game runs
static PuzzleParams params;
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

void playroom_picture_size(int mw, int mh, int *w, int *h) { picture_fit(mw, mh, w, h); }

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

// ---- Game start and end ---------------------------------------------------------------------------------------

static void end_game(void) {
  play_end();
  picwin_release();
  if (!solved) timer_add();
  music_end();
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
  solved = 0;
  play_normalize();
  play_place_homes();

  int cols = 0, rows = 0, ox = 0, oy = 0;
  cut_grid(&params, &cols, &rows, &ox, &oy);
  picwin_build(picture, ox, oy, cols * params.cell_size, rows * params.cell_size, 0);
  bg_build_ghost(picture, ox, oy, cols * params.cell_size, rows * params.cell_size);

  timer_start();
  music_start();
  io_set_cursor(IO_CURSOR_ARROW);
  window_focus(room);
}

void playroom_completion(void) {
  const GameSetup *setup = gsetup_get();
  io_fbmouse_applause();
  timer_add();
  solved = 1;
  controls_unlock(1);
  music_solved();
  message_show_completion(setup->showtimecompletion, timer_seconds(), setup->finaltext, game_ms);
}

// ---- Buttons ----------------------------------------------------------------------------------------------------

static void scramble(void) {
  // Without a picture there is nothing to scatter, but the music still starts over (or stops).
  if (picture) {
    play_scatter();
    solved = 0;   // playing again; the time counts on from the completion
    window_invalidate(room);
  }
  music_restart();
}

static void clicked(int button) {
  const int action = controls_action(button);
  if (action == CONTROLS_GHOST) {
    ghost_visible = !ghost_visible;
    window_invalidate(room);
  } else if (action == CONTROLS_SCRAMBLE) {
    scramble();
  } else {
    controls_run(action);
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
        message_show_notice(PLAYROOM_NO_PICTURE_TEXT);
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
      return controls_disabled_click((int)event->p1);
    case WE_DESTROY:
      if (picture) end_game();
      controls_store_place();
      config_write_place("PictureWin", picwin_window());
      settings_write_bool(config_file, "PLAYROOM", "GhostVisible", ghost_visible);
      return 0;
    default:
      return 0;
  }
}

// ---- Set-up -----------------------------------------------------------------------------------------------------

static void restore_places(void) {
  controls_restore_place();
  config_restore_place("PictureWin", picwin_window(), PICWIN_X, PICWIN_Y, 1);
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
  app_room_setup(room, control_entries, PLAYROOM_BUTTONS);
  corner_left = img_load("img/lbc.img");
  corner_right = img_load("img/rbc.img");
  restore_places();
}

void playroom_release(void) {
  img_free(prefetch_take());   // a start-up that never got to the game
  if (picture) end_game();
  app_room_release();
  room = -1;
}

// ---- Queries ----------------------------------------------------------------------------------------------------

int playroom_window(void) { return room; }
int playroom_panel(void) { return controls_panel(); }
int playroom_button(int index) { return controls_button(index); }
int playroom_congrats_window(void) { return message_congrats_window(); }
int playroom_congrats_ok(void) { return message_congrats_ok(); }
int playroom_notice_window(void) { return message_notice_window(); }
int playroom_notice_ok(void) { return message_notice_ok(); }
const char *playroom_message(void) { return message_text_shown(); }
const char *playroom_notice_text(void) { return message_notice_text(); }
int playroom_ghost_visible(void) { return ghost_visible; }
int playroom_solved(void) { return solved; }
const img *playroom_picture(void) { return picture; }
const PuzzleParams *playroom_params(void) { return &params; }

char *playroom_completion_message(int show_time, int seconds, const char *text, int placeholder) {
  return message_completion_text(show_time, seconds, text, placeholder);
}
void playroom_help_address(char *out, int size) { config_help_address(out, size); }
