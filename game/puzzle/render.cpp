// Piece rendering: lookup tables, piece geometry by quarter, lit and tinted quads, shadows, repaint marking.
#include "game/puzzle/render.h"

#include <cmath>

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/puzzle/play.h"
#include "game/resources/blend.h"
#include "game/resources/clip.h"
#include "game/ui/window.h"

static uint8_t fade_table[RENDER_FADE_SIZE];
static uint8_t colour_table[RENDER_COLOUR_SIZE];
static uint16_t light_table[RENDER_LIGHT_SIZE];
static int tables_built;
static const img *picture;
static int room_window = -1;
static Piece *first_lifted;   // remembered by the resting pass for the lifted pass

enum {
  NORMAL_CODES = 1024,        // 6 bits of azimuth, 4 of elevation
  LIGHT_HALF = NORMAL_CODES * 32,
  DRAW_PIECE = 0,
  DRAW_SELECTED = 1,
  DRAW_SHADOW = 2,
};

static const double light_ambient = 0.2, light_diffuse = 0.0655, light_specular = 0.4585;
static const double pi = 3.14159265358979323846;

// nearest(p / q) for p >= 0, q > 0: halves upwards.
static int nearest_ratio(int p, int q) { return (2 * p + q) / (2 * q); }

// ---- Tables ---------------------------------------------------------------------------------------------------

double render_light_intensity(int code) {
  double n[3] = {0.0, 0.0, 1.0};
  if (code != 0) {
    double e = (15 - (code & 15)) * 6 * pi / 180.0;
    double z = (((code >> 4) & 63) * 360 / 64) * pi / 180.0;
    n[0] = std::cos(e) * std::cos(z);
    n[1] = std::cos(e) * std::sin(z);
    n[2] = std::sin(e);
    double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double &c : n) c /= length;
  }
  const double k = 1.0 / std::sqrt(3.0);
  const double light[3] = {-k, k, k};   // up and to the left, y pointing up the screen
  double d = n[0] * light[0] + n[1] * light[1] + n[2] * light[2];
  double intensity = light_ambient + (d > 0 ? light_diffuse * d : 0.0);
  double s = 2 * d * n[2] - light[2];   // view (0, 0, 1) . reflection 2 d N - L
  if (s > 0) intensity += light_specular * s;
  return intensity;
}

void render_build_tables(void) {
  for (int d = 0; d < 256; d++)
    for (int m = 0; m < 256; m++) fade_table[d * 256 + m] = (uint8_t)nearest_ratio((31 - (m & 31)) * d, 31);
  for (int level = 0; level < 32; level++) {
    int a = nearest_ratio(level * 255, 31);
    for (int c = 0; c < 256; c++) {
      int v = a <= 128 ? a * c / 128 : ((255 - a) * c + (a - 128) * 255) / 127;
      for (int a5 = 0; a5 < 32; a5++) colour_table[level * 8192 + a5 * 256 + c] = (uint8_t)nearest_ratio(a5 * v, 31);
    }
  }
  for (int code = 0; code < NORMAL_CODES; code++) {
    int level = (int)std::floor(render_light_intensity(code) * 255 + 0.5) >> 3;
    if (level > 31) level = 31;
    for (int a5 = 0; a5 < 32; a5++) {
      uint16_t entry = (uint16_t)((level * 32 + a5) * 64);
      light_table[code * 32 + a5] = entry;
      light_table[LIGHT_HALF + code * 32 + a5] = entry;
    }
  }
  tables_built = 1;
}

const uint8_t *render_fade_table(void) { return fade_table; }
const uint8_t *render_colour_table(void) { return colour_table; }
const uint16_t *render_light_table(void) { return light_table; }

int render_light_base(int angle) {
  int a = ((angle % 360) + 360) % 360;
  return (a * 64 / 360) * 16 * 32;
}

void render_set_picture(const img *image) { picture = image; }
void render_set_window(int window) { room_window = window; }

// ---- Geometry -------------------------------------------------------------------------------------------------

