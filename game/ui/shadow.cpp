// Window shadows: own renderings for small windows, corners and tiled edge strips of one template for the rest.
#include "game/ui/shadow.h"

#include "game/kernel/support.h"
#include "game/resources/draw.h"
#include "game/resources/skin.h"

// One shadow size: its blur and placement, and the template cut into corners and edge strips.
struct shadow_size {
  double sigma;
  int margin;          // R, the blur radius of sigma
  int offset;          // o
  img *tpl;            // template rendering for a square window of side 32 + 2 * 12 + 2R
};

static shadow_size shadow_sizes[2] = {
    {2.0, SHADOW_SMALL_MARGIN, SHADOW_SMALL_OFFSET, nullptr},
    {5.0, SHADOW_LARGE_MARGIN, SHADOW_LARGE_OFFSET, nullptr},
};
static shadow_blitter shadow_blit = img_draw_shadow;
static int shadow_renders;

static int shadow_min(int a, int b) { return a < b ? a : b; }
static int shadow_max(int a, int b) { return a > b ? a : b; }

// ---- Rendering ---------------------------------------------------------------------------------------------

// The skin frame's coverage of w x h at (2R, 2R) in an image of (w + 4R) x (h + 4R), darkened to the shadow
// level and blurred. The blur runs only here, when a window is made or resized.
static img *shadow_render(const shadow_size *size, int w, int h, int bevel) {
  int r = size->margin;
  img *scratch = img_new(w + 4 * r, h + 4 * r, IMG_REQUEST_8BIT);
  img_fill(scratch, 0);
  ge_bevel_to_image(scratch, bevel, 2 * r, 2 * r, w, h);
  img_scale8(scratch, SHADOW_LEVEL);
  img *out = img_new(scratch->width, scratch->height, IMG_REQUEST_8BIT);
  img_blur_set_sigma(size->sigma);
  img_copy_blur(out, scratch);
  img_free(scratch);
  shadow_renders++;
  return out;
}

int shadow_uses_template(int large, int w, int h) {
  int limit = 2 * (shadow_sizes[large ? 1 : 0].margin + SHADOW_CELL);
  return w >= limit && h >= limit;
}

void shadow_templates_init(void) {
  shadow_templates_done();
  for (shadow_size &size : shadow_sizes) {
    int side = SHADOW_CORE + 2 * SHADOW_CELL + 2 * size.margin;
    size.tpl = shadow_render(&size, side, side, 0);
  }
}

void shadow_templates_done(void) {
  for (shadow_size &size : shadow_sizes) {
    img_free(size.tpl);
    size.tpl = nullptr;
  }
}

static void shadow_render_own(shadow *s) {
  if ((s->kind & SHADOW_SMALL) && !shadow_uses_template(0, s->w, s->h))
    s->small.image = shadow_render(&shadow_sizes[0], s->w, s->h, s->bevel);
  if ((s->kind & SHADOW_LARGE) && !shadow_uses_template(1, s->w, s->h))
    s->large.image = shadow_render(&shadow_sizes[1], s->w, s->h, s->bevel);
}

static void shadow_drop_own(shadow *s) {
  img_free(s->small.image);
  img_free(s->large.image);
  s->small.image = s->large.image = nullptr;
}

shadow *shadow_create(int kind, int w, int h, int bevel) {
  shadow *s = (shadow *)io_mem_alloc(sizeof(shadow));
  s->kind = kind;
  s->w = w;
  s->h = h;
  s->bevel = bevel;
  s->small = {nullptr, SHADOW_SMALL_OFFSET, SHADOW_SMALL_MARGIN};
  s->large = {nullptr, SHADOW_LARGE_OFFSET, SHADOW_LARGE_MARGIN};
  shadow_render_own(s);
  return s;
}

void shadow_release(shadow *s) {
  if (!s) return;
  shadow_drop_own(s);
  io_mem_free(s);
}

void shadow_resize(shadow *s, int w, int h) {
  if (s->w == w && s->h == h) return;
  shadow_drop_own(s);
  s->w = w;
  s->h = h;
  shadow_render_own(s);
}

