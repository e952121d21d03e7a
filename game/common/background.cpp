// The play room's backdrop (recoloured strip, ghost) and the puzzle's picture operations.
#include "game/common/background.h"

#include <cmath>
#include <cstdint>

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/draw.h"
#include "game/resources/settings.h"
#include "shared/resample.h"

enum { BG_GHOST_LEVEL = 128 };   // the picture lies over the ghost at half strength

static img *bg_strip_image;      // as wide as the background picture, as high as the screen
static img *bg_ghost_image;      // screen size; only while a game runs

// The ghost asked for and not made yet.
struct ghost_request {
  const img *picture;
  int x, y, w, h;
};
static ghost_request bg_ghost_due;
static bool bg_ghost_pending;

// ---- Recolour ---------------------------------------------------------------------------------------------------

// One channel of the hue model: a is the hue angle of the channel in degrees.
static float hue_value(float p, float q, float a) {
  if (a < 0) a += 360;
  if (a > 360) a -= 360;
  if (a < 60) return p + (q - p) * a / 60;
  if (a < 180) return q;
  if (a < 240) return p + (q - p) * (240 - a) / 60;
  return p;
}

void bg_recolour(const img_view *dst, const img_view *src, int hue, int lightness, int saturation) {
  if (img_colour_bpp(dst->format) != 3 || img_colour_bpp(src->format) != 3) return;
  const int t = lightness < 0 ? (lightness * 128) / 100 : (lightness * 127) / 100;
  const float s = (float)(saturation * 255 / 100) / 255.0f;
  // Every pixel of the same luma gets the same colour: work it out once per luma.
  uint8_t table[256][3];
  for (int y = 0; y < 256; y++) {
    int lit = t <= 0 ? (y * (t + 128)) / 128 : ((127 - t) * y + t * 255) / 127;
    float l = (float)lit / 255.0f;
    float q = l > 0.5f ? l + s - l * s : l * (1 + s);
    float p = 2 * l - q;
    table[y][2] = (uint8_t)(int)(255 * hue_value(p, q, (float)(hue + 120)));
    table[y][1] = (uint8_t)(int)(255 * hue_value(p, q, (float)hue));
    table[y][0] = (uint8_t)(int)(255 * hue_value(p, q, (float)(hue - 120)));
  }
  const uint8_t *from = src->pixels;
  uint8_t *to = dst->pixels;
  int w = src->w < dst->w ? src->w : dst->w, h = src->h < dst->h ? src->h : dst->h;
  for (int row = 0; row < h; row++, from += src->stride, to += dst->stride) {
    for (int x = 0; x < w; x++) {
      const uint8_t *p = from + 3 * x;
      int luma = (int)(0.587 * p[1] + 0.299 * p[2] + 0.114 * p[0] + 0.5);
      uint8_t *d = to + 3 * x;
      d[0] = table[luma][0];
      d[1] = table[luma][1];
      d[2] = table[luma][2];
    }
  }
}

// ---- Gradient ---------------------------------------------------------------------------------------------------

int bg_gradient_byte(int c, double exponent) {
  return (int)(255.0 * std::pow(c * 0.00392156862745098, exponent));
}

void bg_gradient(img *image, double top, double bottom) {
  int pitch = 0, w = 0, h = 0;
  uint8_t *row = img_bits(image, &pitch, &w, &h);
  int bytes = w * img_colour_bpp(image->format);
  // Each row has its own exponent; only the byte values the row holds are worked out for it.
  uint8_t table[256];
  int table_row[256];   // the row whose exponent table[c] was worked out for
  for (int &r : table_row) r = -1;
  for (int i = 0; i < h; i++, row += pitch) {
    double g = (bottom - top) / h * i + top;
    for (int x = 0; x < bytes; x++) {
      const uint8_t c = row[x];
      if (table_row[c] != i) {
        table[c] = (uint8_t)bg_gradient_byte(c, g);
        table_row[c] = i;
      }
      row[x] = table[c];
    }
  }
}

// ---- Resampling -------------------------------------------------------------------------------------------------

void bg_resample(img *dst, const img *src, int filter) {
  img_view to, from;
  img_view_of(dst, 0, 0, &to);
  img_view_of(src, 0, 0, &from);
  static const resample_allocator counted = {io_mem_alloc, io_mem_free};
  pic_resample(&to, &from, filter == BG_SHARP ? RESAMPLE_LANCZOS3 : RESAMPLE_HERMITE, &counted);
}

int bg_try_resample(img *dst, const img *src, int filter) {
  img_view to, from;
  img_view_of(dst, 0, 0, &to);
  img_view_of(src, 0, 0, &from);
  static const resample_allocator counted = {io_mem_try_alloc, io_mem_free};
  return pic_resample(&to, &from, filter == BG_SHARP ? RESAMPLE_LANCZOS3 : RESAMPLE_HERMITE, &counted);
}

// ---- Strip ------------------------------------------------------------------------------------------------------

