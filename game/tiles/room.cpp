// The Tile Shuffle play room: picture size, game start and end, clicks and keys, the solve, the buttons.
#include "game/tiles/room.h"

#include <chrono>
#include <cstdio>

#include "game/common/app.h"
#include "game/common/background.h"
#include "game/common/config.h"
#include "game/common/controls.h"
#include "game/common/message.h"
#include "game/common/music.h"
#include "game/common/picture.h"
#include "game/common/timer.h"
#include "game/kernel/kernel.h"
#include "game/kernel/media.h"
#include "game/kernel/shell.h"
#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/draw.h"
#include "game/tiles/board.h"
#include "game/tiles/gsetup.h"
#include "game/tiles/tiledraw.h"
#include "game/ui/window.h"

static const controls_entry control_entries[ROOM_BUTTONS] = {
    {CONTROLS_SCRAMBLE, "Scramble", 0, 0},
    {CONTROLS_HELP, "Help", 0, 0},
    {CONTROLS_PRINT, "Print", 0, CONTROLS_AFTER_SOLVE},
    {CONTROLS_WALLPAPER, "Wallpaper", 0, CONTROLS_AFTER_SOLVE},
};

// ---- Module state -------------------------------------------------------------------------------------------
static struct {
  int window;
  int join_sound;
  int shown_w, shown_h;        // the picture's size, fixed at program start
  int box_w, box_h;            // the box it was fitted into
  img *picture;                // the scaled picture while a game runs
  int solved;                  // the board is home (the completion has been shown or is fading in)
  int game_ms;                 // game time of the last tick
  int picture_notice_due;
  int completion_unseen;       // the congratulations window is due, not yet seen up
} r = {-1, -1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0};

// ---- Sizes ------------------------------------------------------------------------------------------------------

void room_describe(int width, int height) {
  const TilesSetup *setup = gsetup_get();
  r.shown_w = setup->image_w;
  r.shown_h = setup->image_h;
  r.box_w = 80 * (width - 20) / 100;
  r.box_h = 80 * (height - 20) / 100;
  picture_fit(r.box_w, r.box_h, &r.shown_w, &r.shown_h);
}

// ---- Game start and end -----------------------------------------------------------------------------------------

// One line for scripted players, in the debug log and on the standard output (which the launcher passes on):
// "tiles: WHAT board COLS ROWS BLANK_COL BLANK_ROW: TILES at X Y tile W H moves N" (screen coordinates of
// the room).
static void report(const char *what) {
  char text[BOARD_CELLS * 4 + 32], line[sizeof text + 128];
  board_describe(text, sizeof text);
  int x = 0, y = 0, tw = 0, th = 0;
  tiledraw_geometry(&x, &y, &tw, &th);
  snprintf(line, sizeof line, "tiles: %s board %s at %d %d tile %d %d moves %d\n", what, text, x, y, tw, th,
           board_moves());
  io_log("%s", line);
  fputs(line, stdout);
  fflush(stdout);
}

static uint32_t new_seed(void) {
  int seed = 0;
  if (io_option_int("seed", &seed)) return (uint32_t)seed;   // a repeatable game for scripted players
  return (uint32_t)std::chrono::steady_clock::now().time_since_epoch().count();
}

static void shuffle(void) {
  board_shuffle(new_seed());
  r.solved = 0;
  tiledraw_finish();
  tiledraw_invalidate_board();
  tiledraw_set_status(0, 0);
  report("start");
}

static void end_game(void) {
  if (!r.solved) timer_add();
  music_end();
  tiledraw_release();
  img_free(r.picture);
  r.picture = nullptr;
}

void room_start_game(void) {
  const TilesSetup *setup = gsetup_get();
  board_new(setup->scr_cx, setup->scr_cy, setup->scr_blank_x, setup->scr_blank_y);
  io_set_cursor(IO_CURSOR_HOURGLASS);
  img *loaded = img_load_jpg_file(setup->image);
  if (!loaded) {
    io_log("tiles: picture not loaded (%s)\n", setup->image);
    r.picture_notice_due = 1;   // start-up still runs under the loading box: the notice waits for a tick
    io_set_cursor(IO_CURSOR_ARROW);
    window_focus(r.window);
    return;
  }
  int w = r.shown_w, h = r.shown_h;
  if (w <= 0 || h <= 0) {
    w = loaded->width;
    h = loaded->height;
    picture_fit(r.box_w, r.box_h, &w, &h);
  }
  // Whole tiles: the picture is cut down to a multiple of the tile size.
  r.picture = img_new(w - w % board_cols(), h - h % board_rows(), IMG_SCREEN);
  bg_resample(r.picture, loaded, BG_SMOOTH);
  img_free(loaded);
  tiledraw_set(r.window, r.picture, (screen.width - r.picture->width) / 2, (screen.height - r.picture->height) / 2);
  shuffle();
  timer_start();
  music_start();
  io_set_cursor(IO_CURSOR_ARROW);
  window_focus(r.window);
}

