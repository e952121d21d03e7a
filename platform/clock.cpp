// The millisecond clock, with a fake that tests drive by hand.
#include "platform/clock.h"

#include <time.h>  // clock_gettime, nanosleep

// Set only through platform_clock_set_fake. These statics are shared by every caller in the
// process, so a test that turns the fake on changes the time everyone sees.
static int clock_fake_on;
static uint32_t clock_fake_now;

uint32_t platform_ticks_ms(void) {
  if (clock_fake_on) return clock_fake_now;
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The sum is formed in 64 bits and then cut to 32, so the count wraps every 2^32 ms (about 49.7
  // days); 4294967.296 s gives 0.
  return (uint32_t)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
}

void platform_clock_set_fake(int enabled, uint32_t now_ms) {
  clock_fake_on = enabled;
  clock_fake_now = now_ms;
}

void platform_clock_advance(uint32_t ms) { clock_fake_now += ms; }

void platform_sleep_ms(uint32_t ms) {
  if (clock_fake_on) {
    clock_fake_now += ms;
    return;
  }
  struct timespec ts = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
  // When a signal interrupts nanosleep, it writes the time still left into ts, so the loop sleeps
  // only the remainder.
  while (nanosleep(&ts, &ts) != 0) {
  }
}