// ---- Drawing -----------------------------------------------------------------------------------------------

// A strip of the template repeated along a row from x0 to x1, the last tile cut.
static void shadow_tile_row(const img *tpl, int sx, int sy, int length, int thickness, int x0, int x1, int y) {
  for (int x = x0; x < x1; x += length) shadow_blit(tpl, x, y, sx, sy, shadow_min(length, x1 - x), thickness);
}

static void shadow_tile_column(const img *tpl, int sx, int sy, int length, int thickness, int y0, int y1, int x) {
  for (int y = y0; y < y1; y += length) shadow_blit(tpl, x, y, sx, sy, thickness, shadow_min(length, y1 - y));
}

// The template lies like an own image of a square window: template pixel (i, j) falls on screen pixel
// (x + o - 2R + i, y + o - 2R + j). Corners are 2R + 12 square; the edge strips cover only what lies outside
// the window (R - o above and left of it, o + R below and right of it), since the window hides the rest.
static void shadow_draw_template(const shadow_size *size, int x, int y, int w, int h) {
  const img *tpl = size->tpl;
  if (!tpl) return;
  const int r = size->margin, o = size->offset, c = SHADOW_CELL;
  const int side = SHADOW_CORE + 2 * c + 2 * r;
  const int corner = 2 * r + c;
  const int far = side + r - c;                 // template position of the right and bottom corners
  const int near_edge = r - o, far_edge = o + r;
  const int left = x + o - r, top = y + o - r;
  const int inner_left = x + o + c + r, inner_right = x + o + w - r - c;
  const int inner_top = y + o + c + r, inner_bottom = y + o + h - r - c;

  shadow_blit(tpl, left, top, r, r, corner, corner);
  shadow_blit(tpl, inner_right, top, far, r, corner, corner);
  if (inner_left < inner_right) {
    shadow_tile_row(tpl, 3 * r + c, r, SHADOW_CORE, near_edge, inner_left, inner_right, top);
    shadow_tile_row(tpl, 3 * r + c, side - o + 2 * r, SHADOW_CORE, far_edge, inner_left, inner_right, y + h);
  }
  if (inner_top < inner_bottom) {
    shadow_tile_column(tpl, r, 3 * r + c, SHADOW_CORE, near_edge, inner_top, inner_bottom, left);
    shadow_tile_column(tpl, side - o + 2 * r, 3 * r + c, SHADOW_CORE, far_edge, inner_top, inner_bottom, x + w);
  }
  shadow_blit(tpl, left, inner_bottom, r, far, corner, corner);
  shadow_blit(tpl, inner_right, inner_bottom, far, far, corner, corner);
}

void shadow_draw(const shadow *s, int large, int x, int y) {
  if (!s) return;
  if (!(s->kind & SHADOW_LARGE)) large = 0;
  const shadow_part &part = large ? s->large : s->small;
  if (part.image) {
    int r = part.margin, o = part.offset;
    shadow_blit(part.image, x + o - r, y + o - r, r, r, s->w + 2 * r, s->h + 2 * r);
  } else if (shadow_uses_template(large, s->w, s->h)) {
    shadow_draw_template(&shadow_sizes[large ? 1 : 0], x, y, s->w, s->h);
  }
}

void shadow_extent(const shadow *s, int large, int *x, int *y, int *w, int *h) {
  if (!(s->kind & SHADOW_LARGE)) large = 0;
  const shadow_part &part = large ? s->large : s->small;
  int lead = shadow_min(part.offset - part.margin, 0);
  *x = *y = lead;
  *w = shadow_max(s->w, part.offset + part.margin + s->w) - lead;
  *h = shadow_max(s->h, part.offset + part.margin + s->h) - lead;
}

shadow_blitter shadow_set_blitter(shadow_blitter blitter) {
  shadow_blitter previous = shadow_blit;
  shadow_blit = blitter ? blitter : img_draw_shadow;
  return previous;
}

int shadow_render_count(void) { return shadow_renders; }
