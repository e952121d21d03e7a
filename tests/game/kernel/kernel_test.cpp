// The kernel's rules without a window: timer pass, delivery, input translation, quit request.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/kernel/kcore.h"
#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace {

std::vector<io_event> events;
void (*on_event)(io_event *) = nullptr;
void (*on_init)(void) = nullptr;
int init_calls, done_calls;

int test_describe(app_desc *) { return 1; }
void test_init(void) {
  init_calls++;
  if (on_init)
    on_init();
}
void test_event(io_event *event) {
  events.push_back(*event);
  if (on_event)
    on_event(event);
}
void test_done(void) { done_calls++; }
const kernel_app test_app = {test_describe, test_init, test_event, test_done};

const int32_t ALL_INPUT = IOF_LDOWN | IOF_RDOWN | IOF_LUP | IOF_RUP | IOF_KEYDOWN | IOF_KEYUP | IOF_CHAR;

class KernelTest : public ::testing::Test {
 protected:
  void start(int frame_ms, int32_t flags = ALL_INPUT, int width = 64, int height = 48) {
    platform_clock_set_fake(1, 100000);
    app_desc desc = {"Test", "TESTCLASS", flags, width, height, 24, 0, frame_ms, 0};
    kcore_set_app(&test_app);
    kcore_reset(&desc);
    ASSERT_EQ(kcore_surface_created(width, height), 1);
    kcore_activate(1);
    events.clear();
  }
  void TearDown() override {
    kcore_surface_destroyed();
    kcore_set_app(nullptr);
    platform_clock_set_fake(0, 0);
    on_event = nullptr;
    on_init = nullptr;
    events.clear();
  }
  std::vector<int> types() const {
    std::vector<int> out;
    for (const io_event &event : events)
      out.push_back(event.type);
    return out;
  }
};

TEST_F(KernelTest, NoTicksWithoutPeriod) {
  start(0);
  for (int i = 0; i < 5; i++) {
    platform_clock_advance(1000);
    io_timer_pass();
  }
  EXPECT_EQ(types(), std::vector<int>(5, EV_FRAME));
}

TEST_F(KernelTest, OneTickPerPeriodAndFramesBetween) {
  start(33);
  io_timer_pass();                     // nothing due yet: a frame only
  platform_clock_advance(33);
  io_timer_pass();                     // one tick, then a frame
  ASSERT_EQ(types(), (std::vector<int>{EV_FRAME, EV_TICK, EV_FRAME}));
  EXPECT_EQ(events[1].p1, 33);
}

// Three overdue periods: three passes with one tick each; the first two skip their frame.
TEST_F(KernelTest, OverdueTicksCatchUpOnePerPass) {
  start(33);
  platform_clock_advance(99);
  io_timer_pass();
  io_timer_pass();
  io_timer_pass();
  io_timer_pass();
  ASSERT_EQ(types(), (std::vector<int>{EV_TICK, EV_TICK, EV_TICK, EV_FRAME, EV_FRAME}));
  EXPECT_EQ(events[0].p1, 33);
  EXPECT_EQ(events[1].p1, 66);
  EXPECT_EQ(events[2].p1, 99);
}

TEST_F(KernelTest, NoBurstAfterLongInactivity) {
  start(33);
  platform_clock_advance(33);
  io_timer_pass();
  kcore_activate(0);
  platform_clock_advance(60000);
  kcore_activate(1);
  events.clear();
  io_timer_pass();
  platform_clock_advance(32);
  io_timer_pass();
  platform_clock_advance(1);
  io_timer_pass();
  ASSERT_EQ(types(), (std::vector<int>{EV_FRAME, EV_FRAME, EV_TICK, EV_FRAME}));
  EXPECT_EQ(events[2].p1, 66);         // game time counts active time only
}

TEST_F(KernelTest, ActivationChangesInterrupt) {
  start(33);
  kcore_activate(0);
  kcore_activate(1);
  EXPECT_EQ(types(), (std::vector<int>{EV_INTERRUPT, EV_INTERRUPT}));
}

// The loop may rest only after a frame that showed nothing, until the next tick is due.
TEST_F(KernelTest, IdleWaitFollowsTheFrame) {
  start(33);
  platform_clock_advance(10);
  io_timer_pass();
  EXPECT_EQ(kcore_idle_wait_ms(), 23);
  on_event = [](io_event *event) {
    if (event->type == EV_FRAME)
      io_video_add_rect(0, 0, 4, 4);
  };
  io_timer_pass();
  EXPECT_EQ(kcore_idle_wait_ms(), 0);
  on_event = nullptr;
  platform_clock_advance(100);
  io_timer_pass();                      // behind: a tick without a frame, go on at once
  EXPECT_EQ(kcore_idle_wait_ms(), 0);
}

