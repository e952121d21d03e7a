// The Controls panel: a movable framed panel of the push buttons a game lists, with the common actions.
#include "game/common/controls.h"

#include "game/common/config.h"
#include "game/common/message.h"
#include "game/common/print.h"
#include "game/common/wallpaper.h"
#include "game/kernel/support.h"
#include "game/resources/lang.h"
#include "game/ui/button.h"
#include "game/ui/window.h"

// The last button gets the smaller bevel; every other button gets BUTTON_BEVEL.
enum { BUTTON_BEVEL = 24, LAST_BUTTON_BEVEL = 8 };

// The panel is -1 before controls_create and after controls_release.
static int panel = -1;
static int count;
static controls_entry entries[CONTROLS_MAX];
static int buttons[CONTROLS_MAX] = {-1, -1, -1, -1, -1, -1, -1, -1};

void controls_create(int room, const controls_entry *list, int list_count) {
  // More entries would overrun entries and buttons, so the program stops.
  if (list_count > CONTROLS_MAX) io_fatal("controls_create: more than %i buttons", CONTROLS_MAX);
  count = list_count;
  // The panel is as wide as the widest label's natural button, and never narrower than
  // CONTROLS_PANEL_MIN_W. For example, labels 60 and 90 wide give 90.
  int width = CONTROLS_PANEL_MIN_W;
  for (int i = 0; i < count; i++) {
    entries[i] = list[i];
    int bw = 0, bh = 0;
    button_natural_size(BS_PUSH | BS_TEXT | BS_BEVEL, 0, entries[i].label, &bw, &bh);
    if (bw > width) width = bw;
  }
  // The height is the caption plus one button row per entry, so five entries give WINDOW_CAPTION +
  // 120.
  panel = window_register(room, WS_CHILD | WS_MOVABLE | WS_FRAMED, CONTROLS_X, CONTROLS_Y, width,
                          WINDOW_CAPTION + CONTROLS_BUTTON_H * count, nullptr, nullptr);
  window_set_title(panel, lt_get(CONTROLS_PANEL_TEXT));
  for (int i = 0; i < count; i++) {
    int style = BS_PUSH | BS_TEXT | BS_BEVEL;
    // Locked buttons still report clicks, so controls_disabled_click can explain why they are
    // locked.
    if (entries[i].flags & CONTROLS_AFTER_SOLVE) style |= BS_DISABLEDCLICK;
    buttons[i] = button_register(panel, style, 0, WINDOW_CAPTION + CONTROLS_BUTTON_H * i, width, CONTROLS_BUTTON_H,
                                 0, entries[i].label, i == count - 1 ? LAST_BUTTON_BEVEL : BUTTON_BEVEL,
                                 entries[i].key);
    button_set_target(buttons[i], room);
  }
  // Every CONTROLS_AFTER_SOLVE entry starts disabled.
  controls_unlock(0);
}

// Only the module's handles and count are reset here; the windows are not touched.
void controls_release(void) {
  panel = -1;
  for (int &b : buttons) b = -1;
  count = 0;
}

int controls_panel(void) { return panel; }
int controls_button(int index) { return index >= 0 && index < count ? buttons[index] : -1; }

// This is a linear search, and any window outside the first count buttons gives -1.
int controls_action(int button) {
  for (int i = 0; i < count; i++)
    if (buttons[i] == button) return entries[i].action;
  return -1;
}

int controls_run(int action) {
  switch (action) {
    case CONTROLS_HELP:
      config_open_help();
      return 1;
    case CONTROLS_PRINT:
      print_picture();
      return 1;
    case CONTROLS_WALLPAPER:
      wallpaper_set();
      return 1;
    default:
      return 0;
  }
}

int controls_disabled_click(int button) {
  for (int i = 0; i < count; i++)
    if (buttons[i] == button && (entries[i].flags & CONTROLS_AFTER_SOLVE)) {
      message_show_notice(CONTROLS_LOCKED_TEXT);
      return 1;
    }
  return 0;
}

void controls_unlock(int unlocked) {
  for (int i = 0; i < count; i++)
    if (entries[i].flags & CONTROLS_AFTER_SOLVE) button_set_enabled(buttons[i], unlocked);
}

// With whole at 0, only the position is restored; size, visibility and collapse stay as created.
void controls_restore_place(void) { config_restore_place("CPanelWin", panel, CONTROLS_X, CONTROLS_Y, 0); }
void controls_store_place(void) { config_write_place("CPanelWin", panel); }
