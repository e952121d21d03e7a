// The skin: colours from the skin file, frames, caption strips and icons cut from the sheets, line frames.
#include "game/resources/skin.h"

#include <cstring>

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/draw.h"
#include "game/resources/settings.h"
#include "game/resources/text.h"

static int32_t ge_colours[GE_COLOURS];
// Image ids of the active and inactive sheets, indexed by GE_SHEET_ACTIVE and GE_SHEET_INACTIVE;
// both stay -1 until ge_init registers them.
static int ge_sheets[2] = {-1, -1};
static int ge_origin_x = 0, ge_origin_y = 0;
// Every piece and tile goes through this pointer, so swapping it, as ge_bevel_to_image does,
// redirects a whole bevel without touching the drawing code.
static ge_blitter ge_blit = img_draw;
static img *ge_alpha_target = nullptr;        // destination of the alpha-copy blitter
static int ge_pen_style = -1;                  // the pen last selected; -1: none yet
static int32_t ge_pen_colour = -1;

// Position i is read into ge_colours[i], so the order must follow the colour indices: GE_BEVEL_LT
// is "Bevel_LT", and GE_SELECTION, which is 30, is "Selection".
static const char *const ge_colour_keys[GE_COLOURS] = {
    "Bevel_LT", "Bevel_T", "Bevel_RT", "Bevel_L", "Bevel_R", "Bevel_LB", "Bevel_B", "Bevel_RB",
    "ButtonTextActive", "ButtonTextInactive", "ButtonTextHover", "ButtonTextShadow",
    "TrackbarText", "TrackbarTextShadow", "WindowTitleText", "WindowTitleTextShadow",
    "EditBoxText", "EditBoxBackground", "MsgBoxText", "MsgBoxTextShadow",
    "PreviewOutlineActive", "PreviewOutlineInactive", "PreviewNumberOfPiecesText",
    "PreviewNumberOfPiecesTextShadow", "PreviewBottomText", "PreviewBottomTextShadow", "PreviewSurprise",
    "RoomTitleBar", "RoomTitleBarText", "RoomTitleBarTextShadow", "Selection", "CreateDesk",
    "CreateDeskOutline", "CreateDeskPresentSize", "CreateCurvePreview", "GalleryOutline"};

// Indices 25 to 29 are 12x18 cells along the top. Indices 0 to 24 form a grid of five 12-wide
// columns in rows 12, 6, 4, 6 and 12 high. Indices 30 to 34 are an 18-high row below that grid,
// and its first piece is 6 wide.
const ge_rect ge_bevel_pieces[GE_BEVEL_PIECES] = {
    {0, 18, 12, 12}, {12, 18, 12, 12}, {24, 18, 12, 12}, {36, 18, 12, 12}, {48, 18, 12, 12},
    {0, 30, 12, 6},  {12, 30, 12, 6},  {24, 30, 12, 6},  {36, 30, 12, 6},  {48, 30, 12, 6},
    {0, 36, 12, 4},  {12, 36, 12, 4},  {24, 36, 12, 4},  {36, 36, 12, 4},  {48, 36, 12, 4},
    {0, 40, 12, 6},  {12, 40, 12, 6},  {24, 40, 12, 6},  {36, 40, 12, 6},  {48, 40, 12, 6},
    {0, 46, 12, 12}, {12, 46, 12, 12}, {24, 46, 12, 12}, {36, 46, 12, 12}, {48, 46, 12, 12},
    {0, 0, 12, 18},  {12, 0, 12, 18},  {24, 0, 12, 18},  {36, 0, 12, 18},  {48, 0, 12, 18},
    {0, 58, 6, 18},  {12, 58, 12, 18}, {24, 58, 12, 18}, {36, 58, 12, 18}, {48, 58, 12, 18}};

