// The Pair Match room: loading the cards, drawing the table, clicks and keys, the solve.
#include "game/pairs/table.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "game/common/app.h"
#include "game/common/background.h"
#include "game/common/config.h"
#include "game/common/controls.h"
#include "game/common/message.h"
#include "game/common/music.h"
#include "game/common/picture.h"
#include "game/common/sparkle.h"
#include "game/common/timer.h"
#include "game/kernel/kernel.h"
#include "game/kernel/media.h"
#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/pairs/carddraw.h"
#include "game/pairs/gsetup.h"
#include "game/resources/draw.h"
#include "game/resources/font.h"
#include "game/resources/img.h"
#include "game/resources/text.h"
#include "game/ui/window.h"

enum {
  STATUS_COLOUR = 0xFFFFFF,
  STATUS_SHADOW = 0x000000,
};

static const controls_entry control_entries[TABLE_BUTTONS] = {
    {CONTROLS_SCRAMBLE, "Scramble", 0, 0},
    {CONTROLS_HELP, "Help", 0, 0},
    {CONTROLS_PRINT, "Print", 0, CONTROLS_AFTER_SOLVE},
    {CONTROLS_WALLPAPER, "Wallpaper", 0, CONTROLS_AFTER_SOLVE},
};

// ---- Module state -------------------------------------------------------------------------------------------
static struct {
  int room = -1;
  int join_sound = -1;
  match_geometry board;
  int pairs;                            // pictures that loaded
  img *face[MATCH_MAX_PAIRS];           // card pictures fitted into the card
  img *back;                            // the card back at the card's size
  img *completion;                      // the completion picture, fitted to the room once solved
  int solved;
  int playing;
  int keys_used;                        // the highlight shows once the keyboard is used
  int game_ms;
  int shown_seconds;                    // the time last drawn
  int notice_due;
} t;

// ---- Pictures -----------------------------------------------------------------------------------------------

// The picture fitted into w x h keeping its proportions (not enlarged beyond twice its size); null when it
// cannot be loaded.
static img *load_fitted(const char *path, int w, int h) {
  if (!path[0]) return nullptr;
  img *loaded = img_try_load_jpg_file(path);
  if (!loaded) {
    io_log("table: picture not loaded (%s)\n", path);
    return nullptr;
  }
  int fw = loaded->width, fh = loaded->height;
  if ((long)fw * h > (long)fh * w) {
    fh = std::max(1, (int)((long)fh * w / fw));
    fw = w;
  } else {
    fw = std::max(1, (int)((long)fw * h / fh));
    fh = h;
  }
  img *fitted = img_new(fw, fh, IMG_SCREEN);
  bg_resample(fitted, loaded, BG_SMOOTH);
  img_free(loaded);
  return fitted;
}

static void free_pictures(void) {
  for (img *&face : t.face) {
    img_free(face);
    face = nullptr;
  }
  img_free(t.back);
  t.back = nullptr;
  img_free(t.completion);
  t.completion = nullptr;
  t.pairs = 0;
}

// ---- Game start and end -------------------------------------------------------------------------------------

