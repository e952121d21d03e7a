// The GTK backend without a display: frames and surfaces are records, the GLib loop runs timers and
// closes, the screen buffer takes text and lines, boxes answer by default, printing writes a PDF.
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/printing.h"
#include "platform/surface.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <fstream>
#include <string>

namespace {

// What the hooks saw; SetUp zeroes it so each test starts from no calls and an idle game.
struct Seen {
  int created, destroyed, busy;
  int width, height;
} seen;

// Records the surface size and returns 1 to accept the surface.
int surface_created(int w, int h) { seen.created++, seen.width = w, seen.height = h; return 1; }
void surface_destroyed(void) { seen.destroyed++; }
// Tells the backend whether the game is inside an event; the close test turns it on and off.
int busy(void) { return seen.busy; }
// Runs when the frame is made and places a 300 by 200 surface below the 29-pixel drag strip: 29 +
// 200 is the frame's height of 229.
void frame_created(void) { win_surface_create(0, 29, 300, 200); }

win_frame_desc frame_desc() {
  // Static because the description only points at the cutouts; a local array would be gone once
  // frame_desc returns.
  static const win_rect corners[] = {{0, 0, 2, 1}, {0, 1, 1, 1}};
  win_frame_desc desc{};
  desc.title = "Window Game";
  desc.width = 300, desc.height = 229;
  desc.title_rect = {24, 6, 200, 16};
  desc.drag_height = 29;
  desc.cutouts = corners, desc.cutout_count = 2;
  return desc;
}

class GtkWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // With both display variables gone the backend reaches no display and keeps frames and
    // surfaces as records.
    unsetenv("DISPLAY"), unsetenv("WAYLAND_DISPLAY");
    seen = {};
    win_hooks hooks{};
    hooks.frame_created = frame_created;
    hooks.surface_created = surface_created;
    hooks.surface_destroyed = surface_destroyed;
    hooks.busy = busy;
    // Hooks are installed after win_init, and TearDown clears them only after win_shutdown, so
    // shutdown can still call them.
    ASSERT_EQ(win_init(0, nullptr), 1);
    win_set_hooks(&hooks);
  }
  void TearDown() override {
    win_shutdown();
    win_set_hooks(nullptr);
  }
};

TEST_F(GtkWindow, AFrameWithoutDisplayLivesAndClosesThroughTheLoopOnceTheGameIsIdle) {
  win_frame_desc desc = frame_desc();
  // Creation runs frame_created and then surface_created, hence one surface of width 300.
  ASSERT_EQ(win_frame_create(&desc), 1);
  EXPECT_EQ(seen.created, 1);
  EXPECT_EQ(seen.width, 300);
  EXPECT_NE(win_frame_handle(), nullptr);
  EXPECT_NE(win_surface_handle(), nullptr);
  win_frame_show();

  // A close while the game is inside an event waits for it.
  seen.busy = 1;
  // The close is held while busy returns 1, so dispatching leaves it waiting and no quit is
  // posted.
  win_frame_post_close();
  win_dispatch_pending();
  EXPECT_EQ(win_close_waiting(), 1);
  EXPECT_EQ(win_quit_posted(), 0);
  seen.busy = 0;
  // With the game idle the held close goes through the loop; up to ten 10 ms waits give it time.
  win_frame_resume_close();
  for (int i = 0; i < 10 && !win_quit_posted(); i++) win_wait(10);
  EXPECT_EQ(win_quit_posted(), 1);
  // Closing destroyed the surface once and cleared the frame handle.
  EXPECT_EQ(seen.destroyed, 1);
  EXPECT_EQ(win_frame_handle(), nullptr);
}

// SIGTERM and SIGHUP take the same road as the close button: the game's clean-up runs, nothing is killed.
TEST_F(GtkWindow, EndSignalsCloseTheFrameThroughTheLoop) {
  // Each signal gets a new frame; seen is zeroed because the previous pass left destroyed at 1.
  for (int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    seen = {};
    win_frame_desc desc = frame_desc();
    ASSERT_EQ(win_frame_create(&desc), 1);
    // The signal goes to this process, and its close must arrive through the loop within 50 waits
    // of 10 ms.
    raise(signal_number);
    for (int i = 0; i < 50 && !win_quit_posted(); i++) win_wait(10);
    EXPECT_EQ(win_quit_posted(), 1);
    EXPECT_EQ(seen.destroyed, 1);
  }
}

