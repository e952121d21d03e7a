// Buttons through kernel events: natural sizes, toggles and radio groups, right clicks, disabled clicks, keys, hover.
#include "game/ui/button.h"

#include "tests/game/ui/ui_fixture.h"

using namespace uitest;

namespace {

class Button : public UiTest {
 protected:
  int root = -1;
  void SetUp() override {
    UiTest::SetUp();
    root = make_root();
  }
  // WE_CLICKED and WE_CLICKED_DISABLED the root saw, as (type, button, selected).
  std::vector<std::vector<int>> clicks() const {
    std::vector<std::vector<int>> out;
    for (const seen &s : log())
      if (s.window == root && (s.event.type == WE_CLICKED || s.event.type == WE_CLICKED_DISABLED))
        out.push_back({s.event.type, (int)s.event.p1, (int)s.event.p2});
    return out;
  }
};

TEST_F(Button, NaturalSizes) {
  // font15 of the test skin: 18-pixel cells, glyphs 3 wide plus 1 of spacing, shadow offset 1.
  struct Case {
    int style;
    int icon;
    const char *text;
    int w, h;
  } cases[] = {
      {BS_PUSH | BS_ICON, 20, nullptr, 18, 18},
      {BS_TEXT, 0, "AB", 9, 18},                      // 2 x 4 + shadow, 19 - 1
      {BS_TOGGLE | BS_TEXT, 0, "AB", 9 + 5, 18},
      {BS_TOGGLE | BS_ICON | BS_TEXT, 40, "AB", 32 + 5 + 9 + 5, 32},
      {BS_PUSH | BS_BEVEL | BS_ICON, 45, nullptr, 32 + 15, 32},
      {BS_RADIO | BS_RGFIRST | BS_RGLAST | BS_ICON, 24, nullptr, 24 + 5, 24},
  };
  for (const Case &c : cases) {
    int b = button_register(root, c.style, 0, 0, 0, 0, c.icon, c.text, 0, 0);
    const twindow *win = window_get(b);
    EXPECT_EQ(win->w, c.w) << c.style;
    EXPECT_EQ(win->h, c.h) << c.style;
    EXPECT_TRUE(win->style & WS_OUTSIDE);
  }
  int sized = button_register(root, BS_TEXT, 0, 0, 70, 0, 0, "AB", 0, 0);
  EXPECT_EQ(window_get(sized)->w, 70);
  EXPECT_EQ(window_get(sized)->h, 18);
  EXPECT_STREQ(window_get_title(sized), "AB");
}

TEST_F(Button, TogglesAndRadioGroups) {
  int toggle = button_register(root, BS_TOGGLE | BS_NOTIFY | BS_ICON, 0, 0, 0, 0, 0, nullptr, 0, 0);
  int r1 = button_register(root, BS_RADIO | BS_RGFIRST | BS_NOTIFY | BS_ICON, 20, 0, 0, 0, 0, nullptr, 0, 0);
  int r2 = button_register(root, BS_RADIO | BS_NOTIFY | BS_ICON, 50, 0, 0, 0, 0, nullptr, 0, 0);
  int r3 = button_register(root, BS_RADIO | BS_RGLAST | BS_NOTIFY | BS_ICON, 80, 0, 0, 0, 0, nullptr, 0, 0);
  EXPECT_EQ(button_get(r1)->group_last, r3);
  EXPECT_EQ(button_get(r2)->group_first, r1);

  press(5, 5);
  press(5, 5);
  button_set_selected(r1, 1);
  press(55, 5);   // r2: every group member off, itself on
  press(55, 5);   // again: stays on
  EXPECT_EQ(clicks(), (std::vector<std::vector<int>>{{WE_CLICKED, toggle, 1},
                                                     {WE_CLICKED, toggle, 0},
                                                     {WE_CLICKED, r2, 1},
                                                     {WE_CLICKED, r2, 1}}));
  EXPECT_EQ(button_selected(r1), 0);
  EXPECT_EQ(button_selected(r2), 1);
  EXPECT_EQ(button_selected(r3), 0);

  // A push button is never selected.
  int push = button_register(root, BS_PUSH | BS_ICON, 200, 0, 0, 0, 0, nullptr, 0, 0);
  button_set_selected(push, 1);
  EXPECT_EQ(button_selected(push), 0);
}

TEST_F(Button, RadioGroupMistakesAreFatal) {
  EXPECT_EQ(fatal_text([&] { button_register(root, BS_RADIO | BS_TEXT, 0, 0, 0, 0, 0, "Lone", 0, 0); }),
            "button_register: where is for Lone BS_RGFIRST?");
  button_register(root, BS_RADIO | BS_RGFIRST | BS_TEXT, 0, 0, 0, 0, 0, "One", 0, 0);
  EXPECT_EQ(fatal_text([&] { button_register(root, BS_RADIO | BS_RGFIRST | BS_TEXT, 0, 0, 0, 0, 0, "Two", 0, 0); }),
            "button_register: next BS_RGFIRST for Two");
}

TEST_F(Button, RightClicksAreIgnoredAndKeysClickFromAnywhere) {
  int b = button_register(root, BS_PUSH | BS_ICON, 10, 10, 0, 0, 0, nullptr, 0, 'P');
  right_press(15, 15);
  EXPECT_TRUE(clicks().empty());
  EXPECT_EQ(count_of(root, EV_MOUSE_DOWN), 0);   // claimed by the button, which did not handle it
  key('P');
  kcore_key(1, 'P', 1);   // Control+P is another key
  EXPECT_EQ(clicks(), (std::vector<std::vector<int>>{{WE_CLICKED, b, 0}}));
  EXPECT_EQ(count_of(root, EV_KEY_DOWN), 1);
}

TEST_F(Button, DisabledButtonsOnlyReportWhenAsked) {
  int plain = button_register(root, BS_PUSH | BS_ICON, 10, 10, 0, 0, 0, nullptr, 0, 0);
  int asking = button_register(root, BS_PUSH | BS_ICON | BS_DISABLEDCLICK, 40, 10, 0, 0, 0, nullptr, 0, 0);
  button_set_enabled(plain, 0);
  button_set_enabled(asking, 0);
  press(15, 15);
  press(45, 15);
  EXPECT_EQ(clicks(), (std::vector<std::vector<int>>{{WE_CLICKED_DISABLED, asking, 0}}));
  // Not handled, so routing went on to the root, which sees a claimed press only as an outside event.
  EXPECT_EQ(count_of(root, EV_MOUSE_DOWN), 0);
  // A disabled button does not light up; an enabled one does until the pointer leaves.
  move(16, 16);
  EXPECT_EQ(button_hovered(plain), 0);
  button_set_enabled(plain, 1);
  move(17, 17);
  EXPECT_EQ(button_hovered(plain), 1);
  move(300, 300);
  EXPECT_EQ(button_hovered(plain), 0);
}

TEST_F(Button, HoverEndsAtTheNextTickWhenThePointerHasGone) {
  int b = button_register(root, BS_PUSH | BS_ICON, 10, 10, 0, 0, 0, nullptr, 0, 0);
  move(15, 15);
  ASSERT_EQ(button_hovered(b), 1);
  io_mouse_x = 300;   // left without a move event reaching the button
  tick();
  EXPECT_EQ(button_hovered(b), 0);
}

TEST_F(Button, TargetsAndCustomDrawing) {
  static int drawn_for;
  drawn_for = -1;
  int other = window_register(root, WS_CHILD, 300, 300, 10, 10, recorder, nullptr);
  int b = button_register(root, BS_PUSH | BS_CUSTOM, 10, 10, 30, 20, 0, nullptr, 0, 0,
                          [](int w) { drawn_for = w; });
  button_set_target(b, other);
  press(15, 15);
  EXPECT_EQ(count_of(other, WE_CLICKED), 1);
  EXPECT_TRUE(clicks().empty());
  frame();
  EXPECT_EQ(drawn_for, b);
}

}  // namespace
