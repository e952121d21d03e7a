// The jigsaw game as the kernel's application: its description, start-up, event hook and shutdown, in order.

#include "game/common/app.h"
#include "game/kernel/kernel.h"
#include "game/puzzle/curves.h"
#include "game/puzzle/gsetup.h"
#include "game/puzzle/playroom.h"
#include "game/ui/window.h"

enum { APP_VERSION = 126 };

int kernel_describe(app_desc *desc) {
  app_describe(desc, "TESSELONORVLITECLASS");
  playroom_describe(desc->width, desc->height);
  return 1;
}

void kernel_init(void) {
  app_init_begin("Tesselon ORVLite", APP_VERSION);
  // The picture loads and scales beside the rest of start-up.
  playroom_prefetch_picture();
  app_init_ui();
  curves_load();
  playroom_setup();
  playroom_start_game();
  app_init_end();
}

void kernel_event(io_event *event) { app_event(event); }

void kernel_done(void) {
  window_done();
  playroom_release();
  curves_free();
  app_done();
}
