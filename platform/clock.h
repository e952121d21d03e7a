// The millisecond clock, with a fake that tests drive by hand.
#pragma once

#include <cstdint>

// Monotonic milliseconds, wrapping at 2^32 like the tick count the kernel's timing was designed around.
uint32_t platform_ticks_ms(void);
// Tests: while the fake is on, platform_ticks_ms returns the fake time, which moves only through
// platform_clock_advance and platform_sleep_ms.
void platform_clock_set_fake(int enabled, uint32_t now_ms);
void platform_clock_advance(uint32_t ms);
// Sleeps (or, with the fake clock, advances the fake time at once).
void platform_sleep_ms(uint32_t ms);
