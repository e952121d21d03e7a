// A headless play surface for the UI toolkit: a small generated skin and fonts, the kernel driven by hand, and the
// window manager behind kernel_event as in the game.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/kernel/kcore.h"
#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/clip.h"
#include "game/resources/datapack.h"
#include "game/resources/filecache.h"
#include "game/resources/font.h"
#include "game/resources/skin.h"
#include "game/ui/button.h"
#include "game/ui/modal.h"
#include "game/ui/shadow.h"
#include "game/ui/window.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "tests/game/resources/pack_writer.h"

namespace uitest {

using namespace testpack;

// Solid-block glyphs: space 2 wide, every other character 3, all one cell high.
inline bytes block_font(int cell) {
  // Pixels follow the 36-byte header that make_img writes, and the memset sets 8 × 3·cell bytes to
  // 255 (336 bytes for a 14-pixel cell), so every glyph is a solid block.
  bytes image = make_img(8, cell * 3, 1);
  std::memset(image.data() + 36, 255, (size_t)8 * cell * 3);
  return image;
}

// Six bytes for each of the 96 characters from 32 to 127: the third holds the top of the
// character's row, the fifth its width, and the other bytes stay 0.
inline bytes block_glyphs(int cell) {
  bytes out;
  for (int c = 32; c <= 127; c++) {
    // Rows hold 32 characters each: 'A' (65) gives row 1, so with an 18-pixel cell its glyph
    // starts 18 pixels down; 127 gives row 2, which fits the three-cell image height.
    int row = (c - 32) / 32;
    out.insert(out.end(), {0, 0, (uint8_t)(row * cell), 0, (uint8_t)(c == ' ' ? 2 : 3), 0});
  }
  return out;
}

// Every sheet pixel opaque, so silhouettes are whole rectangles.
inline bytes opaque_sheet(int w, int h) {
  // The colour plane takes w·h·3 bytes after the header and the alpha plane follows it. Only the
  // alpha bytes are set to 255: for 192×272 that is 52224 bytes starting at 36 + 156672.
  bytes image = make_img(w, h, IMG_24BIT | IMG_ALPHA);
  std::memset(image.data() + 36 + (size_t)w * h * 3, 255, (size_t)w * h);
  return image;
}

// Writes one [COLORS] entry per key with the values i, 2i and 3i, so each colour can be told
// apart: ButtonTextActive, entry 8, reads 8 16 24.
inline void write_skin_file(const char *path) {
  static const char *const keys[GE_COLOURS] = {
      "Bevel_LT", "Bevel_T", "Bevel_RT", "Bevel_L", "Bevel_R", "Bevel_LB", "Bevel_B", "Bevel_RB",
      "ButtonTextActive", "ButtonTextInactive", "ButtonTextHover", "ButtonTextShadow",
      "TrackbarText", "TrackbarTextShadow", "WindowTitleText", "WindowTitleTextShadow",
      "EditBoxText", "EditBoxBackground", "MsgBoxText", "MsgBoxTextShadow",
      "PreviewOutlineActive", "PreviewOutlineInactive", "PreviewNumberOfPiecesText",
      "PreviewNumberOfPiecesTextShadow", "PreviewBottomText", "PreviewBottomTextShadow", "PreviewSurprise",
      "RoomTitleBar", "RoomTitleBarText", "RoomTitleBarTextShadow", "Selection", "CreateDesk",
      "CreateDeskOutline", "CreateDeskPresentSize", "CreateCurvePreview", "GalleryOutline"};
  std::ofstream out(path);
  out << "[COLORS]\n";
  for (int i = 0; i < GE_COLOURS; i++) out << keys[i] << "=" << i << " " << 2 * i << " " << 3 * i << "\n";
}

inline void ui_init(void) {
  clip_init(screen.width, screen.height);
  // SetUp writes skin.ini before it hands the app to the kernel, so the file is there when this
  // runs.
  ge_init("skin.ini");
  font_init(0);
  shadow_templates_init();
  window_init();
  // Colours 8 to 11 are the four ButtonText entries of the skin written above.
  button_set_look(&font15, ge_colour(8), ge_colour(9), ge_colour(10), ge_colour(11));
}

inline void ui_event(io_event *event) {
  // Paint rectangles only mark clip cells; they are never routed to a window.
  if (event->type == EV_PAINT_RECT) {
    const io_rect *r = (const io_rect *)event->p1;
    clip_mark(r->x, r->y, r->w, r->h);
    return;
  }
  window_route(event);
  // The marks gathered since the last flush are flushed only after the frame has gone through the
  // windows.
  if (event->type == EV_FRAME) clip_flush();
}

// Takes down windows before their shadow templates and fonts, and the clip grid last.
inline void ui_done(void) {
  window_done();
  shadow_templates_done();
  font_done();
  cache_done();
  clip_done();
}

// Fills nothing, because SetUp passes its own app_desc to kcore_reset.
inline int ui_describe(app_desc *) { return 1; }

// Every event a test handler saw, by window.
struct seen {
  int window;
  // Held by value, so the record stays as the handler saw it.
  io_event event;
};

class UiTest : public ::testing::Test {
 protected:
  static constexpr int W = 640, H = 480;

