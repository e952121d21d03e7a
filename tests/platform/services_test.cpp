// Small platform services: clock, libraries, debug viewer channel, message boxes, version numbers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/debugsock.h"
#include "platform/library.h"
#include "platform/msgbox.h"
#include "platform/sysinfo.h"

namespace {

// The first half checks the real clock with a one-millisecond allowance below the 20 ms sleep. The
// second half switches on the fake clock, where a sleep moves the ticks forward instead of
// waiting, so wrap-around can be checked exactly.
TEST(Clock, RealClockMovesForwardAndFakeClockObeysTests) {
  uint32_t a = platform_ticks_ms();
  platform_sleep_ms(20);
  uint32_t b = platform_ticks_ms();
  // Unsigned subtraction keeps the difference right even if the real tick count wraps between the
  // two reads.
  EXPECT_GE(b - a, 19u);

  platform_clock_set_fake(1, 0xFFFFFFF0u);
  EXPECT_EQ(platform_ticks_ms(), 0xFFFFFFF0u);
  // 0xFFFFFFF0 plus 0x20 is 0x100000010, and keeping the low 32 bits leaves 0x10.
  platform_clock_advance(0x20);  // wraps like a 32-bit tick count
  EXPECT_EQ(platform_ticks_ms(), 0x10u);
  platform_sleep_ms(1000000);  // returns at once
  EXPECT_EQ(platform_ticks_ms(), 0x10u + 1000000u);
  platform_clock_set_fake(0, 0);
  // With the fake clock off, ticks come from the real clock again and are not expected to match
  // the fake value.
  EXPECT_NE(platform_ticks_ms(), 0x10u + 1000000u);
}

// Signature of cos, used to cast the untyped pointer that library_symbol returns.
typedef double (*cos_fn)(double);

TEST(Library, LoadsByNameFromTheSearchFolderThenTheLibraryPath) {
  void *m = library_open("libm.so.6");
  ASSERT_NE(m, nullptr) << library_error();
  auto c = reinterpret_cast<cos_fn>(library_symbol(m, "cos"));
  ASSERT_NE(c, nullptr);
  EXPECT_DOUBLE_EQ(c(0.0), 1.0);
  EXPECT_EQ(library_symbol(m, "no_such_symbol"), nullptr);
  library_close(m);

  // With no search folder set, a name found nowhere gives null and leaves a non-empty error text.
  EXPECT_EQ(library_open("Fake.dll"), nullptr);
  EXPECT_STRNE(library_error(), "");

  // A library under a foreign name in a folder of its own, like "Pixolan.dll" beside the game.
  namespace fs = std::filesystem;
  fs::path folder = fs::current_path() / "libs";
  fs::create_directories(folder);
  void *probe = library_open("libm.so.6");
  ASSERT_NE(probe, nullptr);
  library_close(probe);
  // Two usual places for 64-bit libm; copied ends up holding the result of the last candidate that
  // exists.
  const char *candidates[] = {"/lib/x86_64-linux-gnu/libm.so.6", "/usr/lib/x86_64-linux-gnu/libm.so.6"};
  bool copied = false;
  for (const char *c2 : candidates)
    if (fs::exists(c2)) copied = fs::copy_file(c2, folder / "Fake.dll", fs::copy_options::overwrite_existing);
  ASSERT_TRUE(copied);
  // With the search folder set, Fake.dll resolves to the copied libm, so cos is found in it.
  // Clearing the folder with null makes the same name fail again.
  library_set_search_dir(folder.c_str());
  void *fake = library_open("Fake.dll");
  ASSERT_NE(fake, nullptr) << library_error();
  EXPECT_NE(library_symbol(fake, "cos"), nullptr);
  library_close(fake);
  library_set_search_dir(nullptr);
  EXPECT_EQ(library_open("Fake.dll"), nullptr);
  // The test expects closing a null handle to do nothing.
  library_close(nullptr);
}

TEST(DebugSocket, ViewerReceivesClearAndLines) {
  char path[512];
  // The test needs XDG_RUNTIME_DIR set in its environment. A result of 1 means the path fitted the
  // buffer.
  ASSERT_EQ(debugsock_path(path, sizeof path), 1);
  EXPECT_EQ(std::string(path), std::string(getenv("XDG_RUNTIME_DIR")) + "/KELVANEDBWIN");
  EXPECT_EQ(debugsock_connect(), -1);  // nobody listens yet

  // Only one viewer may hold the socket: the second listen returns -1 and the first still
  // receives, as shown below.
  int viewer = debugsock_listen();
  ASSERT_GE(viewer, 0);
  EXPECT_EQ(debugsock_listen(), -1);  // a second viewer leaves the first alone
  int game = debugsock_connect();
  ASSERT_GE(game, 0);
  EXPECT_EQ(debugsock_send_clear(game), 1);
  EXPECT_EQ(debugsock_send_line(game, "PlatformId:2\n"), 1);
  // An empty line is still sent and arrives as its own DEBUGSOCK_LINE with empty text.
  EXPECT_EQ(debugsock_send_line(game, ""), 1);

  char line[64];
  // Messages arrive in send order. The last argument bounds the wait, and the limit of 10 below
  // ends in a time-out that returns 0.
  EXPECT_EQ(debugsock_receive(viewer, line, sizeof line, 1000), DEBUGSOCK_CLEAR);
  EXPECT_EQ(debugsock_receive(viewer, line, sizeof line, 1000), DEBUGSOCK_LINE);
  EXPECT_STREQ(line, "PlatformId:2\n");
  EXPECT_EQ(debugsock_receive(viewer, line, sizeof line, 1000), DEBUGSOCK_LINE);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(debugsock_send_line(game, "a long line"), 1);
  // A 5-byte buffer keeps 4 characters plus the terminator. The rest of the line is not delivered
  // later, because the next receive times out.
  EXPECT_EQ(debugsock_receive(viewer, line, 5, 1000), DEBUGSOCK_LINE);
  EXPECT_STREQ(line, "a lo");
  EXPECT_EQ(debugsock_receive(viewer, line, sizeof line, 10), 0);  // time-out

  debugsock_unlisten(viewer);
  // Once the viewer stops listening, a send returns 0 and a fresh connect finds nobody.
  EXPECT_EQ(debugsock_send_line(game, "lost"), 0);
  debugsock_close(game);
  EXPECT_EQ(debugsock_connect(), -1);
}

// Last arguments handed to the message box hook, filled in by answer_no.
struct Seen {
  std::string caption, text;
  int icon = -1, buttons = -1;
} seen;

// Answers No to every box whatever its buttons, so a result of MSGBOX_NO proves the hook ran.
int answer_no(const char *caption, const char *text, int icon, int buttons) {
  seen = {caption, text, icon, buttons};
  return MSGBOX_NO;
}

TEST(MsgBox, HeadlessBoxesReturnTheDefaultAndTheHookSeesEveryBox) {
  // The test runner sets the offscreen platform: nothing may block.
  EXPECT_EQ(msgbox_show(nullptr, "Caption", "text", MSGBOX_QUESTION, MSGBOX_BTN_YESNO, MSGBOX_YES), MSGBOX_YES);
  // Headless, a question box returns No.
  EXPECT_EQ(msgbox_question(nullptr, "Caption", "Exit?"), MSGBOX_NO);
  // The value is copied into a string before unsetting, since the getenv pointer may not survive
  // the change. The runner must have set QT_QPA_PLATFORM.
  std::string saved = getenv("QT_QPA_PLATFORM");
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // With no display variables at all, the box still returns its default, and a null caption is
  // accepted.
  EXPECT_EQ(msgbox_show(nullptr, nullptr, "no display", MSGBOX_ERROR, MSGBOX_BTN_OK, MSGBOX_OK), MSGBOX_OK);
  setenv("QT_QPA_PLATFORM", saved.c_str(), 1);

  msgbox_set_hook(answer_no);
  EXPECT_EQ(msgbox_show(nullptr, nullptr, "fatal text", MSGBOX_ERROR, MSGBOX_BTN_OK, MSGBOX_OK), MSGBOX_NO);
  // A null caption on an error box reaches the hook as "Error".
  EXPECT_EQ(seen.caption, "Error");
  EXPECT_EQ(seen.text, "fatal text");
  EXPECT_EQ(seen.icon, MSGBOX_ERROR);
  msgbox_warning(nullptr, "W", "careful");
  // msgbox_warning hands over the warning icon and a single OK button.
  EXPECT_EQ(seen.icon, MSGBOX_WARNING);
  EXPECT_EQ(seen.buttons, MSGBOX_BTN_OK);
  msgbox_set_hook(nullptr);
}

TEST(SysInfo, ReportsId2AndTheKernelRelease) {
  int id = 0, major = -1, minor = -1;
  sysinfo_version(&id, &major, &minor);
  EXPECT_EQ(id, 2);
  EXPECT_GT(major, 0);
  EXPECT_GE(minor, 0);
  // Null pointers for all three outputs are expected to be skipped without a crash.
  sysinfo_version(nullptr, nullptr, nullptr);
}

}  // namespace