// The main loop rests past the ticks only after a tick whose frame showed nothing and with no input since;
// the first event afterwards finds the ticks that came due raised before it, by the loop's rules, each
// seeing the pointer where it was before that event.
TEST_F(KernelTest, RestingLoopRaisesTheDueTicksBeforeTheNextEvent) {
  start(33);
  static std::vector<int> tick_pointer;
  on_event = [](io_event *event) {
    if (event->type == EV_TICK)
      tick_pointer.push_back(io_mouse_x);
  };
  tick_pointer.clear();
  kcore_mouse(WIN_MOUSE_MOVE, 3, 3, 0);
  io_timer_pass();                               // no tick yet: no reason to rest
  EXPECT_EQ(kcore_next_wait(), 33);
  EXPECT_FALSE(kcore_resting());
  platform_clock_advance(33);
  io_timer_pass();                               // a tick whose frame showed nothing
  EXPECT_EQ(kcore_next_wait(), 1000);
  EXPECT_TRUE(kcore_resting());

  events.clear();
  platform_clock_advance(4 * 33 + 5);
  kcore_mouse(WIN_MOUSE_MOVE, 9, 9, 0);
  EXPECT_FALSE(kcore_resting());
  ASSERT_EQ(types(), (std::vector<int>{EV_TICK, EV_TICK, EV_TICK, EV_TICK, EV_FRAME, EV_MOUSE_MOVE}));
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(events[i].p1, 66 + 33 * i);
  EXPECT_EQ(tick_pointer, (std::vector<int>{3, 3, 3, 3, 3}));

  // After input the loop ticks on until a tick has shown nothing; a tick that drew keeps it awake.
  io_timer_pass();
  EXPECT_GT(kcore_next_wait(), 0);
  EXPECT_FALSE(kcore_resting());
  on_event = [](io_event *event) {
    if (event->type == EV_FRAME)
      io_video_add_rect(0, 0, 4, 4);
  };
  platform_clock_advance(33);
  io_timer_pass();
  EXPECT_EQ(kcore_next_wait(), 0);
  on_event = nullptr;
  io_timer_pass();
  EXPECT_FALSE(kcore_resting());

  // A wait that ends by itself raises the due ticks too.
  platform_clock_advance(33);
  io_timer_pass();
  EXPECT_EQ(kcore_next_wait(), 1000);
  events.clear();
  platform_clock_advance(1000);
  kcore_wake();
  std::vector<int> raised = types();
  EXPECT_EQ(std::count(raised.begin(), raised.end(), EV_TICK), 30);
  EXPECT_EQ(raised.back(), EV_FRAME);
  EXPECT_EQ(events[events.size() - 2].p1, 33 * 37);
}

TEST_F(KernelTest, ReleaseOutsideArrivesBeforeNextMove) {
  start(33);
  kcore_mouse(WIN_MOUSE_LDOWN, 5, 6, WIN_BTN_LEFT);
  kcore_mouse(WIN_MOUSE_MOVE, 7, 8, 0);
  kcore_mouse(WIN_MOUSE_MOVE, 9, 9, 0);
  ASSERT_EQ(types(), (std::vector<int>{EV_MOUSE_DOWN, EV_MOUSE_UP, EV_MOUSE_MOVE, EV_MOUSE_MOVE}));
  EXPECT_EQ(events[0].p3, 1);
  EXPECT_EQ(events[1].p3, 1);
  EXPECT_EQ(events[2].p1, 7);
  EXPECT_EQ(events[2].p2, 8);
}

TEST_F(KernelTest, ButtonsControlAndClamping) {
  start(33);
  kcore_mouse(WIN_MOUSE_RDOWN, 500, 47, WIN_BTN_RIGHT | WIN_BTN_CONTROL);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, EV_MOUSE_DOWN);
  EXPECT_EQ(events[0].p1, 63);
  EXPECT_EQ(events[0].p2, 47);
  EXPECT_EQ(events[0].p3, 2 + 4);
  EXPECT_EQ(io_mouse_x, 63);
  EXPECT_EQ(io_mouse_buttons, WIN_BTN_RIGHT | WIN_BTN_CONTROL);
  kcore_mouse(WIN_MOUSE_MOVE, 64, 48, WIN_BTN_RIGHT);
  EXPECT_EQ(events.back().p1, 63);
  EXPECT_EQ(events.back().p2, 47);
}

TEST_F(KernelTest, DisabledButtonEventsAreSilent) {
  start(33, IOF_LDOWN);
  kcore_mouse(WIN_MOUSE_LDOWN, 1, 1, WIN_BTN_LEFT);
  kcore_mouse(WIN_MOUSE_LUP, 1, 1, 0);
  kcore_mouse(WIN_MOUSE_RDOWN, 1, 1, WIN_BTN_RIGHT);
  kcore_key(1, 'A', 0);
  kcore_character('a');
  EXPECT_EQ(types(), std::vector<int>{EV_MOUSE_DOWN});
}

