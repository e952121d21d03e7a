// Boxes through the desktop's dialog program: which program is taken, what it is given, and how each
// program's answer maps back to the button pressed; the headless line on standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/msgbox.h"
#include "platform/noqt/choice.h"
#include "tests/launcher/test_files.h"

namespace fs = std::filesystem;
using launcher_test::read_all;
using launcher_test::write_all;

namespace {

class ChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / "choice";
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    // PATH is saved so TearDown can put it back. DISPLAY is not restored; the headless test sets
    // it again itself.
    old_path = getenv("PATH");
    setenv("PATH", (dir / "bin").c_str(), 1);
    setenv("DISPLAY", ":93", 1);
  }
  void TearDown() override { setenv("PATH", old_path.c_str(), 1); }

  // A stand-in dialog program that records its arguments, prints `out` and ends with `code`.
  void program(const char *name, int code, const std::string &out = "") {
    // bin is emptied first so that only one dialog program is on PATH at a time, and one written
    // earlier cannot answer in place of this one.
    fs::remove_all(dir / "bin");
    fs::create_directories(dir / "bin");
    // The script writes each argument followed by '|' into dir/args. An empty argument, or one
    // that starts with a dash or a space, therefore stays visible. `out` goes inside printf's
    // single quotes, so the C++ text "Never\\n" becomes printf 'Never\n', which prints Never and a
    // newline.
    write_all(dir / "bin" / name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > '" +
                                      (dir / "args").string() + "'\nprintf '" + out + "'\nexit " +
                                      std::to_string(code) + "\n");
    // owner_all gives the owner read, write and execute, so the shell can run the script.
    fs::permissions(dir / "bin" / name, fs::perms::owner_all);
  }
  std::string args() { return read_all(dir / "args"); }

  fs::path dir;
  std::string old_path;
};

// The text starts with a dash, so the argument test can check that no program reads it as an
// option. Button indexes 0, 1 and 2 are the answers choice_show returns.
const choice_box info = {"Orv Fotoplay", "-text", 2, {"Start", "OK", "Never"}, 3, 0, 1, 1, "#E0E0E0"};

// zenity: exit 0 is the first button. Exit 1 that prints the extra button's label is that button
// (2). Exit 1 that prints nothing is the cancel button (1), which is also what closing the box
// gives. kdialog's yes, no and cancel map to 0, 2 and 1. xmessage exit 100+i is button i, and any
// other code such as 1 counts as 1.
TEST_F(ChoiceTest, EachProgramsAnswerMapsToTheButton) {
  struct Case {
    const char *program;
    int code;
    const char *out;
    int answer;
  } cases[] = {
      {"zenity", 0, "", 0},     {"zenity", 1, "Never\\n", 2}, {"zenity", 1, "", 1},  // closed: cancel
      {"kdialog", 0, "", 0},    {"kdialog", 1, "", 2},        {"kdialog", 2, "", 1},
      {"xmessage", 100, "", 0}, {"xmessage", 101, "", 1},     {"xmessage", 102, "", 2},
      {"xmessage", 1, "", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.program) + " exit " + std::to_string(c.code));
    program(c.program, c.code, c.out);
    EXPECT_EQ(choice_show(&info), c.answer);
  }
}

// zenity and xmessage join "-text" to its option or put a space before it, and kdialog puts a
// space before it. kdialog's no button carries the third label and cancel carries the second,
// which matches the exit-code mapping above. xmessage buttons carry exit codes 100 and up.
TEST_F(ChoiceTest, ArgumentsKeepTextsFromBeingReadAsOptions) {
  program("zenity", 0);
  choice_show(&info);
  EXPECT_EQ(args(),
            "--question|--icon-name=dialog-information|--no-markup|--title=Orv Fotoplay|--text=-text|"
            "--ok-label=Start|--cancel-label=OK|--extra-button=Never|");
  program("kdialog", 0);
  choice_show(&info);
  EXPECT_EQ(
      args(),
      "--title|Orv Fotoplay|--yesnocancel| -text|--yes-label|Start|--no-label|Never|--cancel-label|OK|");
  program("xmessage", 100);
  choice_show(&info);
  EXPECT_NE(args().find("-buttons|Start:100,OK:101,Never:102|-default|Start|"), std::string::npos) << args();
  EXPECT_NE(args().find("-bg|#E0E0E0| -text|"), std::string::npos) << args();
}

TEST_F(ChoiceTest, MessageBoxesAnswerAsTheirButtons) {
  program("zenity", 1);  // the cancel button, or the box closed
  EXPECT_EQ(msgbox_question(nullptr, "Q", "Sure?"), MSGBOX_NO);
  EXPECT_EQ(msgbox_show(nullptr, "Q", "Go on?", MSGBOX_WARNING, MSGBOX_BTN_OKCANCEL, MSGBOX_OK),
            MSGBOX_CANCEL);
  program("zenity", 0);
  EXPECT_EQ(msgbox_question(nullptr, "Q", "Sure?"), MSGBOX_YES);
  msgbox_error(nullptr, "file not found", "/tmp/ksorv0/game.exe");
  // args() holds only the last run's arguments: msgbox_error, with one OK button.
  EXPECT_EQ(args(), "--error|--no-markup|--title=file not found|--text=/tmp/ksorv0/game.exe|--ok-label=OK|");
}

// The first pass has no DISPLAY. The second has a display but an empty PATH folder, so no dialog
// program is found. Both fall back to a line on standard error, and the answer is the second
// button, or No.
TEST_F(ChoiceTest, HeadlessOrNoProgramGoesToStandardError) {
  for (bool display : {false, true}) {
    SCOPED_TRACE(display ? "no dialog program" : "no display");
    fs::remove_all(dir / "bin");
    if (!display) unsetenv("DISPLAY");
    testing::internal::CaptureStderr();
    EXPECT_EQ(choice_show(&info), 1);
    EXPECT_EQ(msgbox_question(nullptr, "Q", "Sure?"), MSGBOX_NO);
    std::string err = testing::internal::GetCapturedStderr();
    // The line reads "[kind] caption: text [buttons] -> chosen button".
    EXPECT_NE(err.find("[info] Orv Fotoplay: -text [Start | OK | Never] -> OK\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[question] Q: Sure? [Yes | No] -> No\n"), std::string::npos) << err;
    setenv("DISPLAY", ":93", 1);
  }
}

}  // namespace
