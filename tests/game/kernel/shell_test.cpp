// Shell services: the open-failure box, the colour-depth warning, the loading box's timing, the fbmouse plug-in.
#include "game/kernel/shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "game/kernel/support.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/library.h"
#include "platform/msgbox.h"
#include "tests/game/resources/pack_writer.h"

namespace fs = std::filesystem;

namespace {

// The tests rely on a file that doesn't exist reading as an empty string.
std::string read_text(const std::string &path) {
  const testpack::bytes data = testpack::read_file(path);
  return std::string(data.begin(), data.end());
}

class Shell : public ::testing::Test {
protected:
  // One QApplication serves the whole suite; argc and argv are static because Qt keeps referring
  // to them for as long as the application object lives.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "shell_test";
    static char *argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app;
    app = nullptr;
  }
  static QApplication *app;
};
QApplication *Shell::app;

// ---- Opening a document ------------------------------------------------------------------------
struct Box {
  // Holds the arguments of the last message-box call, and count shows how many boxes were asked
  // for.
  std::string caption, text;
  int icon = -1, buttons = -1, count = 0;
} box;
// Replaces the real box: a null caption is stored as "(none)" so the test can tell it from a real
// caption, and the box is answered as if OK had been pressed.
int record_box(const char *caption, const char *text, int icon, int buttons) {
  box.caption = caption ? caption : "(none)";
  box.text = text;
  box.icon = icon;
  box.buttons = buttons;
  box.count++;
  return MSGBOX_OK;
}

TEST_F(Shell, OpenFailureShowsTheCauses) {
  // The hook is set only around the call, so later tests get real boxes again.
  msgbox_set_hook(record_box);
  EXPECT_EQ(io_shell_open("help/missing.html"), 0);
  msgbox_set_hook(nullptr);
  EXPECT_EQ(box.count, 1);
  EXPECT_EQ(box.text,
            "help/missing.html\r\n\r\nProbable causes of this error:\r\nThe specified file was not found.\r\n"
            "There is no application associated with the given filename extension.\r\n"
            "The operating system is out of memory or resources.");
  EXPECT_EQ(box.icon, MSGBOX_ERROR);
  EXPECT_EQ(box.buttons, MSGBOX_BTN_OK);
  EXPECT_EQ(box.caption, "Error");   // the platform's default caption
}

// ---- Colour-depth warning ----------------------------------------------------------------------
QDialog *visible_dialog(const QString &title) {
  // Returns the first visible top-level QDialog whose title matches exactly, or null when none
  // does.
  for (QWidget *widget : QApplication::topLevelWidgets()) {
    QDialog *dialog = qobject_cast<QDialog *>(widget);
    if (dialog && dialog->isVisible() && dialog->windowTitle() == title) return dialog;
  }
  return nullptr;
}

// Acts on the warning once it shows: presses the button with `id`, or closes the window for 0.
void answer_warning(int id, std::string *seen) {
  // Single-shot timers fire only while an event loop runs, so these checks happen inside the loop
  // that io_depth_warning runs while the warning is open.
  QTimer::singleShot(10, [id, seen] {
    QDialog *dialog = visible_dialog("Warning");
    if (!dialog) {
      // Tries again every 10 ms until the warning appears, with no limit on the number of tries.
      answer_warning(id, seen);
      return;
    }
    // Each non-empty label adds its text and a "|", in the order findChildren returns the labels.
    for (QLabel *label : dialog->findChildren<QLabel *>())
      if (!label->text().isEmpty()) *seen += label->text().toStdString() + "|";
    // Buttons are found by object name; a missing one adds "?|", and the default button gets a "*"
    // after its text.
    for (const char *button : {"103", "1", "2"}) {
      QPushButton *push = dialog->findChild<QPushButton *>(button);
      *seen += push ? push->text().toStdString() + (push->isDefault() ? "*" : "") + "|" : "?|";
    }
    // Case 0 closes the window instead of pressing a button.
    if (id == 0)
      dialog->close();
    else
      dialog->findChild<QPushButton *>(QString::number(id))->click();
  });
}