void render_rotate(double x, double y, int angle, double *out_x, double *out_y) {
  int a = ((angle % 360) + 360) % 360;
  double c, s;
  switch (a) {
    case 0: c = 1, s = 0; break;
    case 90: c = 0, s = 1; break;
    case 180: c = -1, s = 0; break;
    case 270: c = 0, s = -1; break;
    default:
      c = std::cos(a * pi / 180.0);
      s = std::sin(a * pi / 180.0);
  }
  *out_x = x * c + y * s;
  *out_y = y * c - x * s;
}

// Corners of a w x h mask offset by (ox, oy), turned about (0, 0) and placed at (bx, by), rounded half away
// from zero.
static void place_quad(PiecePoint quad[4], int w, int h, int ox, int oy, int angle, int bx, int by) {
  const int corner[4][2] = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}};
  for (int i = 0; i < 4; i++) {
    double x, y;
    render_rotate(corner[i][0] + ox, corner[i][1] + oy, angle, &x, &y);
    quad[i].x = std::round(x + bx);
    quad[i].y = std::round(y + by);
  }
}

// Bounding box by quarter: which corner is leftmost, topmost, rightmost and bottommost.
static void quad_box(const PiecePoint quad[4], int angle, int32_t box[4]) {
  int q = (((angle % 360) + 360) % 360) / 90;
  box[0] = (int32_t)quad[q].x;
  box[1] = (int32_t)quad[(q + 1) & 3].y;
  box[2] = (int32_t)quad[(q + 2) & 3].x;
  box[3] = (int32_t)quad[(q + 3) & 3].y;
}

// Clamps the box to the screen; a box entirely outside gets right = -1.
static void clip_box(const int32_t box[4], int32_t *left, int32_t *top, int32_t *right, int32_t *bottom) {
  if (box[2] < 0 || box[3] < 0 || box[0] >= screen.width || box[1] >= screen.height) {
    *left = *top = *bottom = 0;
    *right = -1;
    return;
  }
  *left = box[0] < 0 ? 0 : box[0];
  *top = box[1] < 0 ? 0 : box[1];
  *right = box[2] > screen.width - 1 ? screen.width - 1 : box[2];
  *bottom = box[3] > screen.height - 1 ? screen.height - 1 : box[3];
}

void render_piece_box(const Piece *piece, int32_t box[4]) {
  const PieceShape *shape = play_shape(piece->shape);
  PiecePoint quad[4];
  place_quad(quad, shape->mask->width, shape->mask->height, 0, 0, piece->angle, piece->x, piece->y);
  quad_box(quad, piece->angle, box);
}

void render_geometry(Piece *piece) {
  const PieceShape *shape = play_shape(piece->shape);
  int32_t box[4];
  place_quad(piece->quad, shape->mask->width, shape->mask->height, 0, 0, piece->angle, piece->x, piece->y);
  quad_box(piece->quad, piece->angle, box);
  clip_box(box, &piece->left, &piece->top, &piece->right, &piece->bottom);
  if (piece->lift > 0 && shape->shadow) {
    place_quad(piece->shadow_quad, shape->shadow->width, shape->shadow->height, shape->sdx, shape->sdy,
               piece->angle, piece->x + piece->lift, piece->y + piece->lift);
    quad_box(piece->shadow_quad, piece->angle, box);
    clip_box(box, &piece->shadow_left, &piece->shadow_top, &piece->shadow_right, &piece->shadow_bottom);
  } else {
    piece->shadow_left = piece->shadow_top = piece->shadow_bottom = 0;
    piece->shadow_right = -1;
  }
}