// ---- Play ---------------------------------------------------------------------------------------------------------

static void completion(void) {
  const TilesSetup *setup = gsetup_get();
  io_fbmouse_applause();
  controls_unlock(1);
  music_solved();
  r.completion_unseen = 1;
  // The congratulations window runs its own modal loop: the room's ticks report it from inside.
  message_show_completion(setup->showtimecompletion, timer_seconds(), setup->finaltext, r.game_ms);
}

static void slid(const BoardSlide *slide) {
  if (r.join_sound >= 0) io_sound_play(r.join_sound);
  tiledraw_start_slide(slide, r.game_ms);
  tiledraw_set_status(board_moves(), timer_running_seconds());
  report("slide");
  if (board_solved()) {
    timer_add();
    r.solved = 1;
    report("solved");
  }
}

static int click(int x, int y) {
  int col = 0, row = 0;
  BoardSlide slide;
  if (!r.picture || r.solved || !tiledraw_cell_at(x, y, &col, &row)) return 0;
  if (!board_click(col, row, &slide)) return 0;
  slid(&slide);
  return 1;
}

static int key(int code) {
  const int keys[][2] = {{KEY_LEFT, BOARD_LEFT}, {KEY_RIGHT, BOARD_RIGHT}, {KEY_UP, BOARD_UP}, {KEY_DOWN, BOARD_DOWN}};
  if (!r.picture || r.solved) return 0;
  for (const auto &k : keys) {
    BoardSlide slide;
    if (k[0] == code) {
      if (board_key(k[1], &slide)) slid(&slide);
      return 1;
    }
  }
  return 0;
}

static void tick(int now_ms) {
  r.game_ms = now_ms;
  if (r.completion_unseen && window_visible(message_congrats_window())) {
    r.completion_unseen = 0;
    report("completion shown");
  }
  if (r.picture_notice_due && window_modal_layer() < 0) {
    r.picture_notice_due = 0;
    message_show_notice(ROOM_NO_PICTURE_TEXT);
  }
  if (!r.picture) return;
  const int was_fading = tiledraw_fading();
  if (tiledraw_tick(now_ms)) {
    if (was_fading) {
      completion();
    } else if (r.solved) {
      tiledraw_start_fade(now_ms);
    }
  }
  tiledraw_set_status(board_moves(), r.solved ? timer_seconds() : timer_running_seconds());
}

static void scramble(void) {
  if (r.picture) shuffle();   // playing again; the time counts on from the completion
  music_restart();
}

// ---- The room's handler -----------------------------------------------------------------------------------------

static int room_handler(int w, io_event *event) {
  (void)w;
  switch (event->type) {
    case EV_FRAME:
      bg_draw(0);
      tiledraw_frame();
      return 0;
    case EV_TICK:
      tick((int)event->p1);
      return 0;
    case EV_MOUSE_DOWN:
      return (event->p3 & 3) == 1 && click((int)event->p1, (int)event->p2);
    case EV_KEY_DOWN:
      return key((int)event->p1);
    case WE_CLICKED: {
      const int action = controls_action((int)event->p1);
      if (action == CONTROLS_SCRAMBLE)
        scramble();
      else
        controls_run(action);
      return 1;
    }
    case WE_CLICKED_DISABLED:
      return controls_disabled_click((int)event->p1);
    case WE_DESTROY:
      if (r.picture) end_game();
      controls_store_place();
      return 0;
    default:
      return 0;
  }
}

// ---- Set-up -------------------------------------------------------------------------------------------------------

void room_setup(void) {
  r.join_sound = io_sound_register("connect.wav");
  r.window = window_register(-1, WS_ROOT, 0, 0, 0, 0, room_handler, nullptr);
  app_room_setup(r.window, control_entries, ROOM_BUTTONS);
  controls_restore_place();
}

void room_release(void) {
  if (r.picture) end_game();
  app_room_release();
  r.window = -1;
}

int room_window(void) { return r.window; }
int room_solved(void) { return r.solved; }
