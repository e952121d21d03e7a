// The game's platform windows in-process: frame and surface placement, input as the surface reports it,
// and closing through the frame, all driven through the kernel's program entry on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QRegion>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "game/kernel/kcore.h"
#include "game/kernel/video.h"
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

TEST(Window, FrameSurfaceInputAndClose) {
#ifdef TEST_HAS_RESOURCES
  qInitResources_game();
#endif
  FILE *setup = fopen("gsetup.ini", "w");
  ASSERT_NE(setup, nullptr);
  fputs("[MAIN]\ntype=0\nname=Window Test\n", setup);
  fclose(setup);
  kcore_set_app(&app);
  char arg0[] = "game.exe";
  char *argv[] = {arg0, nullptr};
  EXPECT_EQ(kernel_main(1, argv), 0);
  kcore_set_app(nullptr);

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

}  // namespace