TEST_F(Shell, DepthWarningAnswers) {
  // A stand-in display-settings program records how it was started.
  const fs::path bin = fs::current_path() / "bin";
  // The script below writes its arguments into this file, so the test can see whether the settings
  // program was started and with what.
  const fs::path started = fs::current_path() / "settings-started.txt";
  fs::create_directories(bin);
  testpack::write_file((bin / "gnome-control-center").string(),
                       testpack::text("#!/bin/sh\necho \"$@\" > '" + started.string() + "'\n"));
  // owner_all includes execute permission, so the shell can run the script.
  fs::permissions(bin / "gnome-control-center", fs::perms::owner_all);
  // PATH is reduced to the bin folder, so the warning can only start this script; the old value is
  // put back at the end.
  const std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", bin.c_str(), 1);

  struct Case {
    int press;          // button id, or 0 to close the window
    int result;
    bool opens_settings;
  };
  // Continue (id 1) returns 1, while Cancel (2) and closing the window return 0; Change... (103)
  // also returns 0 but starts the settings program with the argument "display".
  const Case cases[] = {{1, 1, false}, {2, 0, false}, {0, 0, false}, {103, 0, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.press);
    // Removing the file first means each case sees only the program it started itself.
    fs::remove(started);
    std::string seen;
    answer_warning(c.press, &seen);
    EXPECT_EQ(io_depth_warning(), c.result);
    EXPECT_EQ(seen,
              "The game runs best when your monitor color depth is upper then 256 colors.\n\n"
              "We recommend you change settings in the display properties control panel and run game again.|"
              "Change...*|Continue|Cancel|");
    if (c.opens_settings) {
      // The program may start after io_depth_warning has returned, so the test polls every 20 ms
      // for up to 10 s until the file has text.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (read_text(started.string()).empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_EQ(read_text(started.string()), "display\n");
    } else {
      // The 50 ms wait gives a program started by mistake time to leave its file behind.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_FALSE(fs::exists(started));
    }
  }
  setenv("PATH", old_path.c_str(), 1);
}

// ---- Loading box -------------------------------------------------------------------------------
TEST_F(Shell, LoadingBoxLooksLikeItsTemplate) {
  // Switches to the fake clock, starting at 0; set_fake(0, 0) at the end goes back to the real
  // clock.
  platform_clock_set_fake(1, 0);
  io_loadbox_show();
  QWidget *window = static_cast<QWidget *>(io_loadbox_window());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
  // The expected pixel size comes from the same dialog-unit conversion for a 156×38 template, so
  // the test needs no hard-coded pixel sizes.
  const dialog_template probe = {156, 38, "MS Sans Serif", 8, nullptr, -1, 0, nullptr};
  int w, h;
  dialogs_units_to_pixels(&probe, 156, 38, &w, &h);
  EXPECT_EQ(window->size(), QSize(w, h));
  bool text_found = false;
  for (QLabel *label : window->findChildren<QLabel *>()) text_found |= label->text() == "Loading...";
  EXPECT_TRUE(text_found);
  io_loadbox_step();
  io_loadbox_close();
  // After closing, the window pointer is null again.
  EXPECT_EQ(io_loadbox_window(), nullptr);
  platform_clock_set_fake(0, 0);
}

// Closing waits until io_loadbox_min_ms has passed since the box was shown, and with the fake
// clock that wait moves the clock forward. In the first case the box is shown at 1000 and start-up
// takes 1500 ms, so the clock reads 2500 at close; the box waits until 1000 + 4000 = 5000.
TEST_F(Shell, LoadingBoxStaysAtLeastItsMinimum) {
  struct Case {
    uint32_t shown_at, startup_ms, closed_at;
  };
  const Case cases[] = {
      {1000, 1500, 5000},               // fast start-up: the box waits out 4 s
      {1000, 6000, 7000},               // slow start-up: closed at once
      {1000, 4000, 5000},               // exactly the minimum
      {0xFFFFF000u, 1000, 0xFFFFF000u + 4000u},   // across the clock's wrap
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.startup_ms);
    platform_clock_set_fake(1, c.shown_at);
    io_loadbox_show();
    platform_clock_advance(c.startup_ms);
    // The box is still open after start-up, whatever it took.
    EXPECT_NE(io_loadbox_window(), nullptr);
    io_loadbox_close();
    EXPECT_EQ(platform_ticks_ms(), c.closed_at);
    EXPECT_EQ(io_loadbox_window(), nullptr);
  }
  // The minimum is a setting; closing twice does nothing the second time.
  io_loadbox_min_ms = 250;
  platform_clock_set_fake(1, 0);
  io_loadbox_show();
  io_loadbox_close();
  io_loadbox_close();
  // 0 + 250: the new minimum was used for this box.
  EXPECT_EQ(platform_ticks_ms(), 250u);
  // Puts back the 4000 ms that the cases above depend on.
  io_loadbox_min_ms = 4000;
  platform_clock_set_fake(0, 0);
}

