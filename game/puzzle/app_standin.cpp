// Stand-in application until the play room exists: describes the game and draws a test pattern.
#include <cstring>

#include "game/kernel/kernel.h"
#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/puzzle/gsetup.h"

// Answers the kernel's hooks by describing the window and painting a test pattern into the screen
// buffer. kernel_describe sizes the window from the work area less the frame; kernel_init creates
// the caption font that draw_pattern uses and kernel_done deletes. pattern_drawn makes EV_FRAME
// paint only once, and each EV_PAINT_RECT clears it so the next frame paints again.
static int pattern_drawn;
static io_device_font *caption_font;

int kernel_describe(app_desc *desc) {
  const GameSetup *setup = gsetup_get();
  desc->title = setup ? setup->name : "";
  desc->class_name = "TESSELONORVLITECLASS";
  desc->flags = IOF_LDOWN | IOF_RDOWN | IOF_LUP | IOF_RUP | IOF_KEYDOWN | IOF_KEYUP;
  desc->bpp = 24;
  int work_w = 0, work_h = 0, extra_w = 0, extra_h = 0;
  io_work_area(&work_w, &work_h);
  io_frame_extra(&extra_w, &extra_h);
  int w = work_w - extra_w, h = work_h - extra_h;
  // An eighth is trimmed on each side, for example w = 1600 gives 1600 - 2 * 200 = 1200.
  desc->width = w - 2 * (w / 8);
  desc->height = h - 2 * (h / 8);
  int value = 0;
  // The -videodriver option sets the driver, and 1 is used when the option is absent.
  desc->video_driver = io_option_int("-videodriver", &value) ? value : 1;
  desc->frame_ms = 33;
  desc->debug = io_option_int("-debug", &value) ? value : 0;
  return 1;
}

void kernel_init(void) {
  io_log("%s\n", "Tesselon ORVLite");
  io_log("Version: %i.%02i\n", 126 / 100, 126 % 100);
  caption_font = io_device_font_create(13, 1, 0, 0, IO_FAMILY_SWISS, 0, nullptr);
  pattern_drawn = 0;
}

// Colour bars over a grey ramp, a frame of lines and the setup's name: enough to see that the buffer
// reaches the window the right way up and in the right colours.
static void draw_pattern(void) {
  static const uint8_t bars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                     {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
  for (int y = 0; y < screen.height; y++) {
    uint8_t *row = screen.buf + (long)y * screen.pitch;
    for (int x = 0; x < screen.width; x++) {
      uint8_t *pixel = row + x * screen.bytespp;
      if (y < screen.height / 2) {
        // x * 8 / width picks one of the eight bars, always 0..7 because x stays below the width.
        const uint8_t *bar = bars[x * 8 / screen.width];
        pixel[0] = bar[0];   // blue
        pixel[1] = bar[1];   // green
        pixel[2] = bar[2];   // red
      } else {
        // The ramp runs from 0 at the left column to 255 at the right, and the divisor keeps a
        // one-pixel-wide screen from dividing by zero.
        uint8_t grey = (uint8_t)(x * 255 / (screen.width > 1 ? screen.width - 1 : 1));
        pixel[0] = pixel[1] = pixel[2] = grey;
      }
    }
  }
  io_device_set_pen(0, 0xFF0000);
  io_device_rect(10, 10, screen.width - 20, screen.height - 20);
  io_device_set_pen(1, 0x000000);
  io_device_line(10, screen.height - 11, screen.width - 11, screen.height / 2);
  const GameSetup *setup = gsetup_get();
  // The name is drawn twice, black one pixel down and right, then white, which gives it a shadow.
  io_device_text(caption_font, setup ? setup->name : "", 21, screen.height / 2 + 21, 0, IO_ALIGN_LEFT,
                 0x000000);
  io_device_text(caption_font, setup ? setup->name : "", 20, screen.height / 2 + 20, 0, IO_ALIGN_LEFT,
                 0xFFFFFF);
  // Marks the whole screen as changed so that all of the pattern is presented.
  io_video_add_rect(0, 0, screen.width, screen.height);
}

void kernel_event(io_event *event) {
  if (event->type == EV_PAINT_RECT) {
    pattern_drawn = 0;
    return;
  }
  if (event->type == EV_FRAME && !pattern_drawn) {
    draw_pattern();
    pattern_drawn = 1;
  }
}

void kernel_done(void) {
  io_device_font_delete(caption_font);
  caption_font = nullptr;
}
