// The solving timer: whole seconds a game has been played, counted from the platform clock.
#include "game/common/timer.h"

#include <cstdint>

#include "platform/clock.h"

static int elapsed_seconds;
static uint32_t start_tick;

void timer_start(void) {
  elapsed_seconds = 0;
  start_tick = platform_ticks_ms();
}

void timer_add(void) {
  elapsed_seconds += (int)((platform_ticks_ms() - start_tick) / 1000);
  start_tick = platform_ticks_ms();
}

int timer_seconds(void) { return elapsed_seconds; }

int timer_running_seconds(void) { return elapsed_seconds + (int)((platform_ticks_ms() - start_tick) / 1000); }
