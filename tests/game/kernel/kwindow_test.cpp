// The game's platform windows in-process: frame and surface placement, input as the surface reports it,
// and closing through the frame, all driven through the kernel's program entry on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QRegion>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "game/kernel/kcore.h"
#include "game/kernel/video.h"
#include "game/ui/modal.h"
#include "platform/window.h"

#if __has_include("game/res/game.qrc")
#define TEST_HAS_RESOURCES 1
extern int qInitResources_game();
#endif

namespace {

std::vector<io_event> input;     // input and interrupt events raised while the test drove the surface
bool driving;
bool system_keys;                // interrupts count only while system keys are played (a click may
                                 // activate the window and interrupt too)
int init_calls, done_calls;
QRect frame_geometry, surface_geometry;
QRegion frame_mask;
QSize screen_size;

int describe(app_desc *desc) {
  desc->title = "Window Test";
  desc->class_name = "TESTCLASS";
  desc->flags = IOF_LDOWN | IOF_RDOWN | IOF_LUP | IOF_RUP | IOF_KEYDOWN | IOF_KEYUP | IOF_CHAR;
  desc->width = 300;
  desc->height = 200;
  desc->bpp = 24;
  desc->video_driver = 1;
  desc->frame_ms = 33;
  return 1;
}

void send_key(QWidget *target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString &text,
              bool repeat = false) {
  QKeyEvent event(type, key, modifiers, text, repeat);
  QApplication::sendEvent(target, &event);
}

// Runs from the loop once the windows exist: plays input into the surface, then closes the frame.
void drive() {
  auto *surface = static_cast<QWidget *>(io_window_handle());
  auto *frame = static_cast<QWidget *>(win_frame_handle());
  frame_geometry = frame->geometry();
  surface_geometry = surface->geometry();
  frame_mask = frame->mask();
  win_screen_size(&screen_size.rwidth(), &screen_size.rheight());
  driving = true;
  send_key(surface, QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
  send_key(surface, QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, "7");
  send_key(surface, QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier, "");
  send_key(surface, QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier, "");          // unmapped: silent
  system_keys = true;
  send_key(surface, QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier, "");           // system keys
  send_key(surface, QEvent::KeyPress, Qt::Key_X, Qt::AltModifier, "x");
  system_keys = false;
  send_key(surface, QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b", true);     // repeat: no release
  send_key(surface, QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b");
  QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
  QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(-5, 20));   // outside: unseen
  QTest::mouseMove(surface, QPoint(12, 22));
  driving = false;
  win_frame_post_close();
}

void init() {
  init_calls++;
  QTimer::singleShot(0, drive);
}

void event(io_event *e) {
  if (!driving || e->type == EV_FRAME || e->type == EV_TICK || e->type == EV_PAINT_RECT)
    return;
  if (e->type != EV_INTERRUPT || system_keys)
    input.push_back(*e);
}

void done() { done_calls++; }

const kernel_app app = {describe, init, event, done};

// Runs the program entry with the application until its frame closes; the exit code.
int run_game(const kernel_app *application) {
#ifdef TEST_HAS_RESOURCES
  static bool resources = qInitResources_game() != 0;
  (void)resources;
#endif
  FILE *setup = fopen("gsetup.ini", "w");
  if (!setup)
    return -1;
  fputs("[MAIN]\ntype=0\nname=Window Test\n", setup);
  fclose(setup);
  kcore_set_app(application);
  char arg0[] = "game.exe";
  char *argv[] = {arg0, nullptr};
  int code = kernel_main(1, argv);
  kcore_set_app(nullptr);
  return code;
}

TEST(Window, FrameSurfaceInputAndClose) {
  EXPECT_EQ(run_game(&app), 0);

  EXPECT_EQ(init_calls, 1);
  EXPECT_EQ(done_calls, 1);
  EXPECT_EQ(win_frame_handle(), nullptr);
  EXPECT_EQ(screen.buf, nullptr);

  // The frame is the surface plus the caption strip, centred on the screen.
  EXPECT_EQ(frame_geometry, QRect((screen_size.width() - 300) / 2, (screen_size.height() - 229) / 2, 300, 229));
  EXPECT_EQ(surface_geometry, QRect(0, 29, 300, 200));
#ifdef TEST_HAS_RESOURCES
  EXPECT_FALSE(frame_mask.contains(QPoint(0, 0)));       // corner cut by the skin's key colour
  EXPECT_TRUE(frame_mask.contains(QPoint(150, 100)));
#endif

  struct expected {
    int type;
    io_arg p1, p2, p3;
  } want[] = {
      {EV_KEY_DOWN, 0x10041, 0, 0}, {EV_KEY_DOWN, 0x37, 0, 0}, {EV_CHAR, '7', 0, 0},  {EV_KEY_DOWN, 0x97, 0, 0},
      {EV_INTERRUPT, 0, 0, 0},      {EV_INTERRUPT, 0, 0, 0},   {EV_KEY_UP, 'B', 0, 0},    {EV_MOUSE_DOWN, 10, 20, 1},
      {EV_MOUSE_UP, 12, 22, 1},     {EV_MOUSE_MOVE, 12, 22, 0},
  };
  ASSERT_EQ(input.size(), sizeof want / sizeof want[0]);
  for (size_t i = 0; i < input.size(); i++) {
    EXPECT_EQ(input[i].type, want[i].type) << "event " << i;
    EXPECT_EQ(input[i].p1, want[i].p1) << "event " << i;
    EXPECT_EQ(input[i].p2, want[i].p2) << "event " << i;
    EXPECT_EQ(input[i].p3, want[i].p3) << "event " << i;
  }
}

// ---- System repaints -------------------------------------------------------------------------------------------

// A change waiting for the next frame is drawn by the first frame of a system repaint; it must reach the
// window even where it lies outside the repainted area.
namespace repaint {
const QRect changed(10, 10, 20, 20), exposed(200, 120, 30, 30);
bool change_waits;
QRgb seen_changed = 0, seen_exposed = 0;

void look(void) {
  auto *frame = static_cast<QWidget *>(win_frame_handle());
  QImage shot = QGuiApplication::primaryScreen()->grabWindow(frame->winId()).toImage();
  seen_changed = shot.pixel(changed.center() + QPoint(0, 29)) & 0xFFFFFF;
  seen_exposed = shot.pixel(exposed.center() + QPoint(0, 29)) & 0xFFFFFF;
  win_frame_post_close();
}

void expose(void) {
  change_waits = true;
  static_cast<QWidget *>(io_window_handle())->repaint(exposed);
  QTimer::singleShot(300, look);
}

void init() { QTimer::singleShot(500, expose); }

// Frames draw the waiting change in red; a repainted area comes out green.
void fill(const QRect &area, uint8_t r, uint8_t g) {
  for (int y = area.top(); y <= area.bottom(); y++)
    for (int x = area.left(); x <= area.right(); x++) {
      uint8_t *pixel = screen.buf + (long)y * screen.pitch + x * 3;
      pixel[0] = 0, pixel[1] = g, pixel[2] = r;
    }
  io_video_add_rect(area.x(), area.y(), area.width(), area.height());
}
QRect to_paint;
void event(io_event *e) {
  if (e->type == EV_PAINT_RECT) {
    const io_rect *rect = reinterpret_cast<const io_rect *>(e->p1);
    to_paint = QRect(rect->x, rect->y, rect->w, rect->h);
  }
  if (e->type != EV_FRAME)
    return;
  if (change_waits)
    fill(changed, 255, 0);
  change_waits = false;
  if (!to_paint.isEmpty())
    fill(to_paint, 0, 255);
  to_paint = QRect();
}
void done() {}
const kernel_app app = {describe, init, event, done};
}  // namespace repaint

TEST(Window, SystemRepaintShowsChangesOutsideItsArea) {
  EXPECT_EQ(run_game(&repaint::app), 0);
  EXPECT_EQ(repaint::seen_exposed, 0x00FF00u);
  EXPECT_EQ(repaint::seen_changed, 0xFF0000u);
}

// ---- Closing while a handler runs a modal loop -------------------------------------------------------------------

// A press opens a modal loop in its handler. The close reaches the frame either while the loop runs (the
// player's close button) or just before the press is handled (the close was accepted, its destruction not yet
// run). Either way the loop ends as if cancelled, the handler returns before the game is taken down, and the
// program ends without anyone answering the dialog.
namespace modal_close {
bool close_inside;            // close from inside the loop, else just before the press
int passes, answer = -2, done_calls, done_inside = -1;
bool in_handler;

void pass(void) {
  passes++;
  if (close_inside && passes == 3)
    win_frame_post_close();
  if (passes == 400)
    io_dialog_end(7);         // nobody ends it otherwise
}

void press(void) {
  if (!close_inside) {
    // The press is due first, then the close is accepted at once: its destruction follows the press.
    QTimer::singleShot(0, [] { kcore_mouse(WIN_MOUSE_LDOWN, 5, 5, WIN_BTN_LEFT); });
    static_cast<QWidget *>(win_frame_handle())->close();
    return;
  }
  kcore_mouse(WIN_MOUSE_LDOWN, 5, 5, WIN_BTN_LEFT);
}

void init() { QTimer::singleShot(100, press); }
void event(io_event *e) {
  if (e->type != EV_MOUSE_DOWN)
    return;
  in_handler = true;
  modal_set_pass_hook(pass);
  answer = io_dialog_run();
  modal_set_pass_hook(nullptr);
  done_inside = done_calls;
  in_handler = false;
}
void done() { done_calls++; }
const kernel_app app = {describe, init, event, done};
}  // namespace modal_close

TEST(Window, CloseEndsAModalLoopAndWaitsForItsHandler) {
  for (bool inside : {true, false}) {
    SCOPED_TRACE(inside ? "close during the loop" : "close accepted before the press");
    modal_close::close_inside = inside;
    modal_close::passes = modal_close::done_calls = 0;
    modal_close::answer = modal_close::done_inside = -2;
    EXPECT_EQ(run_game(&modal_close::app), 0);
    EXPECT_EQ(modal_close::answer, 0);         // cancelled, not left to the safety stop
    EXPECT_LT(modal_close::passes, 400);
    EXPECT_EQ(modal_close::done_inside, 0);    // the game was still there when the handler went on
    EXPECT_EQ(modal_close::done_calls, 1);
  }
}

}  // namespace