const ge_rect ge_icon_rects[GE_ICONS] = {
    {60, 0, 18, 18},    {60, 18, 18, 18},   {78, 0, 18, 18},    {78, 18, 18, 18},   {60, 58, 18, 18},
    {60, 76, 18, 18},   {78, 58, 18, 18},   {78, 76, 18, 18},   {96, 58, 18, 18},   {96, 76, 18, 18},
    {114, 58, 18, 18},  {114, 76, 18, 18},  {132, 58, 18, 18},  {132, 76, 18, 18},  {150, 58, 18, 18},
    {150, 76, 18, 18},  {168, 58, 18, 18},  {168, 76, 18, 18},  {96, 0, 18, 18},    {96, 18, 18, 18},
    {114, 0, 18, 18},   {114, 18, 18, 18},  {132, 0, 18, 18},   {132, 18, 18, 18},  {0, 112, 24, 24},
    {0, 136, 24, 24},   {84, 112, 24, 24},  {84, 136, 24, 24},  {114, 112, 18, 24}, {114, 136, 18, 24},
    {0, 76, 6, 18},     {24, 112, 12, 24},  {36, 112, 12, 24},  {48, 112, 12, 24},  {60, 112, 12, 24},
    {78, 94, 18, 18},   {60, 94, 18, 18},   {0, 160, 48, 48},   {48, 160, 48, 48},  {96, 160, 48, 48},
    {132, 112, 32, 32}, {0, 208, 32, 32},   {0, 240, 32, 32},   {32, 208, 32, 32},  {32, 240, 32, 32},
    {64, 208, 32, 32},  {64, 240, 32, 32},  {150, 0, 20, 20},   {150, 20, 20, 20}};

// ---- Colours, origin, blitter ----------------------------------------------------------------------------

void ge_init(const char *skin_path) {
  ge_sheets[GE_SHEET_ACTIVE] = img_load("img/active.img");
  ge_sheets[GE_SHEET_INACTIVE] = img_load("img/inactive.img");
  // The first colour that is missing or rejected by settings_parse_colour stops the program, so a
  // skin file must define all 36 keys.
  for (int i = 0; i < GE_COLOURS; i++)
    if (!settings_read_colour(skin_path, "COLORS", ge_colour_keys[i], &ge_colours[i]))
      io_fatal("ge_init: color %s not found\n", ge_colour_keys[i]);
  // Forgets the cached pen, so the next ge_set_pen reaches io_gdi_set_pen even with the same style
  // and colour.
  ge_pen_style = -1;
  ge_pen_colour = -1;
}

int32_t ge_colour(int index) { return index >= 0 && index < GE_COLOURS ? ge_colours[index] : -1; }
int ge_sheet(int which) { return which == GE_SHEET_INACTIVE ? ge_sheets[1] : ge_sheets[0]; }

void ge_set_origin(int x, int y) {
  ge_origin_x = x;
  ge_origin_y = y;
}

void ge_get_origin(int *x, int *y) {
  *x = ge_origin_x;
  *y = ge_origin_y;
}

ge_blitter ge_set_blitter(ge_blitter blitter) {
  ge_blitter previous = ge_blit;
  ge_blit = blitter ? blitter : img_draw;
  return previous;
}

// ---- Pieces ---------------------------------------------------------------------------------------------

void ge_piece(int sheet, const ge_rect &piece, int x, int y) {
  // The image pointer is valid only between lock and unlock, so it is not kept past this blit.
  const img *image = img_lock(sheet);
  ge_blit(image, x + ge_origin_x, y + ge_origin_y, piece.x, piece.y, piece.w, piece.h);
  img_unlock(sheet);
}

void ge_tile(int sheet, const ge_rect &piece, int x0, int y0, int x1, int y1) {
  // Returns before locking on an empty area; a zero-sized piece would otherwise never advance the
  // loops below.
  if (x1 <= x0 || y1 <= y0 || piece.w <= 0 || piece.h <= 0) return;
  const img *image = img_lock(sheet);
  for (int ty = y0; ty < y1; ty += piece.h) {
    // Edge tiles are cut to what remains, always from the piece's top-left: a 30-wide area with a
    // 12-wide piece gets tiles 12, 12 and 6 wide.
    int th = y1 - ty < piece.h ? y1 - ty : piece.h;
    for (int tx = x0; tx < x1; tx += piece.w) {
      int tw = x1 - tx < piece.w ? x1 - tx : piece.w;
      ge_blit(image, tx + ge_origin_x, ty + ge_origin_y, piece.x, piece.y, tw, th);
    }
  }
  img_unlock(sheet);
}

void ge_tile_row(int sheet, const ge_rect &piece, int x0, int x1, int y) {
  ge_tile(sheet, piece, x0, y, x1, y + piece.h);
}

void ge_tile_column(int sheet, const ge_rect &piece, int x, int y0, int y1) {
  ge_tile(sheet, piece, x, y0, x + piece.w, y1);
}

// ---- Bevels, caption strip, icons -----------------------------------------------------------------------

