// Text drawing and measuring with the current font, colours and layout; pens, lines and rectangles on the screen.
#pragma once

#include <cstdint>

#include "game/resources/font.h"

enum { TEXT_LEFT = 0, TEXT_CENTRE = 1, TEXT_RIGHT = 2 };

// Font, text colour and shadow colour (0x00RRGGBB, -1 = none); also resets the layout to left, no wrapping.
void text_set_style(font *f, int32_t colour, int32_t shadow);
// Alignment and wrap width; a wrap width of 0 forces left alignment.
void text_set_layout(int align, int wrap_width);

// Draws the shadow (offset by the font's shadow offset) when its colour is not -1, then the text when its
// colour is not -1. Returns the text's height plus the offset, the offset alone when only the shadow was
// drawn, 0 when nothing was. Bitmap fonts are clipped to the dirty cells; characters without a glyph are
// skipped and take no room.
int text_draw(const char *text, int x, int y);
// Width of the widest line and the block's height (plus the shadow offset to both with a shadow). "" is 0 x 0.
void text_measure(const char *text, int *width, int *height);

// Pen on the screen's device: style 0 solid, 1 dashed, 2 dotted (others fatal
// "io_gdi_set_pen: invalid pen style\n"), width 1; colour -1 selects no pen.
void io_gdi_set_pen(int style, int32_t colour);
void io_gdi_line(int x0, int y0, int x1, int y1);   // the end point is drawn too
void io_gdi_rect(int x, int y, int w, int h);       // outline, no fill
