// The skin: 36 named colours, bevels, caption strips and icons cut from the two skin sheets, the line frame,
// and the drawing origin and replaceable blitter they all go through.
#pragma once

#include <cstdint>

#include "game/resources/img.h"

enum {
  GE_COLOURS = 36,       // keys of section "COLORS" in the skin file
  GE_BEVEL_PIECES = 35,  // source rectangles in a skin sheet
  GE_ICONS = 49,         // source rectangles in "img/active.img"
  GE_CAPTION_HEIGHT = 18,
};

// Colour indices the game uses (the rest are read and kept).
enum {
  GE_BEVEL_LT = 0, GE_BEVEL_T, GE_BEVEL_RT, GE_BEVEL_L, GE_BEVEL_R, GE_BEVEL_LB, GE_BEVEL_B, GE_BEVEL_RB,
  GE_BUTTON_TEXT_ACTIVE = 8, GE_BUTTON_TEXT_INACTIVE = 9, GE_BUTTON_TEXT_HOVER = 10, GE_BUTTON_TEXT_SHADOW = 11,
  GE_WINDOW_TITLE_TEXT = 14, GE_WINDOW_TITLE_TEXT_SHADOW = 15,
  GE_MSGBOX_TEXT = 18, GE_MSGBOX_TEXT_SHADOW = 19,
  GE_SELECTION = 30,
};

// Bevel style bits: the inactive sheet; alternative left, right, top and bottom sides; piece 11 tiled over the
// whole rectangle; the inside left empty.
enum {
  GE_INACTIVE = 0x01, GE_ALT_LEFT = 0x02, GE_ALT_RIGHT = 0x04, GE_ALT_TOP = 0x08, GE_ALT_BOTTOM = 0x10,
  GE_FLAT = 0x20, GE_HOLLOW = 0x40,
};
enum { GE_SHEET_ACTIVE = 0, GE_SHEET_INACTIVE = 1 };

struct ge_rect {
  int16_t x, y, w, h;
};
extern const ge_rect ge_bevel_pieces[GE_BEVEL_PIECES];
extern const ge_rect ge_icon_rects[GE_ICONS];

// Registers "img/active.img" and "img/inactive.img" and reads the 36 colours from section "COLORS" of the skin
// file; a missing or malformed colour is fatal "ge_init: color %s not found\n".
void ge_init(const char *skin_path);
int32_t ge_colour(int index);           // 0x00RRGGBB or -1 for transparent
int ge_sheet(int which);                // image id of GE_SHEET_ACTIVE or GE_SHEET_INACTIVE (-1 before ge_init)

// Added to every bevel, caption, icon, piece, pixel and line position (the window being painted).
void ge_set_origin(int x, int y);
void ge_get_origin(int *x, int *y);

// Bevel pieces and icons go through the blitter; normally img_draw on the screen (also what null selects).
// Returns the previous one.
typedef void (*ge_blitter)(const img *image, int x, int y, int sx, int sy, int w, int h);
ge_blitter ge_set_blitter(ge_blitter blitter);

void ge_bevel(int style, int x, int y, int w, int h);
void ge_caption(int x, int y, int w, int movable, int collapsible, int hideable);
void ge_icon(int index, int x, int y);
void ge_icon_size(int index, int *w, int *h);
// The bevel's coverage (the sheet's alpha plane) copied into an 8-bit image, origin (0, 0), no screen involved.
void ge_bevel_to_image(img *target, int style, int x, int y, int w, int h);

// Pieces of a sheet: one source rectangle at (x, y); tiled over (x0, y0)-(x1, y1) (right and bottom
// exclusive), row by row, the last tiles cut at the area's edges; one row at y; one column at x.
void ge_piece(int sheet, const ge_rect &piece, int x, int y);
void ge_tile(int sheet, const ge_rect &piece, int x0, int y0, int x1, int y1);
void ge_tile_row(int sheet, const ge_rect &piece, int x0, int x1, int y);
void ge_tile_column(int sheet, const ge_rect &piece, int x, int y0, int y1);

// Line frame in colours 0 to 7 (corners as pixels, edges as solid lines); written straight into the screen,
// not limited to the dirty cells. A colour of -1 leaves its pixel or line out.
void ge_frame(int x, int y, int w, int h);
void ge_set_pixel(int x, int y, int32_t colour);  // only inside the locked screen
// The pen is remembered: setting the same one again does nothing. Lines and rectangles do nothing while
// the pen's colour is -1.
void ge_set_pen(int style, int32_t colour);
void ge_line(int x0, int y0, int x1, int y1);
void ge_rect_outline(int x, int y, int w, int h);