  void SetUp() override {
    // Fatal errors go through throwing_hook from here until TearDown clears it.
    io_fatal_set_hook(throwing_hook);
    // Packs two fully opaque sheets (192×272 and 64×76) and two fonts (14- and 18-pixel cells)
    // into ui.pck, then opens the pack before anything loads from it.
    write_file("ui.pck", make_pack({{"img/active.img", opaque_sheet(192, 272)},
                                    {"img/inactive.img", opaque_sheet(64, 76)},
                                    {"img/font12.img", block_font(14)}, {"img/font12.gly", block_glyphs(14)},
                                    {"img/font15.img", block_font(18)}, {"img/font15.gly", block_glyphs(18)}}));
    dp_open("ui.pck");
    write_skin_file("skin.ini");
    platform_clock_set_fake(1, 100000);
    // Static, so the address given to kcore_set_app stays valid after SetUp returns.
    static const kernel_app app = {ui_describe, ui_init, ui_event, ui_done};
    app_desc desc = {"Test", "TESTCLASS", IOF_LDOWN | IOF_RDOWN | IOF_LUP | IOF_RUP | IOF_KEYDOWN | IOF_KEYUP,
                     W, H, 24, 0, 33, 0};
    kcore_set_app(&app);
    kcore_reset(&desc);
    // SetUp stops here if the kernel does not report the W×H surface as created.
    ASSERT_EQ(kcore_surface_created(W, H), 1);
    kcore_activate(1);
    // Cleared last, so the log holds only what the test itself does.
    log().clear();
  }

  void TearDown() override {
    // Resets hooks and the modal layer before the surface goes, so nothing a test left behind acts
    // during teardown.
    modal_set_pass_hook(nullptr);
    window_set_modal_layer(-1);
    kcore_surface_destroyed();
    kcore_set_app(nullptr);
    dp_done();
    platform_clock_set_fake(0, 0);
    io_fatal_set_hook(nullptr);
  }

  // One log shared by every handler and kept for the whole process; SetUp clears it.
  static std::vector<seen> &log() {
    static std::vector<seen> events;
    return events;
  }
  // Records everything, handles nothing.
  static int recorder(int window, io_event *event) {
    // Returns 0, which leaves the event unhandled.
    log().push_back({window, *event});
    return 0;
  }
  // Records everything, handles mouse presses.
  static int clicker(int window, io_event *event) {
    log().push_back({window, *event});
    // Returns non-zero only for EV_MOUSE_DOWN.
    return event->type == EV_MOUSE_DOWN;
  }
  // Types window w saw, in order (frames and ticks left out unless asked).
  static std::vector<int> types_of(int w, bool with_paint = false) {
    // Drops EV_FRAME and EV_TICK unless with_paint is set; every other event keeps its order.
    std::vector<int> out;
    for (const seen &s : log())
      if (s.window == w && (with_paint || (s.event.type != EV_FRAME && s.event.type != EV_TICK)))
        out.push_back(s.event.type);
    return out;
  }
  static int count_of(int w, int type) {
    int n = 0;
    for (const seen &s : log()) n += s.window == w && s.event.type == type;
    return n;
  }

  // A root window (the root layer) recording what reaches it.
  static int make_root(window_handler handler = recorder) {
    // Registered with a 0×0 size: the window table gives a root the whole W×H surface, as the
    // registration test checks.
    int root = window_register(-1, WS_ROOT, 0, 0, 0, 0, handler, nullptr);
    window_focus(root);
    return root;
  }

  // Input through the kernel's own translation, as the play surface reports it.
  static void move(int x, int y, int buttons = 0) { kcore_mouse(WIN_MOUSE_MOVE, x, y, buttons); }
  // A move with the left button held.
  static void drag_to(int x, int y) { move(x, y, WIN_BTN_LEFT); }
  static void press(int x, int y) { kcore_mouse(WIN_MOUSE_LDOWN, x, y, WIN_BTN_LEFT); }
  static void release(int x, int y) { kcore_mouse(WIN_MOUSE_LUP, x, y, 0); }
  static void right_press(int x, int y) { kcore_mouse(WIN_MOUSE_RDOWN, x, y, WIN_BTN_RIGHT); }
  static void key(int vk) { kcore_key(1, vk, 0); }
  static void frame(void) {
    io_event event = {EV_FRAME, 0, 0, 0};
    kcore_deliver(&event);
  }
  static void tick(void) {
    io_event event = {EV_TICK, 33, 0, 0};
    kcore_deliver(&event);
  }
};

}  // namespace uitest
