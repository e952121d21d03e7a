// Print: the stored picture as a bottom-up bitmap, the page setup with remembered margins, the page layout rule.
#include "game/common/print.h"

#include <cstdio>
#include <cstring>

#include "game/kernel/kernel.h"
#include "game/kernel/support.h"
#include "game/common/gsetup.h"
#include "game/resources/codec.h"
#include "platform/msgbox.h"
#include "platform/printing.h"
#include "platform/window.h"

enum { PRINT_DEFAULT_MARGIN = 1000 };   // 1 inch, or 10 mm where the locale is metric

static int print_margin[4] = {PRINT_DEFAULT_MARGIN, PRINT_DEFAULT_MARGIN, PRINT_DEFAULT_MARGIN,
                              PRINT_DEFAULT_MARGIN};
static int print_metric_flag = -1;      // -1 until the locale was asked
static print_notice_fn print_notice;

void print_set_notice(print_notice_fn notice) { print_notice = notice; }

static void print_show_notice(const char *text) {
  if (print_notice)
    print_notice(text);
  else
    msgbox_show(io_window_handle(), nullptr, text, MSGBOX_INFO, MSGBOX_BTN_OK, MSGBOX_OK);
}

int print_metric(void) {
  if (print_metric_flag < 0) print_metric_flag = printing_locale_metric();
  return print_metric_flag;
}

void print_margins(int margins[4]) { std::memcpy(margins, print_margin, sizeof print_margin); }

void print_reset(int metric) {
  for (int &m : print_margin) m = PRINT_DEFAULT_MARGIN;
  print_metric_flag = metric < 0 ? -1 : (metric != 0);
}

void print_layout(const int area[4], int dpi_x, int dpi_y, int picture_w, int picture_h, print_rect *out) {
  *out = print_rect{area[0], area[1], 0, 0};
  if (dpi_x <= 0 || dpi_y <= 0 || picture_w <= 0 || picture_h <= 0) return;
  const long long area_w = area[2] - area[0], area_h = area[3] - area[1];
  if (area_w <= 0 || area_h <= 0) return;
  // The picture keeps its proportions on the device, whose pixels need not be square.
  long long wide = area_w;
  long long high = picture_h * area_w * dpi_y / ((long long)dpi_x * picture_w);
  if (high > area_h) {
    high = area_h;
    wide = high * picture_w * dpi_x / ((long long)dpi_y * picture_h);
  }
  long long y = ((long long)area[3] + 2LL * area[1]) / 3 - high / 2;
  if (y < area[1]) y = area[1];
  out->x = (int)(((long long)area[0] + area[2] - wide) / 2);
  out->y = (int)y;
  out->w = (int)wide;
  out->h = (int)high;
}

static void print_layout_device(const int area[4], int dpi_x, int dpi_y, int picture_w, int picture_h, int out[4]) {
  print_rect r;
  print_layout(area, dpi_x, dpi_y, picture_w, picture_h, &r);
  out[0] = r.x;
  out[1] = r.y;
  out[2] = r.w;
  out[3] = r.h;
}

// The picture's rows, last first, as 24-bit pixels in rows padded to four bytes; grey pictures are
// spread to three equal channels. Null when memory runs out (counted memory makes that fatal anyway).
static uint8_t *print_bottom_up(const img_view *picture, int *stride_out) {
  const int w = picture->w, h = picture->h, bpp = img_colour_bpp(picture->format);
  const int stride = (w * 3 + 3) & ~3;
  uint8_t *rows = static_cast<uint8_t *>(io_mem_alloc((long)stride * h));
  if (!rows) return nullptr;
  for (int y = 0; y < h; y++) {
    const uint8_t *from = picture->pixels + (long)y * picture->stride;
    uint8_t *to = rows + (long)(h - 1 - y) * stride;
    if (bpp == 3) {
      std::memcpy(to, from, (size_t)w * 3);
    } else {
      for (int x = 0; x < w; x++) to[3 * x] = to[3 * x + 1] = to[3 * x + 2] = from[x * bpp];
    }
    std::memset(to + w * 3, 0, (size_t)(stride - w * 3));
  }
  *stride_out = stride;
  return rows;
}

void print_picture(void) {
  const GameSetupCommon *setup = gsetup_common();
  img_view *picture = setup->image[0] ? codec_load_image(setup->image) : nullptr;
  const int bpp = picture ? img_colour_bpp(picture->format) : 0;
  if (!picture || picture->w <= 0 || picture->h <= 0 || (bpp != 1 && bpp != 3)) {
    // The picture loaded at game start but is gone or broken now: nothing to print.
    io_log("print: picture not loaded (%s)\n", setup->image);
    codec_free_image(picture);
    print_show_notice(PRINT_NO_PICTURE_TEXT);
    return;
  }
  int stride = 0;
  uint8_t *rows = print_bottom_up(picture, &stride);
  if (rows) {
    printing_job job;
    std::memset(&job, 0, sizeof job);
    job.document_name = setup->name;
    job.metric = print_metric();
    std::memcpy(job.margins, print_margin, sizeof print_margin);
    job.picture = printing_picture{picture->w, picture->h, stride, rows};
    job.layout = print_layout_device;
    // The main window is the owner the dialogs sit over and that stays disabled while they run.
    void *owner = win_frame_handle() ? win_frame_handle() : io_window_handle();
    char saved[PRINT_SAVED_PATH_MAX];
    int result = printing_run(owner, &job, saved, (int)sizeof saved);
    // The page setup's margins count from its confirmation on, even when the page was then not printed.
    std::memcpy(print_margin, job.margins, sizeof print_margin);
    if (result == PRINTING_FAILED) {
      io_log("print: the printer could not be started (%s)\n", setup->name);
      print_show_notice(PRINT_FAILED_TEXT);
    } else if (result == PRINTING_SAVED) {
      // Without a printer the page went into a file the player chose: say where, in full. A desktop box
      // shows a long path whole, where the game's notice would cut it.
      char text[PRINT_SAVED_PATH_MAX + 64];
      std::snprintf(text, sizeof text, PRINT_SAVED_TEXT, saved);
      msgbox_show(io_window_handle(), setup->name[0] ? setup->name : "Print", text, MSGBOX_INFO, MSGBOX_BTN_OK,
                  MSGBOX_OK);
    }
  }
  io_mem_free(rows);
  codec_free_image(picture);
}