// Copies `tile` into `target` again and again downwards from (x, 0), the last copy cut at the bottom edge.
static void tile_down(img *target, const img *tile, int x) {
  for (int y = 0; y < target->height; y += tile->height) img_copy(target, tile, x, y);
}

void bg_build_strip(const char *skin_path) {
  bg_free_strip();
  img_set_scaler(bg_resample);
  int id = img_load("img/background.jpg");
  img *loaded = img_lock(id);
  int w = loaded ? loaded->width : 0, h = loaded ? loaded->height : 0;
  if (w <= 0 || h <= 0) {
    // The pack's picture is missing or empty: a black strip keeps the room usable.
    img_unlock(id);
    bg_strip_image = img_new(1, screen.height, IMG_SCREEN);
    img_fill(bg_strip_image, 0);
    return;
  }
  img *tile = img_new(w, h, IMG_SCREEN);
  img_view from, to;
  img_view_of(loaded, 0, 0, &from);
  img_view_of(tile, 0, 0, &to);
  img_convert(&from, &to);
  img_unlock(id);
  bg_recolour(&to, &to, BG_HUE, BG_LIGHTNESS, BG_SATURATION);
  bg_strip_image = img_new(w, screen.height, IMG_SCREEN);
  tile_down(bg_strip_image, tile, 0);
  img_free(tile);
  double top = 1.0, bottom = 1.0;
  if (!settings_read_real(skin_path, "BACKGROUND", "GradientTop", &top)) top = 1.0;
  if (!settings_read_real(skin_path, "BACKGROUND", "GradientBottom", &bottom)) bottom = 1.0;
  bg_gradient(bg_strip_image, top, bottom);
}

void bg_free_strip(void) {
  img_free(bg_strip_image);
  bg_strip_image = nullptr;
}

const img *bg_strip(void) { return bg_strip_image; }
static void make_ghost(void);

const img *bg_ghost(void) {
  make_ghost();
  return bg_ghost_image;
}

// ---- Drawing ----------------------------------------------------------------------------------------------------

void bg_draw(int ghost) {
  if (ghost) make_ghost();
  if (ghost && bg_ghost_image) {
    img_draw(bg_ghost_image, 0, 0);
    return;
  }
  if (!bg_strip_image) return;
  const int w = bg_strip_image->width;
  for (int x = 0; x < screen.width; x += w) {
    int part = screen.width - x < w ? screen.width - x : w;
    img_draw(bg_strip_image, x, 0, 0, 0, part, bg_strip_image->height);
  }
}

// ---- Ghost ------------------------------------------------------------------------------------------------------

void bg_build_ghost(const img *picture, int x, int y, int w, int h) {
  bg_free_ghost();
  bg_ghost_due = ghost_request{picture, x, y, w, h};
  bg_ghost_pending = true;
}

static void make_ghost(void) {
  if (!bg_ghost_pending) return;
  bg_ghost_pending = false;
  const img *picture = bg_ghost_due.picture;
  int x = bg_ghost_due.x, y = bg_ghost_due.y, w = bg_ghost_due.w, h = bg_ghost_due.h;
  bg_ghost_image = img_new(screen.width, screen.height, IMG_SCREEN);
  if (bg_strip_image)
    for (int sx = 0; sx < screen.width; sx += bg_strip_image->width) tile_down(bg_ghost_image, bg_strip_image, sx);
  else
    img_fill(bg_ghost_image, 0);
  if (!picture || img_colour_bpp(picture->format) != 3) return;
  // The picture's rectangle, kept inside the picture, centred on the screen and cut at its edges.
  if (x < 0) { w += x; x = 0; }
  if (y < 0) { h += y; y = 0; }
  if (x + w > picture->width) w = picture->width - x;
  if (y + h > picture->height) h = picture->height - y;
  int gx = (screen.width - w) / 2, gy = (screen.height - h) / 2;
  // The columns and rows of the picture that land on the screen.
  const int col0 = gx < 0 ? -gx : 0, col1 = gx + w > screen.width ? screen.width - gx : w;
  const int row0 = gy < 0 ? -gy : 0, row1 = gy + h > screen.height ? screen.height - gy : h;
  if (col1 <= col0) return;
  int pitch = 0, spitch = 0;
  uint8_t *dst = img_bits(bg_ghost_image, &pitch, nullptr, nullptr);
  const uint8_t *src = img_bits(picture, &spitch, nullptr, nullptr);
  const int bytes = 3 * (col1 - col0);
  for (int row = row0; row < row1; row++) {
    uint8_t *d = dst + (long)(gy + row) * pitch + 3 * (gx + col0);
    const uint8_t *s = src + (long)(y + row) * spitch + 3 * (x + col0);
    for (int i = 0; i < bytes; i++) d[i] = (uint8_t)(d[i] + (((s[i] - d[i]) * BG_GHOST_LEVEL) >> 8));
  }
}

void bg_free_ghost(void) {
  bg_ghost_pending = false;
  img_free(bg_ghost_image);
  bg_ghost_image = nullptr;
}
