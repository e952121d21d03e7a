// The Pair Match game as the kernel's application: its description, start-up, event hook and shutdown.
#include "game/common/app.h"
#include "game/kernel/kernel.h"
#include "game/pairs/table.h"
#include "game/ui/window.h"

enum { APP_VERSION = 100 };

int kernel_describe(app_desc *desc) {
  app_describe(desc, "ORVPAIRMATCHCLASS");
  return 1;
}

void kernel_init(void) {
  app_init_begin("Orv Pair Match", APP_VERSION);
  app_init_ui();
  table_setup();
  table_start_game();
  app_init_end();
}

void kernel_event(io_event *event) { app_event(event); }

void kernel_done(void) {
  window_done();
  table_release();
  app_done();
}
