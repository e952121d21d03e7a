// Font creation: bitmap fonts from the data pack and platform fonts on the screen's device.
#include "game/resources/font.h"

#include <cstring>

#include "game/kernel/support.h"
#include "game/resources/datapack.h"
#include "game/resources/img.h"

font font12;
font font15;

// Zeroes every field, then sets the two that are not zero by default: image -1 stands for no image
// entry, and the shadow is drawn one pixel off for every font.
static void font_clear(font *f) {
  std::memset(f, 0, sizeof *f);
  f->image = -1;
  f->shadow_offset = 1;
}

io_device_font *io_gdi_create_font(int char_height, int flags, int charset, const char *face) {
  // Bits 3 to 7 pick the family, and the low three bits are style flags. For example,
  // IO_FAMILY_SWISS | 2 gives the family Swiss and bold.
  int family = flags & 0xF8;
  if (family != IO_FAMILY_DECORATIVE && family != IO_FAMILY_MODERN && family != IO_FAMILY_ROMAN &&
      family != IO_FAMILY_SCRIPT && family != IO_FAMILY_SWISS)
    io_fatal("io_gdi_create_font: invalid font family\n");
  // Charset 1 is handed on as 0, as the header states.
  if (charset == 1) charset = 0;
  // The style flags are passed in the order bold (2), italic (1), underline (4).
  return io_device_font_create(char_height, (flags & 2) != 0, (flags & 1) != 0, (flags & 4) != 0, family, charset,
                               face);
}

void font_load_bitmap(font *f, const char *image_name, int cell, int ascent, int spacing) {
  font_clear(f);
  f->kind = FONT_BITMAP;
  f->height = cell;
  f->ascent = ascent;
  f->line_step = cell;
  f->spacing = spacing;
  f->first = 32;
  f->last = 127;
  f->image = img_load(image_name);
  // The glyph table lies beside the image: same name, ".gly" in place of ".img".
  char table[IO_MAX_PATH];
  io_strlcpy(table, image_name, sizeof table);
  char *dot = std::strrchr(table, '.');
  // Five bytes are needed for ".gly" and its terminating NUL. A name with no dot is fatal.
  if (dot && (size_t)(dot - table) + 5 <= sizeof table)
    std::memcpy(dot, ".gly", 5);
  else
    io_fatal("font_load_bitmap: no glyph table for (%s)", image_name);
  int id = dp_get_index(table, 1);
  // There are 96 characters (32 to 127) of FONT_GLYPH_BYTES each, so a table shorter than 576
  // bytes is fatal.
  long need = (long)(f->last - f->first + 1) * FONT_GLYPH_BYTES;
  if (dp_size(id) < need) io_fatal("font_load_bitmap: short glyph table (%s)", table);
  f->glyphs = (uint8_t *)dp_load(id);
}

int font_glyph(const font *f, int c, int *x, int *y, int *w) {
  if (!f->glyphs || c < f->first || c > f->last) return 0;
  // For 'A' (65) the record starts at (65 - 32) * 6 = 198. Bytes 0-1 and 2-3 are signed
  // little-endian x and y, and byte 4 is the width. Byte 5 is not read.
  const uint8_t *g = f->glyphs + (c - f->first) * FONT_GLYPH_BYTES;
  *x = (int16_t)(g[0] | g[1] << 8);
  *y = (int16_t)(g[2] | g[3] << 8);
  *w = g[4];
  return 1;
}

static void font_platform(font *f, int char_height, int charset) {
  font_clear(f);
  f->kind = FONT_PLATFORM;
  // Bold Swiss family with the family's default face.
  f->handle = io_gdi_create_font(char_height, IO_FAMILY_SWISS | 2, charset, nullptr);
  int height = 0, ascent = 0, leading = 0;
  io_device_font_metrics(f->handle, &height, &ascent, &leading);
  f->height = height;
  f->ascent = ascent;
  // The line step adds the platform's leading to the cell height.
  f->line_step = height + leading;
}

void font_init(int charset) {
  // Releases whatever fonts an earlier call created before making new ones, so font_init can be
  // called again when the charset changes.
  font_done();
  if (charset <= 0) {
    font_load_bitmap(&font12, "img/font12.img", 14, 11, 0);
    font_load_bitmap(&font15, "img/font15.img", 18, 15, 1);
  } else {
    font_platform(&font12, 11, charset);
    font_platform(&font15, 13, charset);
  }
}

// Deletes the platform handle and frees the glyph table, then clears the font back to its empty
// state.
static void font_release(font *f) {
  io_device_font_delete(f->handle);
  io_mem_free(f->glyphs);
  font_clear(f);
}

void font_done(void) {
  font_release(&font12);
  font_release(&font15);
}
