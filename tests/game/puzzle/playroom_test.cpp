// The play room: picture size rule, completion messages, stored window places, notices, completion and music.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "game/kernel/media.h"
#include "game/common/background.h"
#include "game/common/picwin.h"
#include "game/puzzle/play.h"
#include "game/resources/settings.h"
#include "game/resources/textbox.h"
#include "game/ui/button.h"
#include "game/ui/window.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "tests/game/puzzle/playroom_env.h"

namespace {

using namespace room_env;

// Each case is a box, a picture and the expected result. The picture is fitted into the box but
// never enlarged past twice its own size, and its short side is then raised to at least 40 unless
// the box is smaller. For example, 800 x 600 in 600 x 400 scales by the smaller ratio, 400/600,
// which gives 533 x 400.
TEST(PlayroomPictureSize, FitsTheBoxAtMostTwiceAndAtLeastFortyHigh) {
  struct Case {
    int mw, mh, w, h, want_w, want_h;
  } cases[] = {
      {600, 400, 100, 50, 200, 100},    // enlarged, but not past twice its size
      {600, 400, 1000, 20, 600, 40},    // 600 x 12 first, then the short side grows to 40
      {600, 400, 800, 600, 533, 400},   // reduced to fill the box
      {600, 400, 300, 200, 600, 400},   // exactly twice
      {600, 400, 1000, 1, 600, 40},     // a side truncated to nothing still grows, without dividing by zero
      {30, 30, 100, 100, 30, 30},       // a box smaller than 40 caps the growth
  };
  for (const Case &c : cases) {
    int w = c.w, h = c.h;
    // The size is passed in and out through the same two variables, so they start as the picture's
    // own size.
    playroom_picture_size(c.mw, c.mh, &w, &h);
    EXPECT_EQ(w, c.want_w) << c.w << "x" << c.h << " in " << c.mw << "x" << c.mh;
    EXPECT_EQ(h, c.want_h) << c.w << "x" << c.h << " in " << c.mw << "x" << c.mh;
  }
}

// Each case gives the time switch, the seconds, the completion text, the placeholder switch and
// the whole expected message. Seconds are shown as minutes and seconds with no hour field, so 3605
// gives 60:05. The placeholder prints X:XX in place of the time, and the dashed separator appears
// only when both the time and a text are present.
TEST(PlayroomCompletionMessage, TimeTextSeparatorAndPlaceholder) {
  struct Case {
    int show_time, seconds;
    const char *text;
    int placeholder;
    const char *want;
  } cases[] = {
      {1, 75, "Bravo!", 0, "CONGRATULATIONS!\nYou have solved the puzzle in 1:15 minutes.\n-------\nBravo!"},
      {1, 75, "", 0, "CONGRATULATIONS!\nYou have solved the puzzle in 1:15 minutes."},
      {0, 75, "Bravo!", 0, "Bravo!"},
      {0, 75, "", 0, ""},
      {1, 3605, "", 0, "CONGRATULATIONS!\nYou have solved the puzzle in 60:05 minutes."},
      {1, 75, "x", 1, "CONGRATULATIONS!\nYou have solved the puzzle in X:XX minutes.\n-------\nx"},
  };
  for (const Case &c : cases) {
    // The message is allocated through the counted allocator and is released with io_mem_free
    // below, so the fixture-less counters stay balanced.
    char *message = playroom_completion_message(c.show_time, c.seconds, c.text, c.placeholder);
    EXPECT_STREQ(message, c.want);
    // Room for the text and the line around it.
    EXPECT_GE(io_mem_size(message), (long)std::strlen(c.text) + PLAYROOM_MESSAGE_ROOM);
    io_mem_free(message);
  }
  // A completion text longer than the spare room still fits whole.
  std::string long_text(5000, 'a');
  // 5000 characters exceeds the spare room, so the buffer must be sized from the text itself. Only
  // the message's last 5000 characters are compared, because the congratulation line comes before
  // them.
  char *message = playroom_completion_message(1, 1, long_text.c_str(), 0);
  EXPECT_EQ(std::string(message).substr(std::string(message).size() - 5000), long_text);
  io_mem_free(message);
}

// The fixture starts the game only through run(), and the memory check in TearDown applies only to
// tests that set started. Tests that call start() themselves either set started or call stop() on
// their own.
class PlayroomGame : public ::testing::Test {
 protected:
  void TearDown() override {
    if (started) {
      EXPECT_EQ(stop(), 1) << "counted memory not balanced";
    }
  }
  // The game always gets a 320 x 240 picture. A config is written only when one is given, and a
  // width of 0 keeps the kernel's own screen size. The two passes give the room its first frames
  // before the test acts.
  void run(const std::string &config = "", const std::string &setup_extra = "", int w = 0, int h = 0) {
    prepare(320, 240, setup_extra);
    if (!config.empty()) write_config(config);
    start(w, h);
    started = true;
    pass(2);
  }
  // Takes the absolute position and the size, so click() lands in the middle of a button or window
  // whatever its parent is.
  static void centre_of(int window, int *x, int *y) {
    int ax = 0, ay = 0, w = 0, h = 0;
    window_get_abs(window, &ax, &ay);
    window_get_size(window, &w, &h);
    *x = ax + w / 2;
    *y = ay + h / 2;
  }
  bool started = false;
};

TEST_F(PlayroomGame, StoredPanelPlaceIsScaledToTheScreen) {
  // The stored place was saved on a 1024 x 768 screen. Scaled to 800 x 600, 512 becomes 512 * 800
  // / 1024 = 400 and 384 becomes 384 * 600 / 768 = 300.
  run("[MAIN]\r\nOldScreenSize=1024 768\r\n[PLAYROOM]\r\nCPanelWin=512 384 90 138 1 0\r\n", "", 800, 600);
  int x = 0, y = 0;
  window_get_pos(playroom_panel(), &x, &y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
}

TEST_F(PlayroomGame, MalformedPlacesKeepTheDefaults) {
  // CPanelWin has three of its six fields and PictureWin none that are numbers, so both entries
  // are rejected whole.
  run("[PLAYROOM]\r\nCPanelWin=512 384 90\r\nPictureWin=a b c d e f\r\n", "", 800, 600);
  int x = 0, y = 0;
  window_get_pos(playroom_panel(), &x, &y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 30);
  window_get_pos(picwin_window(), &x, &y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 180);
}

TEST_F(PlayroomGame, PlacesAndGhostAreWrittenAtTheEnd) {
  run("[PLAYROOM]\r\nGhostVisible=1\r\n", "", 800, 600);
  EXPECT_EQ(playroom_ghost_visible(), 1);
  // Toggling the ghost here makes the stored value differ from the one read at start, so the check
  // at the end proves the value is written and not just kept.
  key('G');   // the Ghost button's shortcut
  pass();
  EXPECT_EQ(playroom_ghost_visible(), 0);
  window_move(playroom_panel(), 111, 77);
  window_show(picwin_window(), 0);
  // The play room's destroy event (as the shutdown sends it) ends the game and writes the places.
  io_event destroy = {WE_DESTROY, 0, 0, 0};
  // The handler is called directly with a destroy event, without going through the window system,
  // to reach the room's end-of-game path.
  window_get(playroom_window())->handler(playroom_window(), &destroy);
  EXPECT_EQ(playroom_picture(), nullptr);
  char text[128];
  ASSERT_TRUE(settings_read_text("sfiles/config.ini", "PLAYROOM", "CPanelWin", text, sizeof text));
  int x, y, w, h, visible, collapsed;
  ASSERT_EQ(std::sscanf(text, "%i %i %i %i %i %i", &x, &y, &w, &h, &visible, &collapsed), 6);
  EXPECT_EQ(x, 111);
  EXPECT_EQ(y, 77);
  // The stored height is the caption plus the full button column, so the panel's stored height
  // includes every button row.
  EXPECT_EQ(h, WINDOW_CAPTION + PLAYROOM_BUTTONS * PLAYROOM_BUTTON_H);
  ASSERT_TRUE(settings_read_text("sfiles/config.ini", "PLAYROOM", "PictureWin", text, sizeof text));
  ASSERT_EQ(std::sscanf(text, "%i %i %i %i %i %i", &x, &y, &w, &h, &visible, &collapsed), 6);
  EXPECT_EQ(visible, 0);
  int ghost = -1;
  ASSERT_TRUE(settings_read_bool("sfiles/config.ini", "PLAYROOM", "GhostVisible", &ghost));
  EXPECT_EQ(ghost, 0);
}

// The Print button starts disabled, and clicking it must open the notice modally instead of
// printing.
TEST_F(PlayroomGame, DisabledPrintShowsTheNoticeAndPrintsNothing) {
  run();
  int x = 0, y = 0;
  centre_of(playroom_button(PLAYROOM_PRINT), &x, &y);
  // These are static so that the capture-less lambda below can use them, and they are reset before
  // each use.
  static std::string seen;
  static int modal;
  seen.clear();
  modal = -1;
  // The hook runs inside the modal loop. It advances the fake clock so timed work proceeds, notes
  // which window is modal and what the notice says, and then presses Escape so the loop can end.
  modal_set_pass_hook([] {
    platform_clock_advance(33);
    seen = playroom_notice_text();
    modal = window_modal_layer();
    key(WIN_VK_ESCAPE);
  });
  click(x, y);
  EXPECT_EQ(modal, playroom_notice_window());
  EXPECT_EQ(seen, "This feature will become available after the puzzle has been completed.");
  // Once the click returns, the notice has closed and no modal layer is left.
  EXPECT_EQ(window_modal_layer(), -1);
  EXPECT_EQ(button_get(playroom_button(PLAYROOM_PRINT))->enabled, 0);
}

// The completion window plays the final music while it is open. Pressing OK must switch back to
// the background music and also enable the Wallpaper button.
TEST_F(PlayroomGame, OkStopsTheCompletionMusicAndRestartsTheBackground) {
  run("", "bckgmusic=back.mid\r\nfinalmusic=end.mid\r\n");
  EXPECT_STREQ(io_music_path(), gsetup_get()->bckgmusic);
  modal_set_pass_hook([] {
    platform_clock_advance(33);
    // The check runs inside the modal loop, because it is the only point where the completion
    // window is open.
    EXPECT_STREQ(io_music_path(), gsetup_get()->finalmusic);
    int x = 0, y = 0;
    centre_of(playroom_congrats_ok(), &x, &y);
    click(x, y);
  });
  playroom_completion();
  EXPECT_EQ(window_modal_layer(), -1);
  EXPECT_STREQ(io_music_path(), gsetup_get()->bckgmusic);
  EXPECT_EQ(button_get(playroom_button(PLAYROOM_WALLPAPER))->enabled, 1);
}

TEST_F(PlayroomGame, EnterLeavesTheCompletionMusicPlaying) {
  // With no time shown and no final text, the message is empty, yet the completion window still
  // opens and Enter closes it.
  run("", "bckgmusic=back.mid\r\nfinalmusic=end.mid\r\nshowtimecompletion=0\r\n");
  modal_set_pass_hook([] {
    platform_clock_advance(33);
    key(WIN_VK_RETURN);
  });
  playroom_completion();
  EXPECT_EQ(window_modal_layer(), -1);
  EXPECT_STREQ(io_music_path(), gsetup_get()->finalmusic);
  // Enter closes the window without the OK path, so the final music is still playing.
  EXPECT_STREQ(playroom_message(), "");   // neither time nor text: the window opens empty all the same
}

// Forty rows are taller than the completion box, so the text must scroll.
TEST_F(PlayroomGame, ALongMessageWaitsASecondThenScrolls) {
  std::string text;
  for (int i = 0; i < 40; i++) text += "A line of the final text that needs its own row.\n";
  std::ofstream("final.txt", std::ios::binary) << text;
  run("", "finaltext=final.txt\r\nshowtimecompletion=1\r\n");
  static int passes, offset_early, offset_late;
  passes = 0;
  // Both offsets start at 1, so if the hook never reaches pass 25 or 90, both checks fail.
  offset_early = offset_late = 1;
  modal_set_pass_hook([] {
    platform_clock_advance(33);
    passes++;
    // At 33 ms a pass, pass 25 is about 825 ms, which is still within the one-second pause.
    if (passes == 25) offset_early = textbox_offset();
    if (passes == 90) {
      // Pass 90 is about 2970 ms, roughly 60 passes after the pause. At one pixel every second
      // pass that is about 30 pixels, hence the bounds from -20 to -40.
      offset_late = textbox_offset();
      key(WIN_VK_ESCAPE);
    }
  });
  playroom_completion();
  EXPECT_GT(textbox_text_height(), PLAYROOM_CONGRATS_H);
  EXPECT_EQ(offset_early, 0);    // still in the first second's pause
  EXPECT_LT(offset_late, -20);   // then one pixel every second tick
  EXPECT_GT(offset_late, -40);
}

// Each kind prepares and starts a fresh game and stops it itself, because the fixture's started
// flag stays false here.
TEST_F(PlayroomGame, APictureThatCannotBeLoadedIsToldOverTheRoom) {
  // Missing, cut short, or not a picture at all: the room stays without a puzzle and says why.
  const char *cases[] = {"missing", "truncated", "text"};
  for (const char *kind : cases) {
    SCOPED_TRACE(kind);
    prepare(320, 240, "bckgmusic=back.mid\r\n");
    const std::string how = kind;
    if (how == "missing") {
      std::filesystem::remove("image.jpg");
    } else if (how == "truncated") {
      // A third of the file is kept, so the header survives but the data ends early.
      std::filesystem::resize_file("image.jpg", std::filesystem::file_size("image.jpg") / 3);
    } else {
      std::ofstream("image.jpg", std::ios::binary) << "These are not the pixels you are looking for.\n";
    }
    start(800, 600);
    static std::string seen;
    static int modal, shots;
    seen.clear();
    modal = -1;
    shots = 0;
    // The notice appears during the first passes after start. On the hook's second call the next
    // frame's screen buffer is saved to the screenshot folder, and Escape follows two calls later.
    modal_set_pass_hook([] {
      platform_clock_advance(33);
      seen = playroom_notice_text();
      modal = window_modal_layer();
      // The notice as the player sees it, once drawn; then Escape closes it.
      if (++shots == 2) capture_name() = "playroom_picture_not_loaded.png";
      if (shots == 4) key(WIN_VK_ESCAPE);
    });
    pass(3);
    EXPECT_EQ(modal, playroom_notice_window());
    EXPECT_EQ(seen, "The picture could not be loaded.");
    EXPECT_EQ(window_modal_layer(), -1);
    EXPECT_EQ(playroom_picture(), nullptr);
    EXPECT_EQ(play_piece_count(), 0);
    // After the notice, the root layer is again the play room, with no leftover window over it.
    EXPECT_EQ(window_root_layer(), playroom_window());
    // The controls still work: Scramble has nothing to scatter but starts the music over, Ghost flips.
    io_music_stop();
    int x = 0, y = 0;
    centre_of(playroom_button(PLAYROOM_SCRAMBLE), &x, &y);
    click(x, y);
    pass();
    EXPECT_STREQ(io_music_path(), gsetup_get()->bckgmusic);
    EXPECT_EQ(play_piece_count(), 0);
    key('G');
    pass(2);
    EXPECT_EQ(playroom_ghost_visible(), 1);
    EXPECT_EQ(window_modal_layer(), -1) << "the notice comes once";
    EXPECT_EQ(button_get(playroom_button(PLAYROOM_PRINT))->enabled, 0);
    // The config is removed after stop(), because stop writes the window places and the next kind
    // must start from the defaults.
    EXPECT_EQ(stop(), 1) << "counted memory not balanced";
    std::filesystem::remove("sfiles/config.ini");
  }
}

// The picture is loaded and scaled on a worker during start-up; when the worker runs short of memory the
// game start does it the plain way. Either way the game gets the picture the plain way gives.
TEST_F(PlayroomGame, ThePrefetchedPictureIsThePlainlyScaledOne) {
  // A stored size uses prepare's setup file with image_w and image_h. The other cases rewrite the
  // setup file without those sizes and with jp_diff=9. worker_short arms io_mem_fail_tries only
  // for the duration of start().
  struct Case {
    int w, h;
    bool stored_size, worker_short;
  };
  const Case cases[] = {{640, 480, true, false}, {331, 517, false, false}, {900, 200, false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    prepare(c.w, c.h);
    if (!c.stored_size)
      std::ofstream("gsetup.ini", std::ios::binary)
          << "[MAIN]\r\ntype=0\r\nname=Room Test\r\nimage=image.jpg\r\njp_diff=9\r\njp_curve=5\r\njp_rotate=0\r\n";
    io_mem_fail_tries(c.worker_short);
    start(800, 600);
    io_mem_fail_tries(0);
    const img *picture = playroom_picture();
    ASSERT_NE(picture, nullptr);
    img *loaded = img_load_jpg_file("image.jpg");
    ASSERT_NE(loaded, nullptr);
    int w = c.w, h = c.h;
    // This is the same box the room uses for its picture, 80% of the screen less 20 on each axis.
    // On 800 x 600 it is 624 x 464.
    playroom_picture_size(80 * (800 - 20) / 100, 80 * (600 - 20) / 100, &w, &h);
    img *plain = img_new(w, h, IMG_SCREEN);
    bg_resample(plain, loaded, BG_SMOOTH);
    ASSERT_EQ(picture->width, w);
    ASSERT_EQ(picture->height, h);
    // The header and every pixel row are compared as one block, so differences in any field, pitch
    // or padding also count.
    const long bytes = IMG_HEAD_SIZE + (long)picture->pitch * picture->height;
    EXPECT_EQ(std::memcmp(picture, plain, (size_t)bytes), 0);
    img_free(plain);
    img_free(loaded);
    EXPECT_EQ(stop(), 1) << "counted memory not balanced";
  }
}

// The picture is removed so the room has no puzzle. The hook answers the could-not-be-loaded
// notice with Escape, and the setup file names no background music.
TEST_F(PlayroomGame, ScrambleStopsTheMusicWhenThereIsNone) {
  prepare(320, 240);
  std::filesystem::remove("image.jpg");
  start(800, 600);
  started = true;
  modal_set_pass_hook([] { key(WIN_VK_ESCAPE); });
  pass(2);
  // Two seconds of 8 kHz 8-bit mono silence, playing when Scramble is pressed.
  const uint32_t samples = 16000;
  // The fields are, in order: a 16-byte format chunk, PCM, one channel, 8000 samples a second,
  // 8000 bytes a second, 1-byte frames and 8 bits. The value 128 is the silent level for unsigned
  // 8-bit samples, and 16000 samples at 8000 Hz last two seconds.
  std::string wav = "RIFF____WAVEfmt ";
  auto put32 = [&wav](uint32_t v) { for (int i = 0; i < 4; i++) wav += (char)(v >> (8 * i)); };
  auto put16 = [&wav](uint32_t v) { for (int i = 0; i < 2; i++) wav += (char)(v >> (8 * i)); };
  put32(16), put16(1), put16(1), put32(8000), put32(8000), put16(1), put16(8);
  wav += "data";
  put32(samples);
  wav += std::string(samples, (char)128);
  std::ofstream("other.wav", std::ios::binary) << wav;
  ASSERT_EQ(io_music_play("other.wav", 1), 1);
  int x = 0, y = 0;
  centre_of(playroom_button(PLAYROOM_SCRAMBLE), &x, &y);
  click(x, y);
  // With no background music set, Scramble closes whatever is playing rather than leaving it
  // running.
  EXPECT_EQ(io_music_is_open(), 0);
}

// Trace of the steps. Keypad plus its '+' character gives 1, not 2. Then '+' gives 2 and '=' gives
// 3. Keypad minus gives 2, and two '-' characters give 1 and then 0. Further '-' stays at 0, and
// 'x' changes nothing.
TEST_F(PlayroomGame, ZoomFollowsTheKeypadAndTheMainRow) {
  run();
  // Keypad + and - come as a key and then their character, which must not count twice; the main row's
  // "+", "=" and "-" come as characters only.
  struct Step {
    int keypad_vk, character, zoom_after;
  } steps[] = {
      {WIN_VK_ADD, '+', 1}, {0, '+', 2}, {0, '=', 3}, {WIN_VK_SUBTRACT, '-', 2}, {0, '-', 1}, {0, '-', 0},
      {0, '-', 0},          {0, 'x', 0},
  };
  ASSERT_EQ(picwin_zoom(), 0);
  for (const Step &step : steps) {
    // Key down, then character, then key up: this is the order in which a keypad press arrives.
    if (step.keypad_vk) kcore_key(1, step.keypad_vk, 0);
    kcore_character(step.character);
    if (step.keypad_vk) kcore_key(0, step.keypad_vk, 0);
    pass();
    EXPECT_EQ(picwin_zoom(), step.zoom_after) << (char)step.character << (step.keypad_vk ? " (keypad)" : "");
  }
}

// The fatal hook prints to stderr the message and whether the loading box was already gone, which
// EXPECT_EXIT matches.
void report_loading_box(const char *text) {
  std::fprintf(stderr, "fatal: %s; loading box %s\n", text, io_loadbox_window() ? "still up" : "closed");
}

TEST(PlayroomDeathTest, AFatalErrorClosesTheLoadingBoxAndRemovesTheRunFiles) {
  // The threadsafe style re-runs the test binary for the child, so the child begins without the
  // parent's started game.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Any old settings folder is removed first, so the folder checked at the end can only come from
  // the child's run.
  std::filesystem::remove_all("sfiles");
  EXPECT_EXIT(
      {
        prepare(320, 240);
        start(800, 600);
        if (!std::filesystem::exists("sfiles/skin.ini")) std::exit(3);
        io_loadbox_show();   // as during start-up
        io_fatal_set_hook(report_loading_box);
        io_fatal("kernel_init: invalid copy of %s", "sfiles/lang.ini");
      },
      testing::ExitedWithCode(1), "fatal: kernel_init: invalid copy of sfiles/lang.ini; loading box closed");
  EXPECT_FALSE(std::filesystem::exists("sfiles")) << "the run's settings folder outlived the fatal error";
}

TEST_F(PlayroomGame, KeysShowAndHideThePictureWindow) {
  run();
  // The Tab key shows the window again after P has hidden it.
  int pic = picwin_window();
  ASSERT_TRUE(window_visible(pic));
  key('P');
  EXPECT_FALSE(window_visible(pic));
  key(WIN_VK_TAB);
  EXPECT_TRUE(window_visible(pic));
  kcore_key(1, 'P', 1);   // with Control: not the play room's
  EXPECT_TRUE(window_visible(pic));
}

// Records every message box the game asks for, and the text of the last one.
struct SeenBox {
  std::string text;
  int count = 0;
} help_box;
// Answers OK at once, so no box is displayed and the caller goes on as if the player had clicked
// it.
int record_help_box(const char *, const char *text, int, int) {
  help_box.text = text;
  help_box.count++;
  return MSGBOX_OK;
}

TEST_F(PlayroomGame, HelpSaysSoWhenNothingCanOpenThePage) {
  run("[MAIN]\r\nHelpHost=help.example.com\r\n");
  const std::string address = "https://help.example.com/software/fotoplay_help.asp";
  // PATH is saved so it can be restored after the cases.
  const std::string bin = folder() + "/bin", saved_path = getenv("PATH") ? getenv("PATH") : "";
  std::filesystem::create_directories(bin);
  setenv("PATH", bin.c_str(), 1);   // only the stand-in opener can be found
  msgbox_set_hook(record_help_box);
  // The stand-in opener answers as the desktop's would: 0 opened, 3 no program for the address; or none.
  struct Case {
    const char *opener;
    int boxes;
  } cases[] = {{"exit 0", 0}, {"exit 3", 1}, {nullptr, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.opener ? c.opener : "no opener");
    // The script and its output file from the previous case are deleted, so a leftover cannot
    // answer for this one.
    std::filesystem::remove(bin + "/xdg-open");
    std::filesystem::remove("opened.txt");
    if (c.opener) {
      std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" > opened.txt\n" << c.opener << "\n";
      // owner_all includes execute permission, which the shell script needs to run.
      std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    }
    help_box = SeenBox();
    int x = 0, y = 0;
    centre_of(playroom_button(PLAYROOM_HELP), &x, &y);
    click(x, y);
    pass();
    if (c.opener) {
      std::ifstream in("opened.txt");
      std::string asked;
      std::getline(in, asked);
      EXPECT_EQ(asked, address);
    }
    EXPECT_EQ(help_box.count, c.boxes);
    if (c.boxes) {
      // rfind with position 0 tests only whether the box text starts with the address followed by
      // the causes line.
      EXPECT_EQ(help_box.text.rfind(address + "\r\n\r\nProbable causes of this error:", 0), 0u) << help_box.text;
    }
  }
  msgbox_set_hook(nullptr);
  setenv("PATH", saved_path.c_str(), 1);
}

// A value holding a path and a query is not a bare host name, so the address falls back to
// PLAYROOM_HELP_HOST.
TEST_F(PlayroomGame, HelpAddressTakesOnlyAHostName) {
  run("[MAIN]\r\nHelpHost=help.example.org\r\n");
  char address[IO_MAX_PATH];
  playroom_help_address(address, sizeof address);
  EXPECT_STREQ(address, "https://help.example.org/software/fotoplay_help.asp");
  // The config is rewritten after start, so the second call shows that the host is read afresh
  // each time.
  write_config("[MAIN]\r\nHelpHost=evil.example/x?y=\r\n");
  playroom_help_address(address, sizeof address);
  EXPECT_STREQ(address, "https://" PLAYROOM_HELP_HOST "/software/fotoplay_help.asp");
}

// With the studio installed (the registry names its program), the help page beside it.
TEST_F(PlayroomGame, HelpAddressIsTheStudiosLocalPageWhereItIsInstalled) {
  // The registry names the studio's program as studio/Crafton, and the help page is looked for at
  // help/kinds.html in the same folder.
  run("[MAIN]\r\n");
  char registry[IO_MAX_PATH], address[IO_MAX_PATH];
  ASSERT_TRUE(profile_registry_file(registry, sizeof registry));
  const std::string studio = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp/") + "studio_help";
  // The page lives in the temporary folder, and is removed again before the test ends.
  ASSERT_EQ(std::system(("mkdir -p '" + studio + "/help' && touch '" + studio + "/help/kinds.html'").c_str()), 0);
  profile_write_string(registry, PLAYROOM_STUDIO_KEY, "execute", (studio + "/Crafton").c_str());
  playroom_help_address(address, sizeof address);
  EXPECT_EQ(std::string(address), studio + "/help/kinds.html");
  std::remove((studio + "/help/kinds.html").c_str());   // no page there: the web address again
  playroom_help_address(address, sizeof address);
  EXPECT_STREQ(address, "https://" PLAYROOM_HELP_HOST "/software/fotoplay_help.asp");
  profile_write_string(registry, PLAYROOM_STUDIO_KEY, nullptr, nullptr);
}

}  // namespace