void ge_bevel(int style, int x, int y, int w, int h) {
  const int sheet = ge_sheets[(style & GE_INACTIVE) ? 1 : 0];
  const ge_rect *p = ge_bevel_pieces;
  if (style & GE_FLAT) {
    ge_tile(sheet, p[11], x, y, x + w, y + h);
    return;
  }
  const bool l = style & GE_ALT_LEFT, r = style & GE_ALT_RIGHT, t = style & GE_ALT_TOP, b = style & GE_ALT_BOTTOM;
  // Each corner picks one of four pieces from its two adjacent alternative-side bits; for the top
  // left, neither bit gives 0, left alone 3, top alone 5 and both 8.
  const ge_rect &tl = p[l && !t ? 3 : t && !l ? 5 : l && t ? 8 : 0];
  const ge_rect &tr = p[r && !t ? 2 : t && !r ? 9 : r && t ? 7 : 4];
  const ge_rect &bl = p[l && !b ? 23 : b && !l ? 15 : l && b ? 18 : 20];
  const ge_rect &br = p[r && !b ? 22 : b && !r ? 19 : r && b ? 17 : 24];
  ge_piece(sheet, tl, x, y);
  // Right corners use the top-right width and bottom corners the bottom-left height. This works
  // because every corner is 12 wide and both corners of a side share one height: 6 with that
  // side's alternative bit, 12 without.
  ge_piece(sheet, tr, x + w - tr.w, y);
  ge_piece(sheet, bl, x, y + h - bl.h);
  ge_piece(sheet, br, x + w - tr.w, y + h - bl.h);

  // With w 100, h 40 and no alternative sides, the inside runs from x+12 to x+88 and from y+12 to
  // y+28, so the 76-pixel top edge takes six 12-pixel tiles and one of 4.
  const int left = x + tl.w, right = x + w - tr.w, top = y + tl.h, bottom = y + h - bl.h;
  // A bevel no wider or taller than its two corners skips those edges and the fill, leaving only
  // the corners, which then overlap.
  if (left < right) {
    ge_tile_row(sheet, p[t ? 6 : 1], left, right, y);
    ge_tile_row(sheet, p[b ? 16 : 21], left, right, bottom);
  }
  if (top < bottom) {
    ge_tile_column(sheet, p[l ? 13 : 10], x, top, bottom);
    ge_tile_column(sheet, p[r ? 12 : 14], right, top, bottom);
  }
  if (!(style & GE_HOLLOW) && left < right && top < bottom) ge_tile(sheet, p[11], left, top, right, bottom);
}

void ge_caption(int x, int y, int w, int movable, int collapsible, int hideable) {
  const int sheet = ge_sheets[GE_SHEET_INACTIVE];
  const ge_rect *p = ge_bevel_pieces;
  ge_piece(sheet, p[25], x, y);
  ge_piece(sheet, p[movable ? 26 : 31], x + 12, y);
  // The strip stops 60, 42 or 24 pixels short of the right edge. With w 200 and collapsible only,
  // piece 34 lands at x+152 and x+164 to x+182 is left for the buttons. Piece 30 then sits at
  // x+182 and piece 29 at x+188, reaching x+200.
  int e = collapsible ? x + w - 60 : hideable ? x + w - 42 : x + w - 24;
  ge_tile_row(sheet, p[movable ? 27 : 32], x + 24, e, y);
  ge_piece(sheet, p[movable ? 28 : 33], e, y);
  e += 12;
  if (collapsible || hideable) {
    ge_piece(sheet, p[34], e, y);
    e += 12;
    if (collapsible) e += 18;  // room for the collapse and expand buttons
    if (hideable) return;      // the hide button covers the last 18 pixels
    ge_piece(sheet, p[30], e, y);
    e += 6;
  }
  ge_piece(sheet, p[29], e, y);
}

void ge_icon(int index, int x, int y) {
  if (index < 0 || index >= GE_ICONS) return;
  ge_piece(ge_sheets[GE_SHEET_ACTIVE], ge_icon_rects[index], x, y);
}

void ge_icon_size(int index, int *w, int *h) {
  bool known = index >= 0 && index < GE_ICONS;
  *w = known ? ge_icon_rects[index].w : 0;
  *h = known ? ge_icon_rects[index].h : 0;
}

