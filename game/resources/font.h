// The game's two fonts: bitmap fonts (8-bit coverage images with glyph tables) for the Western character set,
// platform fonts drawn on the screen's device for any other.
#pragma once

#include <cstdint>

#include "game/kernel/video.h"

enum { FONT_BITMAP = 0, FONT_PLATFORM = 1 };
enum { FONT_GLYPH_BYTES = 6 };  // x (int16), y (int16), width (uint8), reserved (0); little-endian

struct font {
  int kind;                   // FONT_BITMAP or FONT_PLATFORM
  int height;                 // cell height (bitmap) or the platform's character cell height
  int ascent;                 // height without internal leading
  int line_step;              // distance between lines
  int shadow_offset;          // 1 for every font
  int image;                  // bitmap: image id of the IMG_8BIT coverage image
  int spacing;                // bitmap: extra pixels after each glyph
  int first, last;            // bitmap: character codes covered (32 and 127)
  uint8_t *glyphs;            // bitmap: FONT_GLYPH_BYTES per character from first to last
  io_device_font *handle;     // platform font
};

extern font font12;           // window captions, message windows
extern font font15;           // buttons

// Creates both fonts after the skin: bitmap fonts for charset <= 0, platform fonts otherwise.
void font_init(int charset);
// Deletes the platform handles and glyph tables; bitmap font images stay in the file cache.
void font_done(void);

// A bitmap font from "<name>.img" and its glyph table "<name>.gly" in the data pack (both must exist).
void font_load_bitmap(font *f, const char *image_name, int cell, int ascent, int spacing);
// Glyph of character c: 1 and its rectangle in the font image, or 0 when the font has none.
int font_glyph(const font *f, int c, int *x, int *y, int *w);

// Platform font: character height (not cell height), flags 1 italic, 2 bold, 4 underline, plus one family
// of 8 decorative, 16 modern, 32 roman, 64 script, 128 Swiss (any other is fatal
// "io_gdi_create_font: invalid font family\n"); charset 1 is passed as 0; face null for the family's default.
io_device_font *io_gdi_create_font(int char_height, int flags, int charset, const char *face);