void render_set_texture_quads(Piece *piece) {
  const PieceShape *shape = play_shape(piece->shape);
  int w = shape->mask->width, h = shape->mask->height;
  const PiecePoint corners[4] = {{0, 0}, {(double)w - 1, 0}, {(double)w - 1, (double)h - 1}, {0, (double)h - 1}};
  for (int i = 0; i < 4; i++) piece->texture_quad[i] = corners[i];
  if (shape->shadow) {
    int sw = shape->shadow->width, sh = shape->shadow->height;
    const PiecePoint shadow[4] = {{0, 0}, {(double)sw - 1, 0}, {(double)sw - 1, (double)sh - 1}, {0, (double)sh - 1}};
    for (int i = 0; i < 4; i++) piece->shadow_texture_quad[i] = shadow[i];
  } else {
    for (PiecePoint &p : piece->shadow_texture_quad) p = PiecePoint{0, 0};
  }
}

static void mark(int x, int y, int w, int h) {
  if (room_window >= 0)
    window_invalidate_rect(room_window, x, y, w, h);
  else
    clip_mark(x, y, w, h);
}

void render_invalidate(const Piece *piece) {
  int have_piece = piece->right >= 0, have_shadow = piece->shadow_right >= 0;
  if (!have_piece && !have_shadow) return;
  int left, top, right, bottom;
  if (have_piece) {
    left = piece->left, top = piece->top, right = piece->right, bottom = piece->bottom;
  } else {
    left = piece->shadow_left, top = piece->shadow_top, right = piece->shadow_right, bottom = piece->shadow_bottom;
  }
  if (have_piece && have_shadow) {
    if (piece->shadow_left < left) left = piece->shadow_left;
    if (piece->shadow_top < top) top = piece->shadow_top;
    if (piece->shadow_right > right) right = piece->shadow_right;
    if (piece->shadow_bottom > bottom) bottom = piece->shadow_bottom;
  }
  mark(left, top, right - left + 1, bottom - top + 1);
}

void render_update(void) {
  Piece *pieces = play_pieces();
  for (int i = 0; i < play_piece_count(); i++) {
    Piece *p = &pieces[i];
    int invalidated = 0;
    if (p->dirty) {
      render_invalidate(p);
      invalidated = 1;
    }
    if (p->x != p->last_x || p->y != p->last_y || p->lift != p->last_lift || p->angle != p->last_angle) {
      if (!invalidated) render_invalidate(p);
      render_geometry(p);
      render_invalidate(p);
      p->last_x = p->x;
      p->last_y = p->y;
      p->last_lift = p->lift;
      p->last_angle = p->angle;
    }
    p->dirty = 0;
  }
}

// ---- Drawing quads --------------------------------------------------------------------------------------------

// One quad to draw: the screen corners paired with the mask corners, the mask, and for pieces the picture
// area behind the mask and the light base. Texels outside [u0, u1) x [v0, v1) are not drawn: the mask's
// own size, narrowed where the picture would end first.
struct quad_job {
  const PiecePoint *quad;
  double tu[4], tv[4];
  int32_t box[4];             // left, top, right, bottom (clipped to the screen)
  const uint8_t *mask;
  int mask_pitch;
  int u0, v0, u1, v1;
  const uint8_t *source;      // picture pixel behind mask texel (0, 0); may point outside, only used inside
  int source_pitch;
  int light_base;
  int mode;
  int quarter;                // 0..3 at a multiple of 90 degrees (whole-texel steps), else -1
};

// One shadow texel: darken the screen pixel by the shadow level s (0 leaves it alone).
static inline __attribute__((always_inline)) void shadow_pixel(uint8_t *dst, int s, const uint8_t *shadow_table) {
  if (!s) return;
  const uint8_t *row = shadow_table + s * 256;
  dst[0] = row[dst[0]];
  dst[1] = row[dst[1]];
  dst[2] = row[dst[2]];
}

