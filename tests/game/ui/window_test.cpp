// The window manager driven through kernel events: registration, routing, posted events, drags, collapse, reach.
#include "game/ui/window.h"

#include "game/resources/clip.h"
#include "tests/game/ui/ui_fixture.h"

using namespace uitest;

namespace {

class Window : public UiTest {};

TEST_F(Window, TheTableHoldsTwoHundredWindows) {
  // Indices are handed out from 0 in order. Registering one window past WINDOW_MAX is fatal with
  // the message below, and the count stays at WINDOW_MAX.
  for (int i = 0; i < WINDOW_MAX; i++) ASSERT_EQ(window_register(-1, 0, 0, 0, 10, 10, nullptr, nullptr), i);
  EXPECT_EQ(fatal_text([] { window_register(-1, 0, 0, 0, 10, 10, nullptr, nullptr); }),
            "window_register: windows[] is full");
  EXPECT_EQ(window_count(), WINDOW_MAX);
}

TEST_F(Window, RegistrationPlacesRootChildrenAndCaptionButtons) {
  int root = make_root();
  const twindow *r = window_get(root);
  EXPECT_EQ(r->w, W);
  EXPECT_EQ(r->h, H);
  int parent = window_register(root, WS_CHILD | WS_MOVABLE, 40, 30, 200, 100, recorder, nullptr);
  int framed = window_register(parent, WS_CHILD | WS_FRAMED | WS_COLLAPSIBLE | WS_HIDEABLE, 5, 6, 150, 80,
                               recorder, nullptr);
  const twindow *f = window_get(framed);
  // The absolute position adds the parent's offset: 40 + 5 = 45 and 30 + 6 = 36.
  EXPECT_EQ(f->ax, 45);
  EXPECT_EQ(f->ay, 36);
  EXPECT_TRUE(f->style & WS_SHADOW);
  EXPECT_TRUE(window_get(parent)->style & WS_SHADOW);
  // Movable windows get both shadow sizes, others only the small one.
  EXPECT_EQ(window_get(parent)->own_shadow->kind, SHADOW_SMALL | SHADOW_LARGE);
  EXPECT_EQ(f->own_shadow->kind, SHADOW_SMALL);
  int x, y;
  // Collapse and expand share the slot 36 pixels from the right edge, 150 − 36 = 114. Hide takes
  // the last 18 pixels, at 132.
  window_get_pos(f->btn_collapse, &x, &y);
  EXPECT_EQ(x, 150 - 36);
  window_get_pos(f->btn_expand, &x, &y);
  EXPECT_EQ(x, 150 - 36);
  window_get_pos(f->btn_hide, &x, &y);
  EXPECT_EQ(x, 150 - 18);
  EXPECT_TRUE(window_visible(f->btn_collapse));
  // Expand stays hidden until the window is collapsed.
  EXPECT_FALSE(window_visible(f->btn_expand));
  EXPECT_EQ(window_get(f->btn_collapse)->w, 18);

  window_move(parent, 100, 50);   // descendants follow
  // Moving the parent to (100, 50) puts the child at 105 and its hide button at 105 + 132 = 237.
  EXPECT_EQ(window_get(framed)->ax, 105);
  EXPECT_EQ(window_get(window_get(framed)->btn_hide)->ax, 105 + 150 - 18);
  // Giving focus to a WS_CHILD window is fatal.
  EXPECT_EQ(fatal_text([&] { window_focus(parent); }), "window_focus: invalid style");
}

TEST_F(Window, ClickOnAChildCaptionMovesTheChild) {
  int root = make_root();
  int parent = window_register(root, WS_CHILD | WS_MOVABLE | WS_FRAMED, 50, 50, 300, 200, recorder, nullptr);
  int child = window_register(parent, WS_CHILD | WS_MOVABLE | WS_FRAMED, 20, 40, 100, 80, recorder, nullptr);
  // The child sits at (70, 90) on screen. (75, 95) is 5 pixels into its caption, so the press
  // starts a move of the child, not of its movable parent.
  press(75, 95);
  EXPECT_EQ(window_drag_mode(), DRAG_MOVE);
  EXPECT_EQ(window_drag_window(), child);
  drag_to(85, 100);
  // The two drags add up to (+20, −5) from the press, so the child goes from (20, 40) to (40, 35).
  drag_to(95, 90);
  int x, y;
  window_get_pos(child, &x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 35);
  window_get_pos(parent, &x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 50);
  release(95, 90);
  EXPECT_EQ(window_drag_mode(), DRAG_NONE);
  // The move consumed the input: no handler saw the press, the moves or the release.
  EXPECT_TRUE(types_of(child).empty());
  EXPECT_TRUE(types_of(parent).empty());

  // Below the 18-pixel caption a press is an ordinary click that brings the movable window to the front.
  int sibling = window_register(parent, WS_CHILD | WS_MOVABLE, 150, 40, 100, 80, recorder, nullptr);
  // This press is 30 pixels down the child, below its caption, so it raises the child above
  // sibling, which was registered after it.
  press(95, 90 + 30);
  EXPECT_EQ(window_drag_mode(), DRAG_NONE);
  EXPECT_EQ(window_get(parent)->last_child, child);
  EXPECT_EQ(window_get(child)->prev, sibling);
}

TEST_F(Window, TopmostSiblingGetsTheClickUnlessItLetsTheMouseThrough) {
  struct Case {
    int top_style;
    int bottom_presses;
  } cases[] = {{0, 0}, {WS_MOUSETHROUGH, 1}};
  for (const Case &c : cases) {
    // Each case starts from a fresh window table and an empty log.
    window_done();
    window_init();
    log().clear();
    int root = make_root();
    int bottom = window_register(root, WS_CHILD, 10, 10, 100, 100, clicker, nullptr);
    int top = window_register(root, WS_CHILD | c.top_style, 50, 50, 100, 100, recorder, nullptr);
    // (60, 70) lies inside both windows: top covers 50..149 and bottom covers 10..109.
    press(60, 70);
    EXPECT_EQ(count_of(top, EV_MOUSE_DOWN), 1) << c.top_style;
    EXPECT_EQ(count_of(bottom, EV_MOUSE_DOWN), c.bottom_presses) << c.top_style;
    EXPECT_EQ(count_of(root, EV_MOUSE_DOWN), 0) << c.top_style;
    // Coordinates arrive relative to the window.
    for (const seen &s : log())
      if (s.window == top && s.event.type == EV_MOUSE_DOWN) {
        // 60 − 50 and 70 − 50.
        EXPECT_EQ(s.event.p1, 10);
        EXPECT_EQ(s.event.p2, 20);
      }
  }
}

TEST_F(Window, OutsideWindowsHearAboutMouseEventsElsewhere) {
  int root = make_root();
  int outside = window_register(root, WS_CHILD | WS_OUTSIDE, 10, 10, 50, 50, recorder, nullptr);
  int plain = window_register(root, WS_CHILD, 100, 10, 50, 50, recorder, nullptr);
  // (30, 30) is inside the outside window's square, which covers 10..59.
  move(30, 30);
  EXPECT_EQ(window_get(outside)->hover, 1);
  // Leaving the window sends WE_MOUSE_OUTSIDE. plain, at 100..149, is touched by neither move.
  move(200, 200);
  EXPECT_EQ(window_get(outside)->hover, 0);
  EXPECT_EQ(types_of(outside), (std::vector<int>{EV_MOUSE_MOVE, WE_MOUSE_OUTSIDE}));
  for (const seen &s : log()) {
    if (s.event.type == WE_MOUSE_OUTSIDE) {
      EXPECT_EQ(s.event.p1, 200);  // screen coordinates
    }
  }
  EXPECT_TRUE(types_of(plain).empty());
}

TEST_F(Window, EventsPostedDuringTheDrainArriveInTheSameDrain) {
  // Static, so the captureless lambda, which must convert to a plain handler pointer, can use it.
  static int chained;
  chained = window_register(-1, 0, 0, 0, 10, 10,
                            [](int w, io_event *event) {
                              log().push_back({w, *event});
                              // Posting from inside a handler adds to the queue that is being
                              // drained.
                              if (event->type == 300) post_event(w, 301, 0, 0, 0);
                              return 0;
                            },
                            nullptr);
  int root = make_root();
  post_event(chained, 300, 1, 2, 3);
  // The move starts the drain: routing comes first, then the two posted events.
  move(5, 5);
  EXPECT_EQ(types_of(chained), (std::vector<int>{300, 301}));
  EXPECT_EQ(types_of(root), (std::vector<int>{EV_MOUSE_MOVE}));
  // Posted events go straight to their target, after the routing walk.
  EXPECT_EQ(log().front().window, root);

  // 63 may wait at once.
  for (int i = 0; i < WINDOW_FEVENTS - 1; i++) post_event(chained, 302, 0, 0, 0);
  // After the drain the queue is empty again, so WINDOW_FEVENTS − 1 posts fit and one more is
  // fatal.
  EXPECT_EQ(fatal_text([] { post_event(chained, 302, 0, 0, 0); }), "twindow: post_event: fevents[] is full");
}

TEST_F(Window, AKeyEndsACaptionMoveAndReachesNobody) {
  int root = make_root();
  int movable = window_register(root, WS_CHILD | WS_MOVABLE | WS_FRAMED, 100, 100, 200, 100, recorder, nullptr);
  // The press is 5 pixels into the caption of the window at (100, 100), so a caption move begins.
  press(150, 105);
  ASSERT_EQ(window_drag_mode(), DRAG_MOVE);
  key(WIN_VK_SPACE);
  // The first key only ends the move and is handed to no window.
  EXPECT_EQ(window_drag_mode(), DRAG_NONE);
  key(WIN_VK_SPACE);   // the next one is routed again
  EXPECT_EQ(count_of(movable, EV_KEY_DOWN), 1);
  // recorder leaves the key unhandled, so the root sees it too.
  EXPECT_EQ(count_of(root, EV_KEY_DOWN), 1);
}

TEST_F(Window, CaptureAndRubberBand) {
  int root = make_root();
  int area = window_register(root, WS_CHILD, 100, 100, 200, 100, recorder, nullptr);
  move(150, 150);
  // The mouse was placed at (150, 150) first, so the capture starts from a known point.
  window_start_capture(area);
  log().clear();
  drag_to(160, 145);
  drag_to(400, 400);   // clamped into the window
  press(170, 170);     // straight to the handler, marked with 8
  ASSERT_EQ(types_of(area), (std::vector<int>{WE_CAPTURE_MOVE, WE_CAPTURE_MOVE, EV_MOUSE_DOWN}));
  const io_event &last_move = log()[1].event;
  // p1 and p2 are the change from the previous position: the clamped point (299, 199), the
  // window's last pixel, minus (160, 145).
  EXPECT_EQ(last_move.p1, 299 - 160);
  EXPECT_EQ(last_move.p2, 199 - 145);
  // The button state 1 arrives with 8 added, which marks a press during the capture.
  EXPECT_EQ(log()[2].event.p3, 1 | 8);
  frame();
  EXPECT_EQ(count_of(area, WE_CAPTURE_FRAME), 1);
  window_end_drag();
  EXPECT_EQ(types_of(area).back(), WE_CAPTURE_END);

  // The band: relative while it moves, in screen coordinates at the end, normalised both ways.
  move(250, 180);
  // The band starts where the mouse was moved to, (250, 180).
  window_start_rubber(area);
  log().clear();
  window_band moved = {}, ended = {};
  drag_to(260, 190);
  drag_to(120, 130);
  for (const seen &s : log())
    if (s.event.type == WE_RUBBER_MOVE) moved = *(const window_band *)s.event.p3;
  // Dragged to (120, 130), the band runs from there to its start: inside the area at 120 − 100 =
  // 20 and 130 − 100 = 30, and it measures 250 − 120 = 130 by 180 − 130 = 50.
  EXPECT_EQ(moved.x, 20);
  EXPECT_EQ(moved.y, 30);
  EXPECT_EQ(moved.w, 130);
  EXPECT_EQ(moved.h, 50);
  // Releasing with control held sets ended.control.
  kcore_mouse(WIN_MOUSE_LUP, 120, 130, WIN_BTN_CONTROL);
  ASSERT_EQ(types_of(area).back(), WE_RUBBER_END);
  ended = *(const window_band *)log().back().event.p3;
  // At the end the corner is given in screen coordinates: (120, 130).
  EXPECT_EQ(ended.x, 120);
  EXPECT_EQ(ended.y, 130);
  EXPECT_EQ(ended.control, 1);
}

TEST_F(Window, CollapsingKeepsTheRightEdge) {
  int root = make_root();
  int win = window_register(root, WS_CHILD | WS_MOVABLE | WS_FRAMED | WS_COLLAPSIBLE, 100, 40, 300, 200, recorder,
                            nullptr);
  const twindow *t = window_get(win);
  int collapse = t->btn_collapse, expand = t->btn_expand;
  // The caption's collapse button, clicked: posted to the window and handled by the manager.
  press(100 + 300 - 36 + 5, 40 + 5);
  // Collapsing keeps the right edge at 100 + 300 = 400, so x becomes 400 − 138 = 262; this test
  // takes WINDOW_COLLAPSED_W as 138.
  EXPECT_TRUE(window_collapsed(win));
  EXPECT_EQ(t->x, 262);
  EXPECT_EQ(t->w, WINDOW_COLLAPSED_W);
  EXPECT_EQ(t->h, WINDOW_COLLAPSED_H);
  int w, h;
  // The full size is kept and reported, not the strip's.
  window_get_size(win, &w, &h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 200);
  EXPECT_FALSE(window_visible(collapse));
  EXPECT_TRUE(window_visible(expand));
  // On the strip, expand takes the collapse button's slot: 262 + 138 − 36.
  EXPECT_EQ(window_get(expand)->ax, 262 + 138 - 36);
  // The collapsed strip is drawn with a different shadow from the window's own.
  EXPECT_NE(t->drawn_shadow, t->own_shadow);

  // While collapsed the handler draws nothing and resizing only changes the full size.
  log().clear();
  frame();
  EXPECT_EQ(count_of(win, EV_FRAME), 0);
  // Only the remembered full size changes, to 320×220.
  window_resize(win, 320, 220);
  EXPECT_EQ(t->w, WINDOW_COLLAPSED_W);
  // Positions are given for the full window: its right edge lands where the strip's does.
  window_move(win, 100, 40);
  // 100 + 320 − 138 = 282.
  EXPECT_EQ(t->x, 100 + 320 - 138);

  // Expand sits 36 pixels from the strip's right edge, so +5 lands inside it.
  press(t->ax + 138 - 36 + 5, 45);
  EXPECT_FALSE(window_collapsed(win));
  EXPECT_EQ(t->x, 100);
  EXPECT_EQ(t->w, 320);
  EXPECT_EQ(t->own_shadow->w, 320);   // the shadow follows the size changed while collapsed
  EXPECT_EQ(t->drawn_shadow, t->own_shadow);
  // Collapse moves with the new width: 320 − 36 = 284.
  EXPECT_EQ(window_get(collapse)->x, 320 - 36);
}

TEST_F(Window, HideButtonHidesAndHiddenWindowsGetNothing) {
  int root = make_root();
  int win = window_register(root, WS_CHILD | WS_FRAMED | WS_HIDEABLE, 100, 100, 200, 100, recorder, nullptr);
  // The press is 4 pixels into the hide button, which starts at 100 + 182.
  press(100 + 200 - 18 + 4, 104);
  EXPECT_FALSE(window_visible(win));
  log().clear();
  frame();
  press(150, 150);
  // A hidden window gets neither the frame nor the press; the press falls to the root.
  EXPECT_TRUE(types_of(win, true).empty());
  EXPECT_EQ(count_of(root, EV_MOUSE_DOWN), 1);
}

TEST_F(Window, AnUnreachableWindowShiftsByItsNearestCorner) {
  int root = make_root();
  struct Case {
    int x, y, w, h;
    int want_x, want_y;
  } cases[] = {
      {-300, -200, 100, 50, -35, -17},        // bottom-right corner to (64, 32)
      {700, 500, 100, 50, W - 32, H - 32},    // top-left corner to the far limits
      {-300, 100, 100, 50, -35, 100},         // straight right
      {30, 20, 100, 50, 30, 20},              // reachable: stays
  };
  // The nearest corner is moved into range. In the first case that is the bottom-right pixel: −35
  // + 99 = 64 and −17 + 49 = 32.
  for (const Case &c : cases) {
    int win = window_register(root, WS_CHILD, c.x, c.y, c.w, c.h, nullptr, nullptr);
    window_keep_reachable(win);
    int x, y;
    window_get_pos(win, &x, &y);
    EXPECT_EQ(x, c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(y, c.want_y) << c.x << "," << c.y;
  }
}

TEST_F(Window, TheEndOfACaptionMoveErasesTheLargeShadow) {
  int root = make_root();
  // Cells are 32 pixels: the large shadow reaches 11 pixels up and left, into cell (1, 1); the small one 5.
  int win = window_register(root, WS_CHILD | WS_MOVABLE | WS_FRAMED, 70, 70, 200, 100, recorder, nullptr);
  // (100, 75) is 5 pixels into the caption of the window at (70, 70), so a caption move begins,
  // drawn with the large shadow.
  press(100, 75);
  frame();
  // After the frame's flush, cell (1, 1), which covers pixels 32..63, is clean while the move goes
  // on.
  EXPECT_FALSE(clip_cell_dirty(1, 1));
  release(100, 75);
  // Ending the move marks the large shadow's extent, which starts at 70 − 11 = 59, inside cell 1.
  EXPECT_TRUE(clip_cell_dirty(1, 1));
  frame();
  window_invalidate(win);   // at rest only the small shadow's extent
  // At rest the small shadow starts at 70 − 5 = 65, in cell 2, so cell 1 stays clean.
  EXPECT_FALSE(clip_cell_dirty(1, 1));
  EXPECT_TRUE(clip_cell_dirty(2, 2));
}

TEST_F(Window, FramesPaintEveryLayerInOrderAndShutdownDestroysAll) {
  int root = make_root();
  int a = window_register(root, WS_CHILD, 0, 0, 10, 10, recorder, nullptr);
  int b = window_register(root, WS_CHILD, 0, 0, 10, 10, recorder, nullptr);
  int floating = window_register(-1, WS_FLOAT, 0, 0, 50, 50, recorder, nullptr);
  window_focus(floating);
  // Layers paint in order: the root, then its children in registration order, then the floating
  // window.
  frame();
  std::vector<int> order;
  for (const seen &s : log())
    if (s.event.type == EV_FRAME) order.push_back(s.window);
  EXPECT_EQ(order, (std::vector<int>{root, a, b, floating}));
  EXPECT_EQ(log()[1].event.p1, 10);   // width and height of the window
  window_set_title(a, "Some title");
  window_set_title(a, nullptr);
  // A null title reads back as an empty string.
  EXPECT_STREQ(window_get_title(a), "");
  log().clear();
  // Shutdown reaches every window, in the same order as painting.
  window_done();
  order.clear();
  for (const seen &s : log()) order.push_back(s.window);
  EXPECT_EQ(order, (std::vector<int>{root, a, b, floating}));
  window_init();
}

}  // namespace
