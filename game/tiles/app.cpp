// The Tile Shuffle game as the kernel's application: its description, start-up, event hook and shutdown.
#include "game/common/app.h"
#include "game/kernel/kernel.h"
#include "game/tiles/room.h"
#include "game/ui/window.h"

enum { APP_VERSION = 100 };

int kernel_describe(app_desc *desc) {
  app_describe(desc, "SCRAMBLEORVLITECLASS");
  room_describe(desc->width, desc->height);
  return 1;
}

void kernel_init(void) {
  app_init_begin("Scramble ORVLite", APP_VERSION);
  app_init_ui();
  room_setup();
  room_start_game();
  app_init_end();
}

void kernel_event(io_event *event) { app_event(event); }

void kernel_done(void) {
  window_done();
  room_release();
  app_done();
}