// A line for scripted players, in the debug log and on the standard output (which the launcher passes on).
static void report(const char *format, ...) {
  char line[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  io_log("%s", line);
  std::fputs(line, stdout);
  std::fflush(stdout);
}

// The deal: "pairs: deal of N pairs, C x R, card E", then "pairs: card I picture P at X Y" for every card
// (its centre in the room).
static void report_deal(void) {
  report("pairs: deal of %d pairs, %d x %d, card %d\n", match_pairs(), t.board.columns, t.board.rows, t.board.edge);
  for (int i = 0; i < match_cards(); i++) {
    int x, y;
    match_card_rect(&t.board, i, &x, &y);
    report("pairs: card %d picture %d at %d %d\n", i, match_picture(i), x + t.board.edge / 2, y + t.board.edge / 2);
  }
}

static void deal(void) {
  const uint32_t seed = (uint32_t)std::chrono::steady_clock::now().time_since_epoch().count();
  match_deal(t.pairs, seed);
  t.solved = 0;
  img_free(t.completion);
  t.completion = nullptr;
  report_deal();
  timer_start();
  window_invalidate(t.room);
}

// The board right of the Controls panel's first place, below the turns and time line.
static void lay_out(int pairs) {
  int panel_w = 0, panel_h = 0;
  window_get_size(controls_panel(), &panel_w, &panel_h);
  const int left = CONTROLS_X + panel_w + TABLE_MARGIN;
  match_board(pairs, left, TABLE_STATUS_H, screen.width - left - TABLE_MARGIN,
              screen.height - TABLE_STATUS_H - TABLE_MARGIN, &t.board);
}

void table_start_game(void) {
  const PairsSetup *setup = gsetup_get();
  io_set_cursor(IO_CURSOR_HOURGLASS);
  free_pictures();
  // The board for the pairs of the setup; pictures that do not load leave their pair out, and the board is
  // laid out again for the pairs left.
  lay_out(setup->mem_n);
  for (int i = 0; i < setup->mem_n; i++)
    if (img *face = load_fitted(setup->mem_image[i], t.board.edge, t.board.edge)) t.face[t.pairs++] = face;
  t.playing = t.pairs >= MATCH_MIN_PAIRS;
  if (!t.playing) {
    io_log("pairs: %d of %d card pictures loaded\n", t.pairs, (int)setup->mem_n);
    t.notice_due = 1;   // start-up still runs under the loading box
    io_set_cursor(IO_CURSOR_ARROW);
    return;
  }
  if (t.pairs != setup->mem_n) {
    lay_out(t.pairs);
    for (int i = 0; i < t.pairs; i++) {   // refitted to the new card size
      img_free(t.face[i]);
      t.face[i] = load_fitted(setup->mem_image[i], t.board.edge, t.board.edge);
    }
  }
  if (img *back = load_fitted(setup->mem_tail, t.board.edge, t.board.edge)) {
    // A back that is not square is shown centred on the game's own.
    t.back = carddraw_default_back(t.board.edge);
    img_copy(t.back, back, (t.board.edge - back->width) / 2, (t.board.edge - back->height) / 2);
    img_free(back);
  } else {
    t.back = carddraw_default_back(t.board.edge);
  }
  deal();
  music_start();
  io_set_cursor(IO_CURSOR_ARROW);
  window_focus(t.room);
}

static void end_game(void) {
  if (!t.playing) return;
  if (!t.solved) timer_add();
  music_end();
  t.playing = 0;
}

static void solve(void) {
  const PairsSetup *setup = gsetup_get();
  t.solved = 1;
  timer_add();
  controls_unlock(1);
  music_solved();
  const int bw = screen.width - 2 * TABLE_MARGIN, bh = screen.height - TABLE_STATUS_H - TABLE_MARGIN;
  int w = setup->image_w, h = setup->image_h;
  if (w <= 0 || h <= 0) w = h = std::min(bw, bh);
  picture_fit(bw * 8 / 10, bh * 8 / 10, &w, &h);
  t.completion = load_fitted(setup->image, w, h);
  report("pairs: solved in %d turns\n", match_turns());
  window_invalidate(t.room);
  message_show_completion(setup->showtimecompletion, timer_seconds(), setup->finaltext, t.game_ms);
}

// ---- Play -----------------------------------------------------------------------------------------------------

static void after(match_outcome outcome, int x, int y) {
  report("pairs: click at %d %d gives %d (time %d)\n", x, y, (int)outcome, t.game_ms);
  if (outcome == MATCH_IGNORED) return;
  if (outcome == MATCH_PAIR || outcome == MATCH_SOLVED) {
    if (t.join_sound >= 0) io_sound_play(t.join_sound);
    sparkle_start(x, y);
  }
  window_invalidate(t.room);
  if (outcome == MATCH_SOLVED) solve();
}

static void card_centre(int card, int *x, int *y) {
  match_card_rect(&t.board, card, x, y);
  *x += t.board.edge / 2;
  *y += t.board.edge / 2;
}

static void press_highlight(void) {
  int x, y;
  card_centre(match_highlight(), &x, &y);
  after(match_press(t.game_ms), x, y);
}

static int key(int code) {
  const struct { int code, dx, dy; } moves[] = {
      {KEY_LEFT, -1, 0}, {KEY_RIGHT, 1, 0}, {KEY_UP, 0, -1}, {KEY_DOWN, 0, 1}};
  for (const auto &m : moves)
    if (code == m.code) {
      t.keys_used = 1;
      match_move(m.dx, m.dy);
      window_invalidate(t.room);
      return 1;
    }
  if (code == KEY_SPACE || code == KEY_ENTER) {
    t.keys_used = 1;
    press_highlight();
    return 1;
  }
  return 0;
}

static void clicked(int button) {
  const int action = controls_action(button);
  if (action == CONTROLS_SCRAMBLE) {
    if (t.playing) deal();
    music_restart();
  } else {
    controls_run(action);
  }
}

// ---- Drawing ----------------------------------------------------------------------------------------------------

static void draw_status(void) {
  char line[96];
  const int seconds = t.solved ? timer_seconds() : timer_running_seconds();
  t.shown_seconds = seconds;
  std::snprintf(line, sizeof line, "Turns: %d    Pairs: %d of %d    Time: %d:%02d", match_turns(), match_found(),
                match_pairs(), seconds / 60, seconds % 60);
  text_set_style(&font15, STATUS_COLOUR, STATUS_SHADOW);
  text_set_layout(TEXT_CENTRE, screen.width);
  text_draw(line, 0, (TABLE_STATUS_H - font15.height) / 2);
  text_set_layout(TEXT_LEFT, 0);
}

static void draw_room(void) {
  bg_draw(0);
  if (!t.playing) return;
  draw_status();
  if (t.completion) {
    const int x = (screen.width - t.completion->width) / 2;
    const int y = TABLE_STATUS_H + (screen.height - TABLE_STATUS_H - t.completion->height) / 2;
    carddraw_fill(x - 3, y - 3, t.completion->width + 6, t.completion->height + 6, CARD_FACE_COLOUR);
    img_draw(t.completion, x, y);
    return;
  }
  const carddraw_set cards = {&t.board, t.face, t.back, t.keys_used && !t.solved ? match_highlight() : -1};
  carddraw_cards(&cards, t.game_ms);
}

static int room_handler(int w, io_event *event) {
  (void)w;
  switch (event->type) {
    case EV_FRAME:
      draw_room();
      return 0;
    case EV_TICK:
      t.game_ms = (int)event->p1;
      if (t.notice_due && window_modal_layer() < 0) {
        t.notice_due = 0;
        message_show_notice(TABLE_TOO_FEW_TEXT);
      }
      if (!t.playing) return 0;
      match_tick(t.game_ms);
      // Only turning cards redraw the board; the time line only when its second changes.
      if (match_busy(t.game_ms) || match_busy(t.game_ms - MATCH_FLIP_MS / 4))
        window_invalidate(t.room);
      else if (!t.solved && timer_running_seconds() != t.shown_seconds)
        window_invalidate_rect(t.room, 0, 0, screen.width, TABLE_STATUS_H);
      return 0;
    case EV_MOUSE_DOWN:
      if (!t.playing || (event->p3 & 3) != 1) return 0;
      after(match_click(match_card_at(&t.board, match_cards(), (int)event->p1, (int)event->p2), t.game_ms),
            (int)event->p1, (int)event->p2);
      return 1;
    case EV_KEY_DOWN:
      if (!t.playing || (event->p1 & KEY_CTRL)) return 0;
      return key((int)event->p1);
    case WE_CLICKED:
      clicked((int)event->p1);
      return 1;
    case WE_CLICKED_DISABLED:
      return controls_disabled_click((int)event->p1);
    case WE_DESTROY:
      end_game();
      controls_store_place();
      return 0;
    default:
      return 0;
  }
}

// ---- Set-up -----------------------------------------------------------------------------------------------------

void table_setup(void) {
  t.join_sound = io_sound_register("connect.wav");
  t.room = window_register(-1, WS_ROOT, 0, 0, 0, 0, room_handler, nullptr);
  const int sparkle =
      window_register(t.room, WS_CHILD | WS_MOUSETHROUGH, 0, 0, screen.width, screen.height, sparkle_handler, nullptr);
  sparkle_init(sparkle, img_load("img/connected.img"));
  app_room_setup(t.room, control_entries, TABLE_BUTTONS);
  controls_restore_place();
}

void table_release(void) {
  end_game();
  free_pictures();
  app_room_release();
  t.room = -1;
}

int table_window(void) { return t.room; }
int table_solved(void) { return t.solved; }
int table_pairs_shown(void) { return t.pairs; }
const match_geometry *table_geometry(void) { return &t.board; }
