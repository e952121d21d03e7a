// A whole game in the test's own folder, started through the kernel's surface path without a window:
// the built data pack and codec library, a generated picture, a setup file, and the real application hooks.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/kernel/kcore.h"
#include "game/kernel/shell.h"
#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/puzzle/gsetup.h"
#include "game/puzzle/playroom.h"
#include "game/resources/codec.h"
#include "game/ui/modal.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/window.h"

namespace room_env {

inline std::string folder() {
  char dir[IO_MAX_PATH];
  files_current_dir(dir, sizeof dir);
  return dir;
}

// A picture with a different colour in every region, so that misplaced pixels show.
inline void write_picture(const char *name, int w, int h) {
  std::string pixels((size_t)w * h * 3, '\0');
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint8_t *p = (uint8_t *)&pixels[((size_t)y * w + x) * 3];
      p[0] = (uint8_t)(x * 255 / w);
      p[1] = (uint8_t)(y * 255 / h);
      p[2] = (uint8_t)(((x / 40) + (y / 40)) % 2 ? 220 : 60);
    }
  img_view view = {w, h, IMG_24BIT, (uint8_t *)&pixels[0], w * 3, nullptr, 0};
  codec_init();
  ASSERT_EQ(codec_save_jpg(&view, name, 95), 1);
  codec_done();
}

// Copies the built pack, makes the picture and the setup file. `extra` is appended to [MAIN].
inline void prepare(int picture_w, int picture_h, const std::string &extra = "") {
  std::string pack = SUITE_DIST_DIR "/data.pck";
  ASSERT_TRUE(std::filesystem::exists(pack)) << "the data pack is not built: " << pack;
  std::filesystem::copy_file(pack, "data.pck", std::filesystem::copy_options::overwrite_existing);
  codec_set_library_name(SUITE_DIST_DIR "/Pixolan.dll");
  io_set_program_dir(folder().c_str());
  write_picture("image.jpg", picture_w, picture_h);
  std::ofstream setup("gsetup.ini", std::ios::binary);
  setup << "[MAIN]\r\ntype=0\r\nname=Room Test \r\nimage=image.jpg\r\nimage_w=" << picture_w
        << "\r\nimage_h=" << picture_h << "\r\njp_diff=0\r\njp_curve=5\r\njp_rotate=0\r\n" << extra;
}

inline void write_config(const std::string &text) {
  std::filesystem::create_directories("sfiles");
  std::ofstream("sfiles/config.ini", std::ios::binary) << text;
}

// Screen buffer captures: the kernel delivers to this wrapper, which hands every event to the game and copies
// the buffer at the end of the next frame when asked.
inline std::string &capture_name() {
  static std::string name;
  return name;
}
inline void wrapped_event(io_event *event) {
  kernel_event(event);
  if (event->type != EV_FRAME || capture_name().empty() || !screen.buf) return;
  QImage shot(screen.width, screen.height, QImage::Format_RGB888);
  for (int y = 0; y < screen.height; y++) {
    const uint8_t *row = screen.buf + (long)y * screen.pitch;
    uint8_t *out = shot.scanLine(y);
    for (int x = 0; x < screen.width; x++) {
      out[3 * x] = row[3 * x + 2];
      out[3 * x + 1] = row[3 * x + 1];
      out[3 * x + 2] = row[3 * x];
    }
  }
  std::filesystem::create_directories(SUITE_SCREENSHOT_DIR);
  // Runs under a real X server keep their pictures apart from the headless ones.
  const char *platform = std::getenv("QT_QPA_PLATFORM");
  std::string prefix = platform && std::string(platform) == "xcb" ? "xvfb_" : "";
  shot.save(QString::fromStdString(std::string(SUITE_SCREENSHOT_DIR) + "/" + prefix + capture_name()));
  capture_name().clear();
}
inline const kernel_app wrapped_app = {kernel_describe, kernel_init, wrapped_event, kernel_done};

// Starts the game: the kernel's description (width and height replaced when given), then the surface.
inline void start(int width = 0, int height = 0) {
  static char arg0[] = "room_test";
  static char *argv[] = {arg0, nullptr};
  static int platform_up = 0;
  if (!platform_up) {
    int argc = 1;
    ASSERT_EQ(win_init(argc, argv), 1);
    platform_up = 1;
  }
  platform_clock_set_fake(1, 5000000);
  io_loadbox_min_ms = 0;
  io_set_program_dir(folder().c_str());
  ASSERT_EQ(gsetup_read(), 1);
  app_desc desc;
  std::memset(&desc, 0, sizeof desc);
  ASSERT_EQ(kernel_describe(&desc), 1);
  if (width > 0) {
    desc.width = width;
    desc.height = height;
    playroom_describe(width, height);
  }
  desc.debug = 1;   // "application.log" in the test's folder
  io_debug_init(desc.debug);
  kcore_set_app(&wrapped_app);
  kcore_reset(&desc);
  io_mem_reset_counters();
  ASSERT_EQ(kcore_surface_created(desc.width, desc.height), 1);
  kcore_activate(1);
}

// One tick period and one idle pass of the main loop.
inline void pass(int count = 1) {
  for (int i = 0; i < count; i++) {
    platform_clock_advance(33);
    io_timer_pass();
  }
}

// Ends the run; returns 1 when every counted allocation was freed.
inline int stop(void) {
  kcore_surface_destroyed();
  int balanced = ngetmem == nfreemem;
  kcore_set_app(nullptr);
  gsetup_release();
  modal_set_pass_hook(nullptr);
  platform_clock_set_fake(0, 0);
  return balanced;
}

// Pointer actions in surface coordinates.
inline void press(int x, int y, int right = 0) {
  kcore_mouse(right ? WIN_MOUSE_RDOWN : WIN_MOUSE_LDOWN, x, y, right ? WIN_BTN_RIGHT : WIN_BTN_LEFT);
}
inline void release(int x, int y, int right = 0) { kcore_mouse(right ? WIN_MOUSE_RUP : WIN_MOUSE_LUP, x, y, 0); }
inline void move(int x, int y, int buttons) { kcore_mouse(WIN_MOUSE_MOVE, x, y, buttons); }
inline void click(int x, int y) {
  move(x, y, 0);
  press(x, y);
  release(x, y);
}
inline void key(int vk) {
  kcore_key(1, vk, 0);
  kcore_key(0, vk, 0);
}

}  // namespace room_env