// One piece texel with mask word m (not 0): an opaque unlit copy, or the lit picture faded over the screen.
template <int MODE>
static inline __attribute__((always_inline)) void piece_pixel(uint8_t *dst, const uint8_t *src, int m,
                                                              const uint16_t *light) {
  if (m & 0x8000) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = MODE == DRAW_SELECTED ? 255 : src[2];
    return;
  }
  const uint8_t *fade = fade_table + (m & 255);
  const uint8_t *lit = colour_table + light[m & 0x7FFF] * 4;
  dst[0] = (uint8_t)(fade[dst[0] * 256] + lit[src[0]]);
  dst[1] = (uint8_t)(fade[dst[1] * 256] + lit[src[1]]);
  dst[2] = (uint8_t)(fade[dst[2] * 256] + lit[MODE == DRAW_SELECTED ? 255 : src[2]]);
}

template <int MODE>
static void draw_span(const quad_job *job, uint8_t *dst, int n, int64_t u, int64_t v, int64_t du, int64_t dv) {
  const uint8_t *shadow_table = blend_table();
  const uint16_t *light = light_table + job->light_base;
  for (; n > 0; n--, dst += 3, u += du, v += dv) {
    int tu = (int)(u >> 16), tv = (int)(v >> 16);
    if (tu < job->u0 || tu >= job->u1 || tv < job->v0 || tv >= job->v1) continue;
    if (MODE == DRAW_SHADOW) {
      shadow_pixel(dst, job->mask[(long)tv * job->mask_pitch + tu], shadow_table);
      continue;
    }
    int m = ((const uint16_t *)(job->mask + (long)tv * job->mask_pitch))[tu];
    if (m) piece_pixel<MODE>(dst, job->source + (long)tv * job->source_pitch + tu * 3, m, light);
  }
}

// The same per-pixel work at a multiple of 90 degrees: every pixel steps a whole texel, so the mask and the
// picture are walked with pointers; the caller has already trimmed the span to valid texels.
template <int MODE>
static void axis_span(const quad_job *job, uint8_t *dst, int n, const uint8_t *mask, long mask_step,
                      const uint8_t *src, long src_step) {
  if (MODE == DRAW_SHADOW) {
    const uint8_t *shadow_table = blend_table();
    for (; n > 0; n--, dst += 3, mask += mask_step) shadow_pixel(dst, *mask, shadow_table);
    return;
  }
  const uint16_t *light = light_table + job->light_base;
  for (; n > 0; n--, dst += 3, mask += mask_step, src += src_step) {
    int m = *(const uint16_t *)mask;
    if (m) piece_pixel<MODE>(dst, src, m, light);
  }
}

