// The screen buffer, its frame bracket and update list, and the two video drivers that show it.
#include "game/kernel/video.h"

#include <cstring>

#include "game/kernel/shell.h"
#include "game/kernel/support.h"
#include "platform/surface.h"
#include "platform/window.h"

// A driver does the platform work for the screen; the kernel calls it through this table, filled
// when the driver is selected.
struct video_driver {
  // Written to the log when the driver is selected.
  const char *log_line;
  void (*open)(void);
  int (*create_buffer)(void);
  void (*lock)(void);
  void (*flush)(const io_update_rect *rects, int count);
  void (*close)(void);
};

io_screen screen;

// Null until io_video_select (or io_video_create, which picks one), and null again after
// io_video_close.
static const video_driver *driver;
static int display_depth;
// Bytes per buffer row including padding, set by io_video_create.
static int row_size;
static uint8_t *section;            // buffer memory, bottom row first; null before creation
static int drawdib_open;
static io_update_rect update_list[IO_UPDATE_MAX];
// Reset by io_video_begin_paint; never above IO_UPDATE_MAX.
static int update_count;
// Test counters that only ever grow; nothing here resets them.
static int device_acquisitions;
static int rects_presented;

// ---- Shared driver steps ------------------------------------------------------------------------

static int create_section(void) {
  // The buffer is created with this file's padded row size, then its pixel memory is kept for
  // lock_section.
  if (!surface_buffer_create(screen.width, screen.height, row_size))
    return 0;
  section = surface_buffer_pixels();
  return 1;
}

static void lock_section(void) {
  // The top row sits last in memory. Example: height 480, row_size 1920 puts buf at section + 479
  // * 1920 with pitch -1920, so buf + pitch is the second row from the top.
  screen.buf = section + (long)(screen.height - 1) * row_size;
  screen.pitch = -row_size;
}

static void close_section(void) {
  // The null check makes a second close do nothing.
  if (section) {
    surface_buffer_destroy();
    section = nullptr;
  }
}

// ---- DrawDib driver: every rectangle drawn inside one drawing bracket -------------------------

static void drawdib_open_driver(void) {
  drawdib_open = 1;
}

static void drawdib_flush(const io_update_rect *rects, int count) {
  // An empty frame sends nothing and is not counted.
  if (count == 0)
    return;
  device_acquisitions++;
  rects_presented += count;
  // The rectangles are passed as consecutive groups of four int32 values starting at the first
  // left.
  surface_present(&rects[0].left, count, 0);
}

static void drawdib_close(void) {
  drawdib_open = 0;
  close_section();
}

// ---- Windows driver: one block transfer per rectangle ------------------------------------------

static void windows_open(void) {
}

static void windows_flush(const io_update_rect *rects, int count) {
  if (count == 0)
    return;
  device_acquisitions++;
  rects_presented += count;
  // Same as the DrawDib flush except for the final argument, 1 here and 0 there.
  surface_present(&rects[0].left, count, 1);
}

// The DrawDib close also clears drawdib_open before freeing the buffer; the Windows table uses
// close_section directly.
static const video_driver drawdib_driver = {"video driver: DrawDib\n", drawdib_open_driver, create_section,
                                            lock_section, drawdib_flush, drawdib_close};
static const video_driver windows_driver = {"video driver: Windows\n", windows_open, create_section,
                                            lock_section, windows_flush, close_section};

// ---- Kernel side --------------------------------------------------------------------------------

int io_video_row_size(int width, int bpp) {
  // Bits per row rounded up to a 4-byte boundary, in bytes: width 101 at 24 bpp gives (2424 + 31)
  // >> 3 = 306, masked to 304.
  return (int)((((long)width * bpp + 31) >> 3) & ~3L);
}

void io_video_select(int number) {
  display_depth = win_display_depth();
  // Any number other than 1 selects the Windows driver.
  driver = number == 1 ? &drawdib_driver : &windows_driver;
  io_log("%s", driver->log_line);
  driver->open();
}

