// Window shadows: blurred silhouettes of a window's skin frame, drawn darkening the screen before the window.
#pragma once

#include "game/resources/img.h"

// Kinds: a shadow object may hold the small shadow (at rest), the large one (while moved by its caption), or both.
enum { SHADOW_SMALL = 4, SHADOW_LARGE = 8 };

// The two sizes: blur sigma, margin (the blur radius) and offset to the right and down.
enum {
  SHADOW_SMALL_MARGIN = 7,   // blur radius of sigma 2.0
  SHADOW_SMALL_OFFSET = 2,
  SHADOW_LARGE_MARGIN = 17,  // blur radius of sigma 5.0
  SHADOW_LARGE_OFFSET = 6,
  SHADOW_CELL = 12,          // template corner cell
  SHADOW_CORE = 32,          // template edge strip length
  SHADOW_LEVEL = 145,        // darkest shadow level
};

struct shadow_part {
  img *image;        // own rendering for this size, or null (template, or the kind is absent)
  int offset;
  int margin;
};

struct shadow {
  int kind;          // SHADOW_SMALL and/or SHADOW_LARGE
  int w, h;          // the window size the shadow was made for
  int bevel;         // skin frame style whose shape is the silhouette: 0 windows, 16 the collapsed strip
  shadow_part large;
  shadow_part small;
};

// Templates for large windows: built once at start-up, released at the end.
void shadow_templates_init(void);
void shadow_templates_done(void);

shadow *shadow_create(int kind, int w, int h, int bevel);
void shadow_release(shadow *s);                        // null ignored
// Renders again only when the size changes, and only the sizes below their template limit.
void shadow_resize(shadow *s, int w, int h);
// Draws the large (nonzero) or small shadow of a window whose top-left corner is at (x, y) on the screen.
// A shadow object without the large kind draws its small one.
void shadow_draw(const shadow *s, int large, int x, int y);
// How far the window's rectangle grows: (x, y) relative to its top-left corner and the grown size.
void shadow_extent(const shadow *s, int large, int *x, int *y, int *w, int *h);

// 1 when a window of w x h uses the template for that size (both sides reach 2 * (margin + 12)).
int shadow_uses_template(int large, int w, int h);

// Tests: the pieces go through this blitter (normally img_draw_shadow); returns the previous one.
typedef void (*shadow_blitter)(const img *image, int x, int y, int sx, int sy, int w, int h);
shadow_blitter shadow_set_blitter(shadow_blitter blitter);
// Tests: shadow images rendered so far (templates included).
int shadow_render_count(void);
