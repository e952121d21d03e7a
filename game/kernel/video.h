// The screen buffer every drawing lands in, its update list, the two video drivers and the buffer's device.
#pragma once

#include <cstdint>

// Bottom-up 24-bit buffer (blue, green, red per pixel; rows padded to 4 bytes, bottom row first in
// memory). While locked for a frame, buf points at the first pixel of the top row and pitch is minus
// the row size, so code walks rows from top to bottom by adding pitch. Between frames buf is null.
struct io_screen {
  int32_t width;
  int32_t height;
  int32_t bpp;
  int32_t bytespp;          // (bpp + 4) / 8
  int32_t pitch;
  uint8_t *buf;
};
extern io_screen screen;

// Rectangles changed in this frame, right and bottom exclusive. The surplus past the limit is
// dropped silently: it shows when those areas are redrawn again.
struct io_update_rect {
  int32_t left, top, right, bottom;
};
enum { IO_UPDATE_MAX = 2048 };

// ---- Frame bracket and update list -------------------------------------------------------------
void io_video_begin_paint(void);       // fatal when already locked
void io_video_end_paint(void);         // flushes the update list to the window; fatal when not locked
void io_video_add_rect(int x, int y, int w, int h);   // only the clip grid adds rectangles
int io_video_update_count(void);
const io_update_rect *io_video_update_list(void);

// ---- Kernel side (called by the play surface's creation and destruction) -----------------------
int io_video_row_size(int width, int bpp);            // ((width * bpp + 31) >> 3) & ~3
void io_video_select(int driver);                     // 1 DrawDib, anything else Windows; logs and opens
int io_video_check_depth(int bpp);                    // 1 go on, 0 give up
int io_video_display_depth(void);                     // read when the driver was selected
int io_video_create(int width, int height, int bpp);  // 1 on success; the buffer starts black
void io_video_close(void);
// Test counters: flushes that acquired the window's device, and rectangles sent to it.
int io_video_device_acquisitions(void);
int io_video_rects_presented(void);

// ---- The buffer's device: platform text, pens and lines drawn straight into the buffer ---------
// Coordinates are top-down like everything else; the device flips them for the bottom-up rows.
// Valid while the screen exists, in or out of a frame. The device starts with a transparent text
// background, no fill and a solid black pen.
struct io_device_font;
enum { IO_FAMILY_DONTCARE = 0, IO_FAMILY_DECORATIVE = 8, IO_FAMILY_MODERN = 16, IO_FAMILY_ROMAN = 32,
       IO_FAMILY_SCRIPT = 64, IO_FAMILY_SWISS = 128 };
enum { IO_ALIGN_LEFT = 0, IO_ALIGN_CENTRE = 1, IO_ALIGN_RIGHT = 2 };
// char_height: character height in pixels (without internal leading); face null for the family's
// default. Texts are UTF-8 (bytes that are not valid UTF-8 are read as Latin-1).
io_device_font *io_device_font_create(int char_height, int bold, int italic, int underline, int family,
                                      int charset, const char *face);
void io_device_font_delete(io_device_font *font);     // null ignored
void io_device_font_metrics(const io_device_font *font, int *height, int *ascent, int *external_leading);
// Draws into the rectangle from (x, y) (right edge x + wrap_width when wrap_width > 0, word-wrapped,
// aligned; otherwise one block per "\n" line, left-aligned at x), no clipping except the device clip;
// "&" underlines the next character. colour 0x00RRGGBB. Returns the text's height.
int io_device_text(const io_device_font *font, const char *text, int x, int y, int wrap_width, int align,
                   int32_t colour);
void io_device_text_size(const io_device_font *font, const char *text, int wrap_width, int align, int *width,
                         int *height);
void io_device_set_clip(int x, int y, int w, int h);  // w or h <= 0 removes the clip
void io_device_set_pen(int style, int32_t colour);    // style 0 solid, 1 dashed, 2 dotted; colour -1 none
void io_device_line(int x0, int y0, int x1, int y1);  // both end points drawn
void io_device_rect(int x, int y, int w, int h);      // outline with the pen, no fill
