// The screen buffer's memory, its drawing device (text, pens, lines) and its copy on the play surface.
#pragma once

#include <cstdint>

// Bottom-up 24-bit memory (row_size bytes per row, bottom row first), zeroed. Works without a window.
int surface_buffer_create(int width, int height, int row_size);   // 1 on success
uint8_t *surface_buffer_pixels(void);
void surface_buffer_destroy(void);

// Copies rectangles {left, top, right, bottom} (top-down, right and bottom exclusive) from the buffer
// to the play surface. one_by_one: each rectangle is shown on its own; otherwise all at once.
// Without a play surface nothing is shown.
void surface_present(const int32_t *ltrb, int count, int one_by_one);

// The device over the buffer: coordinates top-down, flipped onto the bottom-up rows.
struct surface_font;
surface_font *surface_font_create(int char_height, int bold, int italic, int underline, int family,
                                  int charset, const char *face);
void surface_font_delete(surface_font *font);
void surface_font_metrics(const surface_font *font, int *height, int *ascent, int *external_leading);
int surface_text(const surface_font *font, const char *text, int x, int y, int wrap_width, int align,
                 int32_t colour);
void surface_text_size(const surface_font *font, const char *text, int wrap_width, int align, int *width,
                       int *height);
void surface_set_clip(int x, int y, int w, int h);
void surface_set_pen(int style, int32_t colour);
void surface_line(int x0, int y0, int x1, int y1);
void surface_rect(int x, int y, int w, int h);
