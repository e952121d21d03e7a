// The whole jigsaw game through the kernel's own event path: start, drag every piece home, completion, Scramble.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/kernel/media.h"
#include "game/common/picwin.h"
#include "game/puzzle/play.h"
#include "game/common/wallpaper.h"
#include "game/ui/button.h"
#include "game/ui/window.h"
#include "tests/game/puzzle/playroom_env.h"

namespace {

using namespace room_env;

// A point of the piece where the hit test finds this very piece (another one may lie on top elsewhere) and
// no floating window covers it.
bool grabbable(Piece *piece, int x, int y) {
  const int covering[] = {playroom_panel(), picwin_window()};
  for (int w : covering)
    if (window_visible(w) && window_contains(w, x, y)) return false;
  return play_hit_test(x, y) == piece;
}

bool grab_point(Piece *piece, int *gx, int *gy) {
  for (int y = piece->top; y <= piece->bottom; y += 2)
    for (int x = piece->left; x <= piece->right; x += 2)
      if (grabbable(piece, x, y)) {
        *gx = x;
        *gy = y;
        return true;
      }
  return false;
}

// Press, move by the piece's offset to (tx, ty), wait past the quick-click time, release.
// What a player does when the floating windows cover a piece: hide the picture window with P, then drag the
// control panel by its caption to the bottom right corner.
void make_room(void) {
  if (window_visible(picwin_window())) {
    key('P');
    return;
  }
  int x = 0, y = 0, w = 0, h = 0;
  window_get_abs(playroom_panel(), &x, &y);
  window_get_size(playroom_panel(), &w, &h);
  move(x + 5, y + 5, 0);
  press(x + 5, y + 5);
  move(screen.width - w + 5, screen.height - h + 5, WIN_BTN_LEFT);
  release(screen.width - w + 5, screen.height - h + 5);
  pass();
}

void drag_to(Piece *piece, int tx, int ty, const char *shot = nullptr) {
  int gx = 0, gy = 0;
  for (int tries = 0; tries < 2 && !grab_point(piece, &gx, &gy); tries++) make_room();
  ASSERT_TRUE(grab_point(piece, &gx, &gy));
  int dx = tx - piece->x, dy = ty - piece->y;
  move(gx, gy, 0);
  press(gx, gy);
  pass();
  move(gx + dx / 2, gy + dy / 2, WIN_BTN_LEFT);
  pass(2);
  if (shot) {
    capture_name() = shot;
    pass();
  }
  move(gx + dx, gy + dy, WIN_BTN_LEFT);
  pass(10);
  release(gx + dx, gy + dy);
  pass();
}

struct Completion {
  int passes = 0;
  std::string message;
  int print_enabled = 0, wallpaper_enabled = 0;
  int modal_window = -1;
};
Completion completion;

// Runs inside the congratulations window's modal loop: keeps time going, takes a picture, reads what the window
// shows, then closes it with Enter.
void completion_pass(void) {
  platform_clock_advance(33);
  completion.passes++;
  if (completion.passes == 3) capture_name() = "game_complete.png";
  if (completion.passes == 6) {
    completion.message = playroom_message();
    completion.print_enabled = button_get(playroom_button(PLAYROOM_PRINT))->enabled;
    completion.wallpaper_enabled = button_get(playroom_button(PLAYROOM_WALLPAPER))->enabled;
    completion.modal_window = window_modal_layer();
    key(WIN_VK_RETURN);
  }
}

TEST(E2EGame, SolveEveryPieceThenScramble) {
  prepare(480, 360, "showtimecompletion=1\r\nfinaltext=final.txt\r\nbckgmusic=back.mid\r\nfinalmusic=end.mid\r\n");
  std::ofstream("final.txt", std::ios::binary) << "Well done, friend.";
  start();
  const uint32_t started = platform_ticks_ms();
  pass(3);
  capture_name() = "game_start.png";
  pass();

  const int n = play_piece_count();
  ASSERT_EQ(n, 12);   // difficulty 0
  Piece *pieces = play_pieces();
  int pw = 0, ph = 0;
  playroom_shown_size(&pw, &ph);
  const int ox = (screen.width - pw) / 2, oy = (screen.height - ph) / 2;
  auto placed = [&](int i) { return pieces[i].x == ox + pieces[i].home_x && pieces[i].y == oy + pieces[i].home_y; };

  for (int i = 0; i < n; i++) {
    if (placed(i)) continue;
    if (i == n - 1) {
      // The last drop comes 75 s after the start; a fresh activation keeps the ticks from catching up.
      platform_clock_advance(started + 74700 - platform_ticks_ms());
      kcore_activate(0);
      kcore_activate(1);
      modal_set_pass_hook(completion_pass);
    }
    drag_to(&pieces[i], ox + pieces[i].home_x, oy + pieces[i].home_y, i == 1 ? "game_drag.png" : nullptr);
    ASSERT_TRUE(placed(i)) << "piece " << i << " at " << pieces[i].x << "," << pieces[i].y;
    if (i > 0) {
      EXPECT_EQ(pieces[i].group, pieces[0].group) << "piece " << i << " did not join";
    }
    if (i < n - 1) {
      EXPECT_FALSE(playroom_solved());
    }
  }

  // Completion: the congratulations window with the time, Print and Wallpaper unlocked, Enter left the music.
  EXPECT_TRUE(playroom_solved());
  EXPECT_EQ(play_progress(), 100);
  EXPECT_EQ(completion.modal_window, playroom_congrats_window());
  EXPECT_EQ(completion.message,
            "CONGRATULATIONS!\nYou have solved the puzzle in 1:15 minutes.\n-------\nWell done, friend.");
  EXPECT_EQ(completion.print_enabled, 1);
  EXPECT_EQ(completion.wallpaper_enabled, 1);
  EXPECT_EQ(window_modal_layer(), -1);
  EXPECT_STREQ(io_music_path(), gsetup_get()->finalmusic);

  // Scramble: every group dissolved, the background music again, Print and Wallpaper stay unlocked.
  int scramble = playroom_button(PLAYROOM_SCRAMBLE);
  int bx = 0, by = 0, bw = 0, bh = 0;
  window_get_abs(scramble, &bx, &by);
  window_get_size(scramble, &bw, &bh);
  click(bx + bw / 2, by + bh / 2);
  pass(2);
  for (int i = 0; i < n; i++) EXPECT_EQ(pieces[i].group, -1) << "piece " << i;
  EXPECT_LT(play_progress(), 100);
  EXPECT_EQ(button_get(playroom_button(PLAYROOM_PRINT))->enabled, 1);
  EXPECT_EQ(button_get(playroom_button(PLAYROOM_WALLPAPER))->enabled, 1);
  EXPECT_STREQ(io_music_path(), gsetup_get()->bckgmusic);

  // Wallpaper, unlocked: the picture goes to the desktop's setting and the notice says how that went. Only
  // stand-in desktop commands can be found and no session bus is reachable, so a developer's own desktop is
  // never touched; the stand-in decides the outcome.
  const std::string bin = folder() + "/desktop-bin", calls = folder() + "/desktop-calls.txt";
  std::filesystem::create_directories(bin);
  const std::string saved_path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", bin.c_str(), 1);
  setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
  unsetenv("DESKTOP_SESSION");
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  static std::string notice;
  modal_set_pass_hook([] {
    platform_clock_advance(33);
    notice = playroom_notice_text();
    key(WIN_VK_ESCAPE);
  });
  int wallpaper = playroom_button(PLAYROOM_WALLPAPER);
  window_get_abs(wallpaper, &bx, &by);
  window_get_size(wallpaper, &bw, &bh);
  const std::string picture = std::string(getenv("XDG_DATA_HOME")) + "/backgrounds/Room Test.bmp";
  struct Case {
    const char *status;
    const char *notice;
  } cases[] = {{"0", WALLPAPER_DONE_TEXT}, {"1", WALLPAPER_FAILED_TEXT}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("gsettings exits ") + c.status);
    std::ofstream(bin + "/gsettings") << "#!/bin/sh\necho \"$*\" >> '" << calls << "'\nexit " << c.status << "\n";
    std::filesystem::permissions(bin + "/gsettings", std::filesystem::perms::owner_all);
    std::filesystem::remove(calls);
    notice.clear();
    click(bx + bw / 2, by + bh / 2);
    EXPECT_EQ(notice, c.notice);
    std::ifstream in(calls);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("set org.gnome.desktop.background picture-uri file://", 0), 0u) << first;
    // The first change stays; the failed second one leaves the first picture as it was.
    EXPECT_TRUE(std::filesystem::exists(picture));
  }
  setenv("PATH", saved_path.c_str(), 1);

  EXPECT_EQ(stop(), 1) << "counted memory: " << ngetmem << " allocations, " << nfreemem << " frees";
}

}  // namespace