TEST_F(KernelTest, KeyCodes) {
  start(33);
  struct {
    int down, vk, control;
    io_arg code;   // 0: no event
  } cases[] = {
      {1, 'A', 1, 0x10041},       {1, WIN_VK_NUMPAD0 + 7, 0, 0x37}, {1, '7', 0, 0x37},
      {1, WIN_VK_F12, 0, 0x97},   {1, WIN_VK_F1, 0, 0x8C},          {1, WIN_VK_LEFT, 0, KEY_LEFT},
      {1, WIN_VK_ADD, 0, '+'},    {1, WIN_VK_SUBTRACT, 0, '-'},     {1, WIN_VK_RETURN, 1, KEY_ENTER + KEY_CTRL},
      {0, WIN_VK_ESCAPE, 0, KEY_ESC}, {1, WIN_VK_HOME, 0, 0},       {1, WIN_VK_CONTROL, 1, 0},
      {0, WIN_VK_UNKNOWN, 0, 0},
  };
  for (const auto &c : cases) {
    events.clear();
    kcore_key(c.down, c.vk, c.control);
    if (c.code == 0) {
      EXPECT_TRUE(events.empty()) << "vk " << c.vk;
      continue;
    }
    ASSERT_EQ(events.size(), 1u) << "vk " << c.vk;
    EXPECT_EQ(events[0].type, c.down ? EV_KEY_DOWN : EV_KEY_UP);
    EXPECT_EQ(events[0].p1, c.code) << "vk " << c.vk;
  }
  events.clear();
  kcore_character('x');
  kcore_character(31);
  kcore_character(200);
  ASSERT_EQ(types(), std::vector<int>{EV_CHAR});
  EXPECT_EQ(events[0].p1, 'x');
}

// Events raised while kernel_init runs (the first repaint, say) reach nobody.
TEST_F(KernelTest, EventsBeforeInitReturnsAreDropped) {
  on_init = [] {
    kcore_repaint(0, 0, 10, 10);
    kcore_mouse(WIN_MOUSE_MOVE, 1, 1, 0);
    io_timer_pass();
  };
  start(33);
  EXPECT_TRUE(kcore_ready());
  EXPECT_EQ(init_calls > 0, true);
  kcore_repaint(1, 2, 3, 4);
  ASSERT_EQ(types(), (std::vector<int>{EV_FRAME, EV_PAINT_RECT, EV_FRAME}));
}

TEST_F(KernelTest, RepaintPassesTheRectangle) {
  start(33);
  static io_rect seen;
  on_event = [](io_event *event) {
    if (event->type == EV_PAINT_RECT)
      seen = *reinterpret_cast<const io_rect *>(event->p1);
  };
  kcore_repaint(1, 2, 3, 4);
  EXPECT_EQ(seen.x, 1);
  EXPECT_EQ(seen.y, 2);
  EXPECT_EQ(seen.w, 3);
  EXPECT_EQ(seen.h, 4);
}

TEST_F(KernelTest, QuitRequestClosesAfterTheEvent) {
  start(33);
  static int closes_seen_inside, busy_inside;
  on_event = [](io_event *event) {
    if (event->type == EV_KEY_DOWN) {
      io_request_quit();
      closes_seen_inside = kcore_close_requests();
      busy_inside = kcore_busy();
    }
  };
  kcore_key(1, WIN_VK_ESCAPE, 0);
  EXPECT_EQ(closes_seen_inside, 0);
  EXPECT_EQ(kcore_close_requests(), 1);
  EXPECT_EQ(busy_inside, 1);             // a close arriving now would wait for the game
  EXPECT_EQ(kcore_busy(), 0);

  // Set outside any event: the next event clears it.
  on_event = nullptr;
  io_request_quit();
  kcore_mouse(WIN_MOUSE_MOVE, 1, 1, 0);
  EXPECT_EQ(kcore_close_requests(), 1);
}

TEST_F(KernelTest, DoneOnceAndNothingAfterwards) {
  start(33);
  int before = done_calls;
  kcore_surface_destroyed();
  EXPECT_EQ(done_calls, before + 1);
  kcore_activate(1);
  kcore_mouse(WIN_MOUSE_MOVE, 1, 1, 0);
  io_timer_pass();
  EXPECT_TRUE(events.empty());
  kcore_reset(io_app_desc());           // so TearDown's destruction finds nothing entered
}

TEST_F(KernelTest, CursorChoiceIsKept) {
  start(33);
  io_set_cursor(IO_CURSOR_HAND);
  EXPECT_EQ(kcore_cursor(), IO_CURSOR_HAND);
  io_set_cursor(IO_CURSOR_ARROW);
  EXPECT_EQ(kcore_cursor(), IO_CURSOR_ARROW);
}

}  // namespace
