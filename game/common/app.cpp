// Start-up, event routing and shutdown every game's kernel hooks share, in the order they run.
#include "game/common/app.h"

#include <cstdio>
#include <cstdlib>

#include "game/common/background.h"
#include "game/common/config.h"
#include "game/common/controls.h"
#include "game/common/gsetup.h"
#include "game/common/message.h"
#include "game/common/print.h"
#include "game/common/wallpaper.h"
#include "game/kernel/media.h"
#include "game/kernel/shell.h"
#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/blend.h"
#include "game/resources/clip.h"
#include "game/resources/codec.h"
#include "game/resources/datapack.h"
#include "game/resources/draw.h"
#include "game/resources/filecache.h"
#include "game/resources/font.h"
#include "game/resources/lang.h"
#include "game/resources/skin.h"
#include "game/ui/button.h"
#include "game/ui/msgwin.h"
#include "game/ui/shadow.h"
#include "game/ui/window.h"

const char *const app_skin_file = "sfiles/skin.ini";
static const char *const lang_file = "sfiles/lang.ini";
// Left behind by earlier versions of the game; removed at every end.
static const char *const leftovers[] = {"sfiles/bmidi.mid", "sfiles/bimage.tmp", "sfiles/bimage2.tmp",
                                        "sfiles/bdesc.tmp",  "sfiles/baddress.tmp", "sfiles/a.tmp"};

static char puzzles_folder[IO_MAX_PATH];
static char run_folder[IO_MAX_PATH];   // the program folder, kept for the exit handler
// Start-up measurement (bench/startup_bench): with GAME_STARTUP_PROBE set in the environment the loading box
// keeps no minimum time and the first frame after start-up reports itself on standard output.
static int startup_probe;      // 1 asked for, 2 start-up done, 3 first frame reported

void app_describe(app_desc *desc, const char *class_name) {
  desc->title = gsetup_common()->name;
  desc->class_name = class_name;
  // Characters carry the main row's zoom keys, which have no key code of their own.
  desc->flags = IOF_LDOWN | IOF_RDOWN | IOF_LUP | IOF_RUP | IOF_KEYDOWN | IOF_KEYUP | IOF_CHAR;
  desc->bpp = 24;
  int work_w = 0, work_h = 0, extra_w = 0, extra_h = 0;
  io_work_area(&work_w, &work_h);
  io_frame_extra(&extra_w, &extra_h);
  int w = work_w - extra_w, h = work_h - extra_h;
  desc->width = w - 2 * (w / 8);
  desc->height = h - 2 * (h / 8);
  int value = 0;
  desc->video_driver = io_option_int("-videodriver", &value) ? value : 1;
  desc->frame_ms = 33;
  desc->debug = io_option_int("-debug", &value) ? value : 0;
  if (std::getenv("GAME_STARTUP_PROBE")) {
    startup_probe = 1;
    io_loadbox_min_ms = 0;
  }
}

// The files of one run in "sfiles" and the folder itself: removed at the end of every run, and by the exit
// handler when a fatal error ends the process before kernel_done.
static void remove_run_files(void) {
  if (!run_folder[0]) return;
  const char *const run_files[] = {app_skin_file, lang_file, config_file};
  char path[IO_MAX_PATH];
  for (const char *name : leftovers)
    if (std::snprintf(path, sizeof path, "%s/%s", run_folder, name) < (int)sizeof path) io_file_delete(path);
  for (const char *name : run_files)
    if (std::snprintf(path, sizeof path, "%s/%s", run_folder, name) < (int)sizeof path) io_file_delete(path);
  if (std::snprintf(path, sizeof path, "%s/sfiles", run_folder) < (int)sizeof path) io_dir_remove(path);
}

static void copy_out(const char *name, const char *target) {
  if (!dp_copy(dp_get_index(name, 1), target)) io_fatal("kernel_init: invalid copy of %s", target);
}

void app_init_begin(const char *log_name, int version) {
  io_log("%s\n", log_name);
  io_log("Version: %i.%02i\n", version / 100, version % 100);
  io_fbmouse_configure();
  dp_open("data.pck");
  blend_init(io_mem_alloc, io_mem_free);
  config_read_old_screen_size();
  if (!io_option_text("-path", puzzles_folder, sizeof puzzles_folder))
    io_strlcpy(puzzles_folder, "puzzles", sizeof puzzles_folder);
  io_str_replace(puzzles_folder, '\\', '/');
  io_dir_make("sfiles");
  static int exit_handler_set;
  io_strlcpy(run_folder, io_program_dir(), sizeof run_folder);
  if (!exit_handler_set) exit_handler_set = std::atexit(remove_run_files) == 0;
  copy_out("skin.ini", app_skin_file);
  copy_out("english.ini", lang_file);
  lt_load();
  codec_init();
}

void app_init_ui(void) {
  io_loadbox_show();
  // Everything registered from here on is loaded at once, while the loading box is up.
  cache_set_preload(1);
  clip_init(screen.width, screen.height);
  ge_set_blitter(img_draw);
  ge_init(app_skin_file);
  shadow_templates_init();
  window_init();
  io_rand_seed();
  io_sound_reset();
  font_init(lt_charset());
  button_set_look(&font15, ge_colour(GE_BUTTON_TEXT_ACTIVE), ge_colour(GE_BUTTON_TEXT_INACTIVE),
                  ge_colour(GE_BUTTON_TEXT_HOVER), ge_colour(GE_BUTTON_TEXT_SHADOW));
  window_set_caption_style(&font12, ge_colour(GE_WINDOW_TITLE_TEXT), ge_colour(GE_WINDOW_TITLE_TEXT_SHADOW));
  msgwin_create();
  bg_build_strip(app_skin_file);
}

void app_init_end(void) {
  io_loadbox_close();
  if (startup_probe) startup_probe = 2;
}

void app_event(io_event *event) {
  if (event->type == EV_PAINT_RECT) {
    const io_rect *rect = (const io_rect *)event->p1;
    clip_mark(rect->x, rect->y, rect->w, rect->h);
    return;
  }
  window_route(event);
  if (event->type != EV_FRAME) return;
  clip_flush();
  if (startup_probe == 2) {
    startup_probe = 3;
    std::fputs("first frame\n", stdout);
    std::fflush(stdout);
  }
}

// What every game's room holds over its play: the Controls panel with the game's buttons, the message
// windows, and Print and Wallpaper telling their notices through them.
void app_room_setup(int room, const controls_entry *buttons, int count) {
  controls_create(room, buttons, count);
  message_setup();
  print_set_notice(message_show_notice);
  wallpaper_set_notice(message_show_notice);
}

void app_room_release(void) {
  print_set_notice(nullptr);
  wallpaper_set_notice(nullptr);
  message_release();
  controls_release();
}

void app_done(void) {
  font_done();
  lt_done();
  codec_done();
  bg_free_strip();
  config_write_old_screen_size();
  io_sound_stop();
  io_media_done();
  shadow_templates_done();
  cache_done();
  dp_done();
  clip_done();
  remove_run_files();
}
