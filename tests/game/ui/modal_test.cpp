// Modal windows and the message window: the nested loop, input to the modal tree only, answers, layout, panels.
#include "game/ui/modal.h"

#include "game/ui/msgwin.h"
#include "game/ui/panel.h"
#include "tests/game/ui/ui_fixture.h"

using namespace uitest;

namespace {

class Modal : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    msgwin_create();
  }
};

// What the pass hook does on each pass of the modal loop.
std::vector<void (*)(void)> script;
int passes;
void run_script(void) {
  if (passes < (int)script.size() && script[passes]) script[passes]();
  passes++;
  platform_clock_advance(33);
  if (passes > 500) window_end_modal(-1);   // a test that forgot to answer
}
void start_script(std::vector<void (*)(void)> steps) {
  script = std::move(steps);
  passes = 0;
  modal_set_pass_hook(run_script);
}

TEST_F(Modal, EscapeEnterAndTheButtonsAnswer) {
  start_script({nullptr, [] { kcore_key(1, WIN_VK_ESCAPE, 0); }});
  EXPECT_EQ(msgwin_show("Leave?", MSG_YES | MSG_NO), 0);
  start_script({[] { kcore_key(1, WIN_VK_RETURN, 0); }});
  EXPECT_EQ(msgwin_show("Leave?", MSG_YES | MSG_NO), 1);

  // The buttons: 90 x 24 from the right of the bar, the result-0 one 24 pixels in.
  static int yes_x, no_x, bar_y;
  start_script({[] {
    int y;
    window_get_abs(msgwin_button(1), &yes_x, &y);
    window_get_abs(msgwin_button(0), &no_x, &bar_y);
    kcore_mouse(WIN_MOUSE_LDOWN, yes_x + 45, bar_y + 12, WIN_BTN_LEFT);
  }});
  EXPECT_EQ(msgwin_show("Leave?", MSG_YES | MSG_NO), 1);
  int wx, wy;
  window_get_abs(msgwin_window(), &wx, &wy);
  EXPECT_EQ(no_x - wx, 320 - 24 - 90);
  EXPECT_EQ(yes_x - wx, 320 - 24 - 180);
  EXPECT_EQ(bar_y - wy, 150 - 24);
  start_script({[] { kcore_mouse(WIN_MOUSE_LDOWN, no_x + 45, bar_y + 12, WIN_BTN_LEFT); }});
  EXPECT_EQ(msgwin_show("Leave?", MSG_YES | MSG_NO), 0);
  EXPECT_EQ(window_modal_layer(), -1);
  EXPECT_FALSE(io_dialog_running());
}

TEST_F(Modal, FlagsChooseTheButtons) {
  struct Case {
    int flags;
    bool yes, no;
  } cases[] = {{MSG_OK, true, false}, {MSG_OK | MSG_CANCEL, true, true}, {MSG_NO, false, true},
               {MSG_YES | MSG_CENTRE, true, false}};
  for (const Case &c : cases) {
    start_script({[] { window_end_modal(7); }});
    EXPECT_EQ(msgwin_show("Text", c.flags), 7);
    EXPECT_EQ(window_visible(msgwin_button(1)), c.yes) << c.flags;
    EXPECT_EQ(window_visible(msgwin_button(0)), c.no) << c.flags;
  }
}

TEST_F(Modal, TallTextsMakeATallerWindow) {
  struct Case {
    int text_h, window_h;
  } cases[] = {{120, 172}, {15, 150}, {97, 150}, {98, 150}, {99, 151}};
  for (const Case &c : cases) EXPECT_EQ(msgwin_height(c.text_h), c.window_h) << c.text_h;
  // font12 of the test skin: 14-pixel lines plus the shadow; nine lines measure 127.
  const char *nine = "1\n2\n3\n4\n5\n6\n7\n8\n9";
  EXPECT_EQ(msgwin_height_for("One line", 0), 150);
  EXPECT_EQ(msgwin_height_for(nine, 0), 127 + 52);
  start_script({[] { window_end_modal(1); }});
  msgwin_show(nine, MSG_OK);
  int w, h;
  window_get_size(msgwin_window(), &w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 179);
  // Centred on the screen.
  int x, y;
  window_get_pos(msgwin_window(), &x, &y);
  EXPECT_EQ(x, (W - 320) / 2);
  EXPECT_EQ(y, (H - 179) / 2);
}

TEST_F(Modal, InputReachesOnlyTheModalTreeWhileFramesAndTicksReachEveryLayer) {
  static int root, floating;
  root = make_root();
  floating = window_register(-1, WS_FLOAT, 0, 0, 100, 100, recorder, nullptr);
  window_focus(floating);
  start_script({[] {
                  log().clear();
                  kcore_mouse(WIN_MOUSE_LDOWN, 5, 5, WIN_BTN_LEFT);   // over the root and the floating layer
                  kcore_key(1, 'A', 0);
                },
                nullptr, nullptr,
                [] { kcore_key(1, WIN_VK_ESCAPE, 0); }});
  EXPECT_EQ(msgwin_show("Wait", MSG_OK), 0);
  EXPECT_EQ(count_of(root, EV_MOUSE_DOWN) + count_of(floating, EV_MOUSE_DOWN), 0);
  EXPECT_EQ(count_of(root, EV_KEY_DOWN) + count_of(floating, EV_KEY_DOWN), 0);
  // Three timer passes ran after the log was cleared, each a tick and a frame for every layer.
  EXPECT_EQ(count_of(root, EV_TICK), 3);
  EXPECT_EQ(count_of(floating, EV_FRAME), 3);
  EXPECT_EQ(count_of(root, EV_FRAME), 3);
  // Afterwards input goes to the floating layer again.
  log().clear();
  kcore_mouse(WIN_MOUSE_LDOWN, 5, 5, WIN_BTN_LEFT);
  EXPECT_EQ(count_of(floating, EV_MOUSE_DOWN), 1);
}

TEST_F(Modal, OnlyOneModalWindowAndOnlyModalStyles) {
  static int other;
  other = window_register(-1, WS_MODAL | WS_FRAMED, 0, 0, 100, 100, nullptr, nullptr);
  int plain = window_register(-1, WS_FRAMED, 0, 0, 100, 100, nullptr, nullptr);
  EXPECT_EQ(fatal_text([&] { window_focus_modal(plain); }), "window_focus_modal: invalid style");
  start_script({[] { window_focus_modal(other); }});
  EXPECT_EQ(fatal_text([] { msgwin_show("First", MSG_OK); }), "window_focus_modal: only one modal");
  EXPECT_FALSE(io_dialog_running());
  EXPECT_EQ(fatal_text([] { io_dialog_end(0); }), "io_dialog_end: ???");
  EXPECT_EQ(fatal_text([] { io_dialog_invalidate(0, 0, 1, 1); }), "io_dialog_invalidate: ???");
}

TEST_F(Modal, PanelsSplitAndDock) {
  int parent = window_register(-1, 0, 10, 10, 300, 200, nullptr, nullptr);
  int p = panel_create(parent);
  const twindow *win = window_get(p);
  EXPECT_EQ(win->w, 100);
  EXPECT_EQ(panel_split(p), PANEL_SPLIT);
  panel_set_split(p, 60);
  EXPECT_EQ(panel_split(p), 60);
  panel_dock_bottom(p);
  EXPECT_EQ(win->w, 300);
  EXPECT_EQ(win->h, 18);
  EXPECT_EQ(win->y, 200 - 18);
  EXPECT_EQ(win->ay, 10 + 200 - 18);
}

}  // namespace
