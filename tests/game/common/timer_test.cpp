// The solving timer: whole seconds, kept across a solve, counting on from the last addition.
#include "game/common/timer.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

TEST(Timer, CountsWholeSecondsFromEachAddition) {
  platform_clock_set_fake(1, 5000);
  timer_start();
  EXPECT_EQ(timer_seconds(), 0);
  platform_clock_advance(2999);
  EXPECT_EQ(timer_seconds(), 0);          // nothing added yet
  EXPECT_EQ(timer_running_seconds(), 2);
  timer_add();                            // the solve: 2 s, the 999 ms left over are dropped
  EXPECT_EQ(timer_seconds(), 2);
  platform_clock_advance(1500);
  timer_add();                            // the end of the game after playing on
  EXPECT_EQ(timer_seconds(), 3);
  timer_start();
  EXPECT_EQ(timer_seconds(), 0);
  platform_clock_set_fake(0, 0);
}

}  // namespace
