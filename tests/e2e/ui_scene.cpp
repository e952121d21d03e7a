// A test scene of the UI toolkit in a real window: a framed movable window with buttons, a collapsed window, and,
// once M is pressed, the message window asking with both buttons. The answer and where the framed window was
// moved go to "scene_result.txt", then the program ends.
// Usage (in a folder holding gsetup.ini): ui_scene -pack PATH_TO_DATA_PCK
#include <cstdio>
#include <cstring>

#include "game/kernel/kcore.h"
#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/puzzle/gsetup.h"
#include "game/resources/clip.h"
#include "game/resources/datapack.h"
#include "game/resources/draw.h"
#include "game/resources/filecache.h"
#include "game/resources/font.h"
#include "game/resources/skin.h"
#include "game/resources/text.h"
#include "game/ui/button.h"
#include "game/ui/modal.h"
#include "game/ui/msgwin.h"
#include "game/ui/shadow.h"
#include "game/ui/window.h"

// The game's own resources (frame skin, icon) give the frame its real caption strip.
#if __has_include("game/res/game.qrc")
#define SCENE_HAS_RESOURCES 1
extern int qInitResources_game();
#endif

enum { ASK = 400 };

static img *backdrop;
static int root, picture, notes;

static int scene_describe(app_desc *desc) {
  desc->title = gsetup_get()->name;
  desc->class_name = "TESSELONORVLITECLASS";
  desc->flags = IOF_LDOWN | IOF_RDOWN | IOF_LUP | IOF_RUP | IOF_KEYDOWN | IOF_KEYUP;
  desc->bpp = 24;
  desc->width = 800;
  desc->height = 600;
  desc->video_driver = 1;
  desc->frame_ms = 33;
  desc->debug = 1;
  return 1;
}

// A dusk-coloured gradient with a grid, so that shadows show against something.
static void make_backdrop(void) {
  backdrop = img_new(screen.width, screen.height, IMG_SCREEN);
  uint8_t *row = (uint8_t *)backdrop + backdrop->bits;
  for (int y = 0; y < backdrop->height; y++, row += backdrop->pitch)
    for (int x = 0; x < backdrop->width; x++) {
      int grid = (x % 40 == 0 || y % 40 == 0) ? 30 : 0;
      row[x * 3 + 0] = (uint8_t)(150 - y / 8 + grid);
      row[x * 3 + 1] = (uint8_t)(110 + x / 12 + grid);
      row[x * 3 + 2] = (uint8_t)(70 + y / 5 + grid);
    }
}

static int root_handler(int w, io_event *event) {
  if (event->type == EV_FRAME) window_draw_img(w, backdrop, 0, 0);
  // A key nobody else wanted: the message window is asked for from a posted event, as the game does.
  if (event->type == EV_KEY_DOWN && event->p1 == 'M') {
    post_event(w, ASK, 0, 0, 0);
    return 1;
  }
  if (event->type == ASK) {
    int answer = msgwin_show("Do you really want to leave this puzzle?\nYour progress will be lost.",
                             MSG_YES | MSG_NO | MSG_CENTRE);
    FILE *out = fopen("scene_result.txt", "w");
    if (out) {
      int x, y;
      window_get_pos(picture, &x, &y);
      fprintf(out, "%d %d %d\n", answer, x, y);
      fclose(out);
    }
    io_request_quit();
  }
  return 0;
}

static int picture_handler(int w, io_event *event) {
  if (event->type == EV_FRAME) {
    int width = (int)event->p1, height = (int)event->p2;
    ge_bevel(25, 0, WINDOW_CAPTION, width, height - WINDOW_CAPTION);
    text_set_style(&font12, ge_colour(GE_MSGBOX_TEXT), ge_colour(GE_MSGBOX_TEXT_SHADOW));
    text_set_layout(TEXT_LEFT, width - 24);
    window_draw_text(w, "A framed, movable window with its soft shadow, a push button and a toggle.", 12, 30);
  }
  return 0;
}

static void scene_init(void) {
  char pack[IO_MAX_PATH];
  if (!io_option_text("-pack", pack, sizeof pack)) io_fatal("ui_scene: no -pack given");
  dp_open(pack);
  io_dir_make("sfiles");
  if (!dp_copy(dp_get_index("skin.ini", 1), "sfiles/skin.ini")) io_fatal("ui_scene: cannot copy skin.ini");
  clip_init(screen.width, screen.height);
  ge_init("sfiles/skin.ini");
  shadow_templates_init();
  window_init();
  font_init(0);
  button_set_look(&font15, ge_colour(8), ge_colour(9), ge_colour(10), ge_colour(11));
  window_set_caption_style(&font12, ge_colour(GE_WINDOW_TITLE_TEXT), ge_colour(GE_WINDOW_TITLE_TEXT_SHADOW));
  msgwin_create();
  make_backdrop();

  root = window_register(-1, WS_ROOT, 0, 0, 0, 0, root_handler, nullptr);
  window_focus(root);
  picture = window_register(root, WS_CHILD | WS_MOVABLE | WS_FRAMED | WS_COLLAPSIBLE | WS_HIDEABLE, 40, 40, 320,
                            200, picture_handler, nullptr);
  window_set_title(picture, "Picture");
  button_register(picture, BS_PUSH | BS_TEXT | BS_BEVEL, 20, 150, 120, 30, 0, "Print", 14, 'P');
  int toggle = button_register(picture, BS_TOGGLE | BS_ICON | BS_TEXT, 170, 156, 0, 0, 0, "Ghost", 0, 'G');
  button_set_selected(toggle, 1);
  notes = window_register(root, WS_CHILD | WS_MOVABLE | WS_FRAMED | WS_COLLAPSIBLE, 440, 40, 300, 200,
                          picture_handler, nullptr);
  window_set_title(notes, "Controls");
  window_collapse(notes, 1);
}

static void scene_event(io_event *event) {
  if (event->type == EV_PAINT_RECT) {
    const io_rect *r = (const io_rect *)event->p1;
    clip_mark(r->x, r->y, r->w, r->h);
    return;
  }
  window_route(event);
  if (event->type == EV_FRAME) clip_flush();
}

static void scene_done(void) {
  window_done();
  font_done();
  shadow_templates_done();
  img_free(backdrop);
  cache_done();
  dp_done();
  clip_done();
  io_file_delete("sfiles/skin.ini");
  io_dir_remove("sfiles");
}

int main(int argc, char **argv) {
#ifdef SCENE_HAS_RESOURCES
  qInitResources_game();
#endif
  static const kernel_app scene = {scene_describe, scene_init, scene_event, scene_done};
  kcore_set_app(&scene);
  return kernel_main(argc, argv);
}
