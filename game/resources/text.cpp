// Text state, bitmap text layout (line breaking, alignment, tinted glyphs) and the platform text path.
#include "game/resources/text.h"

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/draw.h"
#include "game/resources/img.h"

// The one text state; every user sets it before drawing.
static font *text_font = nullptr;
static int32_t text_colour = 0;
static int32_t text_shadow = -1;
static int text_align = TEXT_LEFT;
static int text_wrap = 0;

// Sets the whole text state at once; callers that need wrapping or alignment must call
// text_set_layout after this, since this resets the layout to left and unwrapped.
void text_set_style(font *f, int32_t colour, int32_t shadow) {
  text_font = f;
  text_colour = colour;
  text_shadow = shadow;
  text_align = TEXT_LEFT;
  text_wrap = 0;
}

void text_set_layout(int align, int wrap_width) {
  text_wrap = wrap_width > 0 ? wrap_width : 0;
  // Centred and right alignment place lines inside a box text_wrap pixels wide, so without a wrap
  // width they fall back to left; for example (TEXT_RIGHT, 0) leaves TEXT_LEFT.
  text_align = text_wrap ? align : TEXT_LEFT;
}

// ---- Bitmap fonts -----------------------------------------------------------------------------------------

static int char_width(const font *f, unsigned char c) {
  int gx, gy, gw;
  // A character without a glyph adds no width; any other character adds its glyph width plus the
  // font's spacing, so a line's width includes the spacing after its last glyph.
  return font_glyph(f, c, &gx, &gy, &gw) ? gw + f->spacing : 0;
}

// Finds the line starting at *pos: sets its end (exclusive) and width, and moves *pos past it (and past the
// "\n" that ended it). Returns 0 when the text is used up.
static int next_line(const font *f, const unsigned char *text, long *pos, long *end, int *width) {
  long p = *pos;
  if (!text[p]) return 0;
  int line_width = 0;
  if (!text_wrap) {
    while (text[p] && text[p] != '\n') line_width += char_width(f, text[p++]);
    *end = p;
  } else {
    bool first = true;
    for (;;) {
      // A word runs to a blank (which belongs to it), a line break or the end of the text.
      long q = p;
      int word = 0;
      while (text[q] && text[q] != '\n') {
        word += char_width(f, text[q]);
        // The blank ends the word and is counted in its width, so a wrapped line's width includes
        // its trailing blank, which shifts centred and right-aligned lines slightly left.
        if (text[q++] == ' ') break;
      }
      // An empty word means a line break or the end of the text was reached, so the line ends
      // here.
      if (q == p) break;
      // The first word always goes on the line even when it is wider than text_wrap, so an
      // overlong word overflows instead of never being placed. With wrap 100 and words of 60 and
      // 50, the second gives 110 and starts the next line.
      if (!first && line_width + word > text_wrap) break;
      line_width += word;
      first = false;
      p = q;
    }
    *end = p;
  }
  // Stepping past the "\n" makes the next call start on the following line; a trailing "\n" adds
  // no empty line, but "\n\n" inside the text yields an empty line of width 0.
  if (text[p] == '\n') p++;
  *pos = p;
  *width = line_width;
  return 1;
}

static int bitmap_pass(const font *f, const unsigned char *text, int x, int y, int32_t colour) {
  const img *image = img_lock(f->image);
  // next_line only reports where a line ends, so start keeps where the current line began and is
  // set from pos after each line.
  long pos = 0, start = 0, end;
  int line_width, lines = 0;
  while (next_line(f, text, &pos, &end, &line_width)) {
    int cx = x;
    if (text_align == TEXT_CENTRE)
      cx = x + (text_wrap - line_width) / 2;
    else if (text_align == TEXT_RIGHT)
      cx = x + text_wrap - line_width;
    int cy = y + lines * f->line_step;
    for (long i = start; i < end; i++) {
      int gx, gy, gw;
      if (!font_glyph(f, text[i], &gx, &gy, &gw)) continue;
      // Glyphs of zero width are not drawn but still advance by the font's spacing.
      if (colour != -1 && gw > 0) img_draw_tinted(image, cx, cy, colour, gx, gy, gw, f->height);
      cx += gw + f->spacing;
    }
    lines++;
    start = pos;
  }
  img_unlock(f->image);
  // The block's height: 3 lines with a line_step of 12 give 36.
  return lines * f->line_step;
}

static void bitmap_measure(const font *f, const unsigned char *text, int *width, int *height) {
  long pos = 0, end;
  int line_width, lines = 0, widest = 0;
  while (next_line(f, text, &pos, &end, &line_width)) {
    if (line_width > widest) widest = line_width;
    lines++;
  }
  *width = widest;
  *height = lines * f->line_step;
}

// ---- Both kinds -------------------------------------------------------------------------------------------

static int text_pass(const char *text, int x, int y, int32_t colour) {
  // Platform fonts lay the text out themselves, given the same wrap width and alignment; bitmap
  // fonts go through next_line.
  if (text_font->kind == FONT_PLATFORM)
    return io_device_text(text_font->handle, text, x, y, text_wrap, text_align, colour);
  return bitmap_pass(text_font, (const unsigned char *)text, x, y, colour);
}

int text_draw(const char *text, int x, int y) {
  if (!text || !text[0] || !text_font) return 0;
  const int offset = text_font->shadow_offset;
  int result = 0;
  if (text_shadow != -1) {
    // The shadow is drawn first so that the text pass paints over it.
    text_pass(text, x + offset, y + offset, text_shadow);
    result = offset;
  }
  if (text_colour != -1) result = text_pass(text, x, y, text_colour) + offset;
  return result;
}

void text_measure(const char *text, int *width, int *height) {
  *width = *height = 0;
  if (!text || !text[0] || !text_font) return;
  if (text_font->kind == FONT_PLATFORM)
    io_device_text_size(text_font->handle, text, text_wrap, text_align, width, height);
  else
    bitmap_measure(text_font, (const unsigned char *)text, width, height);
  // The shadow lies down and right of the text by the offset, so the block grows by that much in
  // both directions.
  if (text_shadow != -1) {
    *width += text_font->shadow_offset;
    *height += text_font->shadow_offset;
  }
}

// ---- Pens and lines ---------------------------------------------------------------------------------------

void io_gdi_set_pen(int style, int32_t colour) {
  // A style outside 0..2 stops the program here, before the device is called.
  if (style < 0 || style > 2) io_fatal("io_gdi_set_pen: invalid pen style\n");
  io_device_set_pen(style, colour);
}

void io_gdi_line(int x0, int y0, int x1, int y1) { io_device_line(x0, y0, x1, y1); }

void io_gdi_rect(int x, int y, int w, int h) { io_device_rect(x, y, w, h); }