// Screen step right = this texel step, by quarter: (du, dv).
static const int quarter_step[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

// The span from screen x = start (n pixels) whose first texel is (tu, tv), kept to valid texels.
static void axis_row(const quad_job *job, uint8_t *dst, int n, int tu, int tv) {
  const int du = quarter_step[job->quarter][0], dv = quarter_step[job->quarter][1];
  // Along the row one coordinate moves and the other stays; the staying one must be valid, the moving one
  // limits the pixels [first, last).
  int moving = du ? tu : tv, step = du ? du : dv, fixed = du ? tv : tu;
  int lo = du ? job->u0 : job->v0, hi = du ? job->u1 : job->v1;
  int fixed_lo = du ? job->v0 : job->u0, fixed_hi = du ? job->v1 : job->u1;
  if (fixed < fixed_lo || fixed >= fixed_hi) return;
  int first, last;
  if (step > 0) {
    first = lo - moving;
    last = hi - moving;
  } else {
    first = moving - hi + 1;
    last = moving - lo + 1;
  }
  if (first < 0) first = 0;
  if (last > n) last = n;
  if (first >= last) return;
  tu += first * du;
  tv += first * dv;
  dst += first * 3;
  n = last - first;
  int texel_bytes = job->mode == DRAW_SHADOW ? 1 : 2;
  const uint8_t *mask = job->mask + (long)tv * job->mask_pitch + (long)tu * texel_bytes;
  long mask_step = du * texel_bytes + (long)dv * job->mask_pitch;
  if (job->mode == DRAW_SHADOW) {
    axis_span<DRAW_SHADOW>(job, dst, n, mask, mask_step, nullptr, 0);
    return;
  }
  const uint8_t *src = job->source + (long)tv * job->source_pitch + (long)tu * 3;
  long src_step = du * 3 + (long)dv * job->source_pitch;
  if (job->mode == DRAW_SELECTED)
    axis_span<DRAW_SELECTED>(job, dst, n, mask, mask_step, src, src_step);
  else
    axis_span<DRAW_PIECE>(job, dst, n, mask, mask_step, src, src_step);
}

static int64_t to_fixed(double value) { return (int64_t)std::llround(value * 65536.0); }
static int round_away(double value) { return (int)std::round(value); }

// Scan-converts the rows of the quad inside the clip rectangle (x0, y0)-(x1, y1), inclusive.
static void draw_quad_rows(const quad_job *job, int x0, int y0, int x1, int y1) {
  const PiecePoint *q = job->quad;
  for (int y = y0; y <= y1; y++) {
    // Where the row meets the quad's edges: the leftmost and rightmost crossings with their mask coordinates.
    double left = 0, right = 0, lu = 0, lv = 0, ru = 0, rv = 0;
    int found = 0;
    for (int i = 0; i < 4; i++) {
      int j = (i + 1) & 3;
      double ya = q[i].y, yb = q[j].y;
      double xs[2], us[2], vs[2];
      int n = 0;
      if (ya == yb) {
        if (y != ya) continue;
        xs[0] = q[i].x, us[0] = job->tu[i], vs[0] = job->tv[i];
        xs[1] = q[j].x, us[1] = job->tu[j], vs[1] = job->tv[j];
        n = 2;
      } else {
        if (y < (ya < yb ? ya : yb) || y > (ya < yb ? yb : ya)) continue;
        double t = (y - ya) / (yb - ya);
        xs[0] = q[i].x + t * (q[j].x - q[i].x);
        us[0] = job->tu[i] + t * (job->tu[j] - job->tu[i]);
        vs[0] = job->tv[i] + t * (job->tv[j] - job->tv[i]);
        n = 1;
      }
      for (int k = 0; k < n; k++) {
        if (!found || xs[k] < left) left = xs[k], lu = us[k], lv = vs[k];
        if (!found || xs[k] > right) right = xs[k], ru = us[k], rv = vs[k];
        found = 1;
      }
    }
    if (!found) continue;
    int xl = round_away(left), xr = round_away(right);
    if (xr < x0 || xl > x1) continue;
    int64_t u = to_fixed(lu) + 0x8000, v = to_fixed(lv) + 0x8000, du = 0, dv = 0;
    if (xr > xl) {
      du = to_fixed((ru - lu) / (xr - xl));
      dv = to_fixed((rv - lv) / (xr - xl));
    }
    int start = xl < x0 ? x0 : xl, end = xr > x1 ? x1 : xr;
    u += (int64_t)(start - xl) * du;
    v += (int64_t)(start - xl) * dv;
    uint8_t *dst = screen.buf + (long)y * screen.pitch + (long)start * 3;
    int n = end - start + 1;
    if (job->quarter >= 0) {
      axis_row(job, dst, n, (int)(u >> 16), (int)(v >> 16));
      continue;
    }
    if (job->mode == DRAW_SHADOW)
      draw_span<DRAW_SHADOW>(job, dst, n, u, v, du, dv);
    else if (job->mode == DRAW_SELECTED)
      draw_span<DRAW_SELECTED>(job, dst, n, u, v, du, dv);
    else
      draw_span<DRAW_PIECE>(job, dst, n, u, v, du, dv);
  }
}

// One run of dirty cells: the quad's rows inside it.
static void draw_quad_piece(void *context, int x, int y, int w, int h) {
  const quad_job *job = (const quad_job *)context;
  int x0 = x > job->box[0] ? x : job->box[0];
  int y0 = y > job->box[1] ? y : job->box[1];
  int x1 = x + w - 1 < job->box[2] ? x + w - 1 : job->box[2];
  int y1 = y + h - 1 < job->box[3] ? y + h - 1 : job->box[3];
  if (x0 > x1 || y0 > y1) return;
  draw_quad_rows(job, x0, y0, x1, y1);
}

static int drawable(void) { return screen.buf && screen.bytespp == 3 && tables_built; }

static void set_texture(quad_job *job, int w, int h) {
  const double u[4] = {0, (double)w - 1, (double)w - 1, 0}, v[4] = {0, 0, (double)h - 1, (double)h - 1};
  for (int i = 0; i < 4; i++) job->tu[i] = u[i], job->tv[i] = v[i];
}

static void draw_piece(const Piece *piece) {
  if (piece->right < 0 || !picture || img_colour_bpp(picture->format) != 3) return;
  const PieceShape *shape = play_shape(piece->shape);
  quad_job job;
  job.quad = piece->quad;
  int w = shape->mask->width, h = shape->mask->height;
  set_texture(&job, w, h);
  job.box[0] = piece->left, job.box[1] = piece->top, job.box[2] = piece->right, job.box[3] = piece->bottom;
  job.mask = img_bits(shape->mask, &job.mask_pitch, nullptr, nullptr);
  int pitch, pw, ph;
  const uint8_t *bits = img_bits(picture, &pitch, &pw, &ph);
  // Mask texels whose picture pixel lies outside the picture are left out.
  job.u0 = piece->home_x < 0 ? -piece->home_x : 0;
  job.v0 = piece->home_y < 0 ? -piece->home_y : 0;
  job.u1 = pw - piece->home_x < w ? pw - piece->home_x : w;
  job.v1 = ph - piece->home_y < h ? ph - piece->home_y : h;
  if (job.u0 >= job.u1 || job.v0 >= job.v1) return;
  job.source = bits + (long)piece->home_y * pitch + (long)piece->home_x * 3;
  job.source_pitch = pitch;
  job.light_base = render_light_base(piece->angle);
  job.mode = piece->selected ? DRAW_SELECTED : DRAW_PIECE;
  job.quarter = piece->angle % 90 ? -1 : piece->angle / 90 % 4;
  clip_walk(job.box[0], job.box[1], job.box[2] - job.box[0] + 1, job.box[3] - job.box[1] + 1, draw_quad_piece, &job);
}

static void draw_shadow(const Piece *piece) {
  const PieceShape *shape = play_shape(piece->shape);
  if (piece->shadow_right < 0 || !shape->shadow) return;
  quad_job job;
  job.quad = piece->shadow_quad;
  int w = shape->shadow->width, h = shape->shadow->height;
  set_texture(&job, w, h);
  job.box[0] = piece->shadow_left, job.box[1] = piece->shadow_top;
  job.box[2] = piece->shadow_right, job.box[3] = piece->shadow_bottom;
  job.mask = img_bits(shape->shadow, &job.mask_pitch, nullptr, nullptr);
  job.u0 = job.v0 = 0;
  job.u1 = w, job.v1 = h;
  job.source = nullptr;
  job.source_pitch = 0;
  job.light_base = 0;
  job.mode = DRAW_SHADOW;
  job.quarter = piece->angle % 90 ? -1 : piece->angle / 90 % 4;
  clip_walk(job.box[0], job.box[1], job.box[2] - job.box[0] + 1, job.box[3] - job.box[1] + 1, draw_quad_piece, &job);
}

void render_draw_resting(void) {
  first_lifted = nullptr;
  if (!drawable()) return;
  for (Piece *p = play_bottom(); p; p = p->above) {
    if (p->lift == 0)
      draw_piece(p);
    else if (!first_lifted)
      first_lifted = p;
  }
}

void render_draw_lifted(void) {
  if (!drawable()) return;
  Piece *from = first_lifted ? first_lifted : play_bottom();
  if (play_has_shadows())
    for (Piece *p = from; p; p = p->above)
      if (p->lift > 0) draw_shadow(p);
  for (Piece *p = from; p; p = p->above)
    if (p->lift > 0) draw_piece(p);
}