TEST_F(GtkWindow, WaitEndsAtItsTimeoutWhenNothingHappens) {
  auto start = std::chrono::steady_clock::now();
  // Nothing is queued, so only the 50 ms timeout ends the wait; 45 ms leaves room for timer
  // rounding.
  win_wait(50);
  long ms = (long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(ms, 45);
  EXPECT_LT(ms, 1000);
}

TEST_F(GtkWindow, ResourcesAbsentFromATestProgramAreReportedAbsent) {
  win_bitmap bitmap;
  EXPECT_EQ(win_resource_exists(150), 0);
  EXPECT_EQ(win_resource_bitmap(150, &bitmap), 0);
}

// The pixel at (x, y) of the bottom-up buffer, as 0xRRGGBB.
uint32_t pixel(int x, int y, int w, int h) {
  // Rows are stored bottom-up at 3 bytes a pixel, so row y lives at buffer row h - 1 - y, in blue,
  // green, red order; (2, 3) in a 64 by 48 buffer sits at 44 * 192 + 6 = 8454.
  const uint8_t *p = surface_buffer_pixels() + (long)(h - 1 - y) * (w * 3) + x * 3;
  return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
}

TEST(GtkSurface, LinesKeepBothEndsAndTheClipAndTextLandsTopDown) {
  const int w = 64, h = 48;
  // A stride of 64 * 3 = 192 bytes, the unpadded width the pixel helper expects.
  ASSERT_EQ(surface_buffer_create(w, h, w * 3), 1);
  surface_set_pen(0, 0xFF0000);
  surface_line(2, 3, 12, 8);
  // Both end points of a line are drawn.
  EXPECT_EQ(pixel(2, 3, w, h), 0xFF0000u);
  EXPECT_EQ(pixel(12, 8, w, h), 0xFF0000u);
  // A 5 by 4 outline at (20, 20) has corners at x 20 and 24, y 20 and 23, and an unfilled inside
  // such as (22, 21).
  surface_rect(20, 20, 5, 4);
  for (auto [x, y] : std::initializer_list<std::pair<int, int>>{{20, 20}, {24, 20}, {24, 23}, {20, 23}}) EXPECT_EQ(pixel(x, y, w, h), 0xFF0000u);
  EXPECT_EQ(pixel(22, 21, w, h), 0u);
  surface_set_clip(0, 0, 10, 10);
  surface_line(0, 40, 60, 40);
  // The line at y 40 lies outside the 10 by 10 clip, so none of it is drawn.
  EXPECT_EQ(pixel(30, 40, w, h), 0u);
  // A clip of zero size removes the clip, which is why the dotted line at y 45 can be drawn.
  surface_set_clip(0, 0, 0, 0);
  surface_set_pen(2, 0x00FF00);   // dotted: gaps between the dots
  surface_line(0, 45, 20, 45);
  int lit = 0;
  for (int x = 0; x <= 20; x++) lit += pixel(x, 45, w, h) == 0x00FF00u;
  // Of the 21 pixels the dotted line covers, some but not all are lit: between 4 and 14.
  EXPECT_GT(lit, 3);
  EXPECT_LT(lit, 15);

  // Text drawn from the top of the buffer: ink near the top rows, none at the bottom.
  surface_font *font = surface_font_create(14, 1, 0, 0, 128, 0, nullptr);
  int height, ascent, leading;
  surface_font_metrics(font, &height, &ascent, &leading);
  EXPECT_GE(height, 14);
  EXPECT_GT(ascent, 0);
  int tw, th;
  surface_text_size(font, "W&&W", 0, 0, &tw, &th);
  EXPECT_GT(tw, 10);
  // Clearing the buffer makes any nonzero pixel ink from this text.
  memset(surface_buffer_pixels(), 0, (size_t)w * 3 * h);
  // Drawing returns the height of the text, the same th that measuring gave.
  EXPECT_EQ(surface_text(font, "WW", 0, 0, 0, 0, 0xFFFFFF), th);
  int top_ink = 0, bottom_ink = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) (y < 20 ? top_ink : bottom_ink) += pixel(x, y, w, h) != 0;
  EXPECT_GT(top_ink, 10);
  // Text at y 0 leaves rows 20 and below clear, so text is placed from the top despite the
  // bottom-up rows.
  EXPECT_EQ(bottom_ink, 0);
  // Latin-1 text that is no UTF-8 still draws.
  EXPECT_GT(surface_text(font, "caf\xe9", 0, 24, 0, 0, 0xFFFFFF), 0);
  surface_font_delete(font);
  surface_buffer_destroy();
}