// Copies the sheet's coverage (its alpha plane; opaque without one) into the 8-bit target, clipped to both.
static void ge_alpha_blit(const img *image, int x, int y, int sx, int sy, int w, int h) {
  img *target = ge_alpha_target;
  if (!target) return;
  // Negative source and destination offsets trim the size and shift the other position: x -5 with
  // w 12 becomes w 7 at x 0, read from sx + 5. Both images' right and bottom edges then cut it
  // further.
  if (sx < 0) w += sx, x -= sx, sx = 0;
  if (sy < 0) h += sy, y -= sy, sy = 0;
  if (x < 0) w += x, sx -= x, x = 0;
  if (y < 0) h += y, sy -= y, y = 0;
  if (sx + w > image->width) w = image->width - sx;
  if (sy + h > image->height) h = image->height - sy;
  if (x + w > target->width) w = target->width - x;
  if (y + h > target->height) h = target->height - y;
  if (w <= 0 || h <= 0) return;
  img_view src, dst;
  img_view_of(image, sx, sy, &src);
  img_view_of(target, x, y, &dst);
  // Coverage overwrites the target rather than blending; with more than one byte per pixel, each
  // alpha byte fills every byte of its pixel.
  int tbpp = img_colour_bpp(dst.format);
  for (int row = 0; row < h; row++) {
    uint8_t *d = dst.pixels + (long)row * dst.stride;
    if (src.alpha) {
      const uint8_t *a = src.alpha + (long)row * src.astride;
      if (tbpp == 1)
        std::memcpy(d, a, (size_t)w);
      else
        for (int i = 0; i < w; i++) std::memset(d + i * tbpp, a[i], (size_t)tbpp);
    } else {
      std::memset(d, 255, (size_t)w * tbpp);
    }
  }
}

void ge_bevel_to_image(img *target, int style, int x, int y, int w, int h) {
  // Target, origin and blitter are restored afterwards, so screen drawing and any earlier alpha
  // target carry on unchanged; origin 0, 0 makes x and y positions inside `target`.
  img *previous_target = ge_alpha_target;
  int ox = ge_origin_x, oy = ge_origin_y;
  ge_alpha_target = target;
  ge_blitter previous = ge_set_blitter(ge_alpha_blit);
  ge_set_origin(0, 0);
  ge_bevel(style, x, y, w, h);
  ge_set_origin(ox, oy);
  ge_set_blitter(previous);
  ge_alpha_target = previous_target;
}

// ---- Line frame, pixels, pen ----------------------------------------------------------------------------

void ge_set_pixel(int x, int y, int32_t colour) {
  x += ge_origin_x;
  y += ge_origin_y;
  // The origin is added before the bounds test; the three low bytes of the colour are stored
  // lowest first, so blue of 0x00RRGGBB goes to the lowest address.
  if (colour == -1 || !screen.buf || x < 0 || y < 0 || x >= screen.width || y >= screen.height) return;
  uint8_t *p = screen.buf + (long)y * screen.pitch + (long)x * screen.bytespp;
  p[0] = (uint8_t)colour;
  p[1] = (uint8_t)(colour >> 8);
  p[2] = (uint8_t)(colour >> 16);
}

void ge_set_pen(int style, int32_t colour) {
  if (style == ge_pen_style && colour == ge_pen_colour) return;
  ge_pen_style = style;
  ge_pen_colour = colour;
  io_gdi_set_pen(style, colour);
}

void ge_line(int x0, int y0, int x1, int y1) {
  if (ge_pen_colour == -1) return;
  io_gdi_line(x0 + ge_origin_x, y0 + ge_origin_y, x1 + ge_origin_x, y1 + ge_origin_y);
}

void ge_rect_outline(int x, int y, int w, int h) {
  if (ge_pen_colour == -1) return;
  io_gdi_rect(x + ge_origin_x, y + ge_origin_y, w, h);
}

// One edge of the frame in colour index `index`, left out when that colour is transparent.
static void ge_frame_line(int index, int x0, int y0, int x1, int y1) {
  // The colour is tested before ge_set_pen, so a transparent edge leaves the current pen as it
  // was.
  if (ge_colours[index] == -1) return;
  ge_set_pen(0, ge_colours[index]);
  ge_line(x0, y0, x1, y1);
}

void ge_frame(int x, int y, int w, int h) {
  // Right and bottom are inclusive: at x 0 with w 10, the corners sit at 0 and 9 and the top edge
  // runs from 1 to 8. The edges go clockwise from the top.
  const int right = x + w - 1, bottom = y + h - 1;
  ge_set_pixel(x, y, ge_colours[GE_BEVEL_LT]);
  ge_frame_line(GE_BEVEL_T, x + 1, y, right - 1, y);
  ge_set_pixel(right, y, ge_colours[GE_BEVEL_RT]);
  ge_frame_line(GE_BEVEL_R, right, y + 1, right, bottom - 1);
  ge_set_pixel(right, bottom, ge_colours[GE_BEVEL_RB]);
  ge_frame_line(GE_BEVEL_B, right - 1, bottom, x + 1, bottom);
  ge_set_pixel(x, bottom, ge_colours[GE_BEVEL_LB]);
  ge_frame_line(GE_BEVEL_L, x, bottom - 1, x, y + 1);
}