int io_video_display_depth(void) {
  return display_depth;
}

int io_video_check_depth(int bpp) {
  (void)bpp;   // the requested depth is not compared: only a palette display is worth a warning
  // Any display of 15 bits or more goes on; below that the warning's answer decides.
  if (display_depth >= 15)
    return 1;
  return io_depth_warning();
}

int io_video_create(int width, int height, int bpp) {
  // Clearing buf here leaves the screen unlocked, as io_video_begin_paint requires.
  memset(&screen, 0, sizeof screen);
  screen.width = width;
  screen.height = height;
  screen.bpp = bpp;
  // Rounds to whole bytes: 24 gives 3, 32 gives 4, 15 and 16 give 2.
  screen.bytespp = (bpp + 4) / 8;
  row_size = io_video_row_size(width, bpp);
  if (!driver)
    io_video_select(0);
  return driver->create_buffer();
}

void io_video_close(void) {
  if (!driver)
    return;
  // driver is cleared after closing, so a second io_video_close returns early.
  driver->close();
  driver = nullptr;
  screen.buf = nullptr;
}

// ---- Frame bracket ------------------------------------------------------------------------------

void io_video_begin_paint(void) {
  // Frames must not nest, and one must follow io_video_create so a driver is set.
  if (screen.buf)
    io_fatal("io_video_begin_paint: screen.buf is not NULL\n");
  driver->lock();
  // Rectangles added before the frame began are discarded here.
  update_count = 0;
}

void io_video_end_paint(void) {
  if (!screen.buf)
    io_fatal("io_video_end_paint: screen.buf is NULL\n");
  driver->flush(update_list, update_count);
  // Clearing buf ends the frame; the next io_video_begin_paint checks it.
  screen.buf = nullptr;
}

void io_video_add_rect(int x, int y, int w, int h) {
  // Past the limit rectangles are dropped without notice.
  if (update_count >= IO_UPDATE_MAX)
    return;
  // Stored with right and bottom exclusive, unclipped: x 10, w 5 gives left 10, right 15.
  update_list[update_count++] = {x, y, x + w, y + h};
}

int io_video_update_count(void) {
  return update_count;
}

const io_update_rect *io_video_update_list(void) {
  return update_list;
}

int io_video_device_acquisitions(void) {
  return device_acquisitions;
}

int io_video_rects_presented(void) {
  return rects_presented;
}

// ---- The buffer's device ------------------------------------------------------------------------

io_device_font *io_device_font_create(int char_height, int bold, int italic, int underline, int family,
                                      int charset, const char *face) {
  // The opaque font handle is the platform font pointer under another type; the calls below cast
  // it back.
  return reinterpret_cast<io_device_font *>(
      surface_font_create(char_height, bold, italic, underline, family, charset, face));
}

void io_device_font_delete(io_device_font *font) {
  surface_font_delete(reinterpret_cast<surface_font *>(font));
}

void io_device_font_metrics(const io_device_font *font, int *height, int *ascent, int *external_leading) {
  surface_font_metrics(reinterpret_cast<const surface_font *>(font), height, ascent, external_leading);
}

int io_device_text(const io_device_font *font, const char *text, int x, int y, int wrap_width, int align,
                   int32_t colour) {
  return surface_text(reinterpret_cast<const surface_font *>(font), text, x, y, wrap_width, align, colour);
}

void io_device_text_size(const io_device_font *font, const char *text, int wrap_width, int align, int *width,
                         int *height) {
  surface_text_size(reinterpret_cast<const surface_font *>(font), text, wrap_width, align, width, height);
}

void io_device_set_clip(int x, int y, int w, int h) {
  surface_set_clip(x, y, w, h);
}

void io_device_set_pen(int style, int32_t colour) {
  surface_set_pen(style, colour);
}

void io_device_line(int x0, int y0, int x1, int y1) {
  surface_line(x0, y0, x1, y1);
}

void io_device_rect(int x, int y, int w, int h) {
  surface_rect(x, y, w, h);
}