TEST(GtkBoxes, WithoutDisplayBoxesTakeTheirDefaultAndDialogsAreNotShown) {
  unsetenv("DISPLAY"), unsetenv("WAYLAND_DISPLAY");
  // With no display the box is not shown and its given default, MSGBOX_NO, is the answer.
  EXPECT_EQ(msgbox_show(nullptr, "Question", "Go on?", MSGBOX_QUESTION, MSGBOX_BTN_YESNO, MSGBOX_NO), MSGBOX_NO);
  // A hook takes the place of the box, and its answer is what the question returns.
  msgbox_set_hook([](const char *, const char *, int, int) { return (int)MSGBOX_YES; });
  EXPECT_EQ(msgbox_question(nullptr, "Question", "Go on?"), MSGBOX_YES);
  msgbox_set_hook(nullptr);
  dialog_item ok = {DIALOG_DEFAULT_BUTTON, 1, 10, 10, 40, 14, "OK"};
  dialog_template layout = {100, 40, "Sans", 9, "Loading", -1, 1, &ok};
  // Without a display a modal dialog gives -1 and a modeless one gives no handle.
  EXPECT_EQ(dialogs_run_modal(&layout, nullptr), -1);
  EXPECT_EQ(dialogs_create(&layout, nullptr), nullptr);
  int px, py;
  // Dialog units still convert to positive pixel sizes without a display.
  dialogs_units_to_pixels(&layout, 4, 8, &px, &py);
  EXPECT_GT(px, 0);
  EXPECT_GT(py, 0);
}

// The layout callback for the job: the picture goes at the area's corner at its own pixel size.
void centred(const int area[4], int, int, int pw, int ph, int out[4]) {
  out[0] = area[0], out[1] = area[1], out[2] = pw, out[3] = ph;
}

TEST(GtkPrinting, APageGoesToAPdfThroughTheHookAndTheMarginsReachTheLayout) {
  unsetenv("DISPLAY"), unsetenv("WAYLAND_DISPLAY");
  uint8_t rows[4 * 2 * 3] = {};
  // rows holds a 4 by 2 picture of 3-byte pixels, 12 bytes a row.
  printing_job job = {"Puzzle", 1, {1000, 2000, 1000, 1000}, {4, 2, 12, rows}, centred};
  // Without a display and without the hook the dialog cannot be shown.
  EXPECT_EQ(printing_run(nullptr, &job, nullptr, 0), PRINTING_FAILED);
  // The hook takes the place of the print dialog: it sees metric margins, sets the first to 2540
  // and names the PDF to write.
  printing_set_hook([](int margins[4], int metric, char *pdf, int size) {
    EXPECT_EQ(metric, 1);
    margins[0] = 2540;   // one inch
    snprintf(pdf, (size_t)size, "%s", "page.pdf");
    return (int)PRINTING_SAVED;
  });
  char saved[256];
  EXPECT_EQ(printing_run(nullptr, &job, saved, (int)sizeof saved), PRINTING_SAVED);
  printing_set_hook(nullptr);
  EXPECT_STREQ(saved, "page.pdf");
  std::ifstream pdf("page.pdf", std::ios::binary);
  std::string head(5, '\0');
  pdf.read(&head[0], 5);
  EXPECT_EQ(head, "%PDF-");
  int area[4], dpi_x, dpi_y, rect[4];
  printing_last_page(area, &dpi_x, &dpi_y, rect);
  // In hundredths of a millimetre 2540 is one inch, so the left margin is dpi_x device pixels.
  EXPECT_EQ(area[0], dpi_x);                 // the inch the page setup gave
  // The second margin keeps the job's 2000, untouched by the hook: 2000 / 2540 inch, which is 20 *
  // dpi_y * 100 / 2540 pixels.
  EXPECT_EQ(area[1], 20 * dpi_y * 100 / 2540);
  // The picture's width, 4, as the centred callback returned it.
  EXPECT_EQ(rect[2], 4);
}

}  // namespace