// ---- Force-feedback plug-in --------------------------------------------------------------------
TEST_F(Shell, FeedBackSupportSwitchesThePlugIn) {
  const fs::path home = fs::current_path();
  const std::string record = (home / "fbmouse-calls.txt").string();
  // The plug-in writes its calls into this file, and the program folder is set to the current
  // folder, so io_fbmouse_configure reads ./sfiles/config.ini.
  setenv("FBMOUSE_RECORD", record.c_str(), 1);
  io_set_program_dir(home.c_str());
  fs::create_directories(home / "sfiles");
  const std::string config = (home / "sfiles" / "config.ini").string();

  struct Case {
    const char *value;   // null: no config.ini at all
    bool on;
  };
  // Only a value that reads "0" once blanks are trimmed turns the plug-in off; "00", "no" and a
  // missing file all leave it on.
  const Case cases[] = {{"00", true}, {"no", true}, {"0", false}, {"1", true}, {" 0 ", false}, {nullptr, true}};
  library_set_search_dir(FBMOUSE_FULL_DIR);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(no file)");
    fs::remove(record);
    fs::remove(config);
    if (c.value)
      testpack::write_file(config, testpack::text(std::string("[MAIN]\nFeedBackSupport=") + c.value + "\n"));
    // Loading succeeds as long as the library and its fbmouse_init are found, whatever the setting
    // says.
    ASSERT_EQ(io_fbmouse_load(), 1);
    io_fbmouse_configure();
    EXPECT_EQ(io_fbmouse_on(), c.on);
    io_fbmouse_configure();   // already in that state: no second init
    io_fbmouse_pop(5000);
    io_fbmouse_applause();
    io_fbmouse_unload();
    // When on, there is one init with no window, pop passes its value through, and unloading calls
    // done; when off, pop and applause are not passed on and nothing is recorded.
    EXPECT_EQ(read_text(record), c.on ? "init(none);pop(5000);applause;done;" : "");
    EXPECT_FALSE(io_fbmouse_present());
  }

  // Switching by hand; off twice calls fbmouse_done once.
  fs::remove(record);
  ASSERT_EQ(io_fbmouse_load(), 1);
  // Switching on calls init and switching off calls done, so a second switch-off finds the plug-in
  // already off, and a pop made while it is off is not passed on.
  io_fbmouse_switch(1);
  io_fbmouse_switch(0);
  io_fbmouse_switch(0);
  io_fbmouse_pop(3000);
  io_fbmouse_unload();
  EXPECT_EQ(read_text(record), "init(none);done;");

  // Without fbmouse_init the library counts as absent; without a library nothing happens.
  for (const char *dir : {FBMOUSE_NOINIT_DIR, "/nonexistent-folder"}) {
    SCOPED_TRACE(dir);
    fs::remove(record);
    library_set_search_dir(dir);
    EXPECT_EQ(io_fbmouse_load(), 0);
    EXPECT_FALSE(io_fbmouse_present());
    io_fbmouse_configure();
    io_fbmouse_pop(3000);
    io_fbmouse_applause();
    io_fbmouse_unload();
    EXPECT_EQ(read_text(record), "");
  }
  // Puts back the default search folder for later tests.
  library_set_search_dir(nullptr);
}

}  // namespace
