// Pixel operations on views and the clipped screen drawing built on them; the hot loops of the game.
#include "game/resources/draw.h"

#include <cassert>   // programmer errors: a blur scratch too small for its request
#include <cmath>
#include <cstdint>
#include <cstring>

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/blend.h"
#include "game/resources/clip.h"
#include "shared/blend.h"

enum { BLUR_BLOCK = 16 };  // columns gathered at a time by the blur

static double draw_blur_sigma = 2.0;
static img_scaler_fn draw_scaler = nullptr;

// ---- View operations ------------------------------------------------------------------------------------

void img_view_copy(const img_view *dst, const img_view *src) {
  int w = src->w < dst->w ? src->w : dst->w;
  int h = src->h < dst->h ? src->h : dst->h;
  if (w <= 0 || h <= 0) return;
  if (src->format == dst->format && !dst->alpha) {
    size_t bytes = (size_t)w * img_colour_bpp(src->format);
    const uint8_t *s = src->pixels;
    uint8_t *d = dst->pixels;
    for (int y = 0; y < h; y++, s += src->stride, d += dst->stride) std::memcpy(d, s, bytes);
    return;
  }
  if (src->format == (IMG_24BIT | IMG_ALPHA) && src->alpha && img_colour_bpp(dst->format) == 3) {
    const uint8_t *table = blend_table();
    const uint8_t *s = src->pixels, *a = src->alpha;
    uint8_t *d = dst->pixels;
    for (int y = 0; y < h; y++, s += src->stride, a += src->astride, d += dst->stride)
      blend_over_row(table, d, s, a, w);
  }
}

void img_view_shadow(const img_view *dst, const img_view *levels) {
  if (img_colour_bpp(dst->format) != 3 || dst->w < levels->w || dst->h < levels->h) return;
  const uint8_t *table = blend_table();
  const uint8_t *l = levels->pixels;
  uint8_t *d = dst->pixels;
  for (int y = 0; y < levels->h; y++, l += levels->stride, d += dst->stride)
    blend_shadow_row(table, d, l, levels->w);
}

void img_view_tint(const img_view *dst, int32_t colour, const img_view *levels) {
  if (colour == 0) {
    img_view_shadow(dst, levels);
    return;
  }
  if (img_colour_bpp(dst->format) != 3 || dst->w < levels->w || dst->h < levels->h) return;
  const int kb = colour & 0xFF, kg = (colour >> 8) & 0xFF, kr = (colour >> 16) & 0xFF;
  const uint8_t *l = levels->pixels;
  uint8_t *d = dst->pixels;
  for (int y = 0; y < levels->h; y++, l += levels->stride, d += dst->stride) {
    uint8_t *p = d;
    for (int x = 0; x < levels->w; x++, p += 3) {
      int level = l[x];
      if (!level) continue;
      // Arithmetic shift of the signed product: rounds toward minus infinity, as the fonts were tuned for.
      p[0] = (uint8_t)(p[0] + (((kb - p[0]) * level) >> 8));
      p[1] = (uint8_t)(p[1] + (((kg - p[1]) * level) >> 8));
      p[2] = (uint8_t)(p[2] + (((kr - p[2]) * level) >> 8));
    }
  }
}

void img_view_mix(const img_view *dst, const img_view *second, const img_view *mask) {
  if (img_colour_bpp(dst->format) != 3 || img_colour_bpp(second->format) != 3) return;
  if (dst->w < mask->w || dst->h < mask->h || second->w < mask->w || second->h < mask->h) return;
  const uint8_t *m = mask->pixels, *e = second->pixels;
  uint8_t *d = dst->pixels;
  for (int y = 0; y < mask->h; y++, m += mask->stride, e += second->stride, d += dst->stride) {
    uint8_t *p = d;
    const uint8_t *q = e;
    for (int x = 0; x < mask->w; x++, p += 3, q += 3) {
      int level = m[x];
      if (!level) continue;
      p[0] = (uint8_t)(p[0] + (((q[0] - p[0]) * level) >> 8));
      p[1] = (uint8_t)(p[1] + (((q[1] - p[1]) * level) >> 8));
      p[2] = (uint8_t)(p[2] + (((q[2] - p[2]) * level) >> 8));
    }
  }
}

// Channel * a / 255, rounded to nearest.
static inline unsigned premultiply(unsigned channel, unsigned a) { return (2 * channel * a + 255) / 510; }

void img_view_fill(const img_view *view, uint32_t colour) {
  if (view->w <= 0 || view->h <= 0) return;
  unsigned a = colour >> 24, r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  if (view->alpha) {
    r = premultiply(r, a);
    g = premultiply(g, a);
    b = premultiply(b, a);
  }
  int bpp = img_colour_bpp(view->format);
  uint8_t *row = view->pixels;
  for (int y = 0; y < view->h; y++, row += view->stride) {
    if (bpp == 1) {
      std::memset(row, (int)b, (size_t)view->w);
    } else if (bpp == 3) {
      uint8_t *p = row;
      for (int x = 0; x < view->w; x++, p += 3) {
        p[0] = (uint8_t)b;
        p[1] = (uint8_t)g;
        p[2] = (uint8_t)r;
      }
    }
  }
  if (view->alpha) {
    uint8_t *arow = view->alpha;
    for (int y = 0; y < view->h; y++, arow += view->astride) std::memset(arow, (int)a, (size_t)view->w);
  }
}

// ---- Blur -----------------------------------------------------------------------------------------------

void img_blur_set_sigma(double sigma) { draw_blur_sigma = sigma; }

int img_blur_radius(double sigma) {
  double c = 2.0 * sigma * sigma;
  int r = (int)std::ceil(std::sqrt(-std::log(1.0 / 255.0) * c));
  return 2 * r + 1 < 3 ? 0 : r;
}

int img_blur_kernel(double sigma, int *out, int room) {
  int r = img_blur_radius(sigma);
  if (!r || room < 2 * r + 1) return 0;
  double c = 2.0 * sigma * sigma;
  out[r] = 255;
  for (int i = 1; i <= r; i++) out[r - i] = out[r + i] = (int)(std::exp(-(double)i * i / c) * 255.0);
  return r;
}

// Scratch of one blur: prefix sums over the first 2R weights, and one line's run encoding.
struct blur_work {
  int r;
  int span;            // 2R: the window covers offsets -R .. R - 1
  int *weight;         // the 2R window weights
  int *prefix;         // 2R + 1 prefix sums; prefix[span] is the divisor
  int *starts;         // first position of each run of equal values, then the line's length
  uint8_t *values;     // the value of each run
  uint8_t *padded;     // the line with R copies of its ends on either side (busy lines)
  uint32_t *acc;       // weighted sums of a busy line
  // Division by the divisor as a multiply and shift: (sum * magic) >> shift equals sum / divisor for every
  // sum below 2^32, far above the largest one (255 times the divisor).
  uint64_t magic;
  int shift;
};

// Weighted sums of a busy line: acc[k] = sum of weight[j] * pad[k + j], pad[k + j] being the value at offset
// j - R from output k. A weight and a value are both below 256, so each product fits 16 bits, which keeps the
// inner loop in narrow vector multiplies; machines with wider vectors get their own copy.
__attribute__((target_clones("avx2", "default"))) static void blur_dense(const uint8_t *pad, const int *weight,
                                                                         int span, uint32_t *acc, int n) {
  std::memset(acc, 0, sizeof(uint32_t) * (size_t)n);
  for (int j = 0; j < span; j++) {
    const uint16_t wj = (uint16_t)weight[j];
    if (!wj) continue;
    const uint8_t *src = pad + j;
    for (int k = 0; k < n; k++) acc[k] += (uint16_t)(wj * src[k]);
  }
}

// Filters one line of n values in place. The line is cut into runs of equal values; a window that lies inside
// one run gives that value, so flat stretches are filled at once and cost the same at any radius, and other
// windows add up whole runs through the prefix sums. Busy lines use a plain convolution of the padded line
// instead. Both give the same integer sums. The first run reaches back and the last run forward without end,
// which is the repeated first and last value.
static void blur_line(blur_work *work, uint8_t *line, int n) {
  const int r = work->r, span = work->span;
  const int *prefix = work->prefix;
  const uint64_t magic = work->magic;
  const int shift = work->shift;
  int *starts = work->starts;
  uint8_t *values = work->values;
  int runs = 0;
  starts[0] = 0;
  values[0] = line[0];
  for (int p = 1; p < n; p++) {
    if (line[p] != line[p - 1]) {
      starts[++runs] = p;
      values[runs] = line[p];
    }
  }
  runs++;
  starts[runs] = n;
  if (runs == 1) return;  // a flat line stays as it is

  if ((long)runs * 4 > n) {
    uint8_t *pad = work->padded;
    std::memset(pad, line[0], (size_t)r);
    std::memcpy(pad + r, line, (size_t)n);
    std::memset(pad + r + n, line[n - 1], (size_t)r);
    uint32_t *acc = work->acc;
    blur_dense(pad, work->weight, span, acc, n);
    for (int k = 0; k < n; k++) line[k] = (uint8_t)((acc[k] * magic) >> shift);
    return;
  }

  const int last = runs - 1;
  int run = 0;  // the run holding the window's first position
  for (int k = 0; k < n; k++) {
    const int lo = k - r, hi = k + r;  // window lo .. hi - 1
    while (run < last && starts[run + 1] <= lo) run++;
    const int run_end = run == last ? INT32_MAX : starts[run + 1];
    if (hi <= run_end) {
      // This window and the next ones up to the run's end see only this run's value.
      int stop = run == last ? n : run_end - r + 1;
      if (stop > n) stop = n;
      std::memset(line + k, values[run], (size_t)(stop - k));
      k = stop - 1;
      continue;
    }
    uint32_t sum = 0;
    int p = lo;
    for (int j = run; p < hi; j++) {
      int e = j == last || starts[j + 1] > hi ? hi : starts[j + 1];
      sum += values[j] * (uint32_t)(prefix[e - lo] - prefix[p - lo]);
      p = e;
    }
    line[k] = (uint8_t)((sum * magic) >> shift);
  }
}

// Scratch of blurs: kernel and prefix sums for the largest radius, and line buffers for the longest line.
struct img_blur_scratch {
  int longest;
  int room;            // 2R + 1 of the largest radius
  int *kernel;         // room weights
  int *prefix;         // room prefix sums
  int *starts;         // longest + 1 run starts
  uint8_t *values;     // longest run values, then the padded line (longest + 2R)
  uint32_t *acc;       // longest sums
  uint8_t *block;      // BLUR_BLOCK columns of longest bytes
};

img_blur_scratch *img_blur_scratch_new(int longest, double largest_sigma) {
  if (longest < 1) longest = 1;
  img_blur_scratch *scratch = (img_blur_scratch *)blend_scratch_alloc((long)sizeof(img_blur_scratch));
  const int r = img_blur_radius(largest_sigma);
  scratch->longest = longest;
  scratch->room = 2 * r + 1;
  scratch->kernel = (int *)blend_scratch_alloc((long)sizeof(int) * scratch->room);
  scratch->prefix = (int *)blend_scratch_alloc((long)sizeof(int) * scratch->room);
  scratch->starts = (int *)blend_scratch_alloc((long)sizeof(int) * (longest + 1));
  scratch->values = (uint8_t *)blend_scratch_alloc((long)longest * 2 + 2L * r + 2);
  scratch->acc = (uint32_t *)blend_scratch_alloc((long)sizeof(uint32_t) * longest);
  // Columns are filtered in blocks gathered row by row, so the picture is read along its rows.
  scratch->block = (uint8_t *)blend_scratch_alloc((long)BLUR_BLOCK * longest);
  return scratch;
}

void img_blur_scratch_free(img_blur_scratch *scratch) {
  if (!scratch) return;
  blend_scratch_free(scratch->block);
  blend_scratch_free(scratch->acc);
  blend_scratch_free(scratch->values);
  blend_scratch_free(scratch->starts);
  blend_scratch_free(scratch->prefix);
  blend_scratch_free(scratch->kernel);
  blend_scratch_free(scratch);
}

static void blur_view(const img_view *view, int w, int h, double sigma, img_blur_scratch *scratch) {
  int kernel_room = 2 * img_blur_radius(sigma) + 1;
  if (kernel_room < 3 || w <= 0 || h <= 0) return;
  int bpp = img_colour_bpp(view->format);
  if (bpp <= 0) return;
  assert(kernel_room <= scratch->room && (w > h ? w : h) <= scratch->longest &&
         "img_view_blur_with: make the scratch for the largest sigma and the longest line");
  blur_work work;
  int *kernel = scratch->kernel;
  work.r = img_blur_kernel(sigma, kernel, kernel_room);
  work.span = 2 * work.r;
  work.weight = kernel;
  work.prefix = scratch->prefix;
  work.prefix[0] = 0;
  for (int j = 0; j < work.span; j++) work.prefix[j + 1] = work.prefix[j] + kernel[j];
  const uint64_t divisor = (uint64_t)work.prefix[work.span];
  int bits = 0;
  while ((1ull << bits) < divisor) bits++;
  work.shift = 32 + bits;
  work.magic = ((1ull << work.shift) + divisor - 1) / divisor;
  work.starts = scratch->starts;
  work.values = scratch->values;
  work.padded = work.values + scratch->longest;
  work.acc = scratch->acc;
  uint8_t *block = scratch->block;

  for (int channel = 0; channel < bpp; channel++) {
    for (int x0 = 0; x0 < w; x0 += BLUR_BLOCK) {
      const int count = w - x0 < BLUR_BLOCK ? w - x0 : BLUR_BLOCK;
      uint8_t *p = view->pixels + (long)x0 * bpp + channel;
      for (int y = 0; y < h; y++, p += view->stride)
        for (int b = 0; b < count; b++) block[b * h + y] = p[b * bpp];
      for (int b = 0; b < count; b++) blur_line(&work, block + b * h, h);
      p = view->pixels + (long)x0 * bpp + channel;
      for (int y = 0; y < h; y++, p += view->stride)
        for (int b = 0; b < count; b++) p[b * bpp] = block[b * h + y];
    }
    for (int y = 0; y < h; y++) {
      uint8_t *row = view->pixels + (long)y * view->stride;
      if (bpp == 1) {
        blur_line(&work, row, w);
        continue;
      }
      for (int x = 0; x < w; x++) block[x] = row[x * bpp + channel];
      blur_line(&work, block, w);
      for (int x = 0; x < w; x++) row[x * bpp + channel] = block[x];
    }
  }
}

void img_view_blur_with(const img_view *dst, const img_view *src, double sigma, img_blur_scratch *scratch) {
  img_view_copy(dst, src);
  int w = src->w < dst->w ? src->w : dst->w;
  int h = src->h < dst->h ? src->h : dst->h;
  blur_view(dst, w, h, sigma, scratch);
}

void img_view_blur(const img_view *dst, const img_view *src) {
  int w = src->w < dst->w ? src->w : dst->w;
  int h = src->h < dst->h ? src->h : dst->h;
  if (2 * img_blur_radius(draw_blur_sigma) + 1 < 3 || w <= 0 || h <= 0 || img_colour_bpp(dst->format) <= 0) {
    img_view_copy(dst, src);
    return;
  }
  img_blur_scratch *scratch = img_blur_scratch_new(w > h ? w : h, draw_blur_sigma);
  img_view_blur_with(dst, src, draw_blur_sigma, scratch);
  img_blur_scratch_free(scratch);
}

// ---- Screen drawing -------------------------------------------------------------------------------------

enum draw_op { DRAW_COPY, DRAW_TINT, DRAW_SHADOW };

// One screen-drawing call: filled on the stack, then each dirty piece of the destination is drawn.
struct draw_request {
  const img *image;
  int x, y;          // destination on the screen
  int sx, sy;        // source position in the image
  int w, h;
  draw_op op;
  int32_t colour;    // tint colour
};

static void draw_piece(void *context, int px, int py, int pw, int ph) {
  const draw_request *rq = (const draw_request *)context;
  int x0 = px > rq->x ? px : rq->x, y0 = py > rq->y ? py : rq->y;
  int x1 = px + pw < rq->x + rq->w ? px + pw : rq->x + rq->w;
  int y1 = py + ph < rq->y + rq->h ? py + ph : rq->y + rq->h;
  if (x1 <= x0 || y1 <= y0) return;
  img_view src, dst;
  img_view_of(rq->image, rq->sx + x0 - rq->x, rq->sy + y0 - rq->y, &src);
  src.w = x1 - x0;
  src.h = y1 - y0;
  img_screen_view(x0, y0, &dst);
  switch (rq->op) {
    case DRAW_COPY: img_view_copy(&dst, &src); break;
    case DRAW_TINT: img_view_tint(&dst, rq->colour, &src); break;
    case DRAW_SHADOW: img_view_shadow(&dst, &src); break;
  }
}

// Keeps the source rectangle inside the image (moving the destination with it) and walks the dirty pieces.
static void draw_clipped(draw_request *rq) {
  if (!screen.buf) return;
  if (rq->w == IMG_WHOLE) rq->w = rq->image->width - rq->sx;
  if (rq->h == IMG_WHOLE) rq->h = rq->image->height - rq->sy;
  if (rq->sx < 0) {
    rq->w += rq->sx;
    rq->x -= rq->sx;
    rq->sx = 0;
  }
  if (rq->sy < 0) {
    rq->h += rq->sy;
    rq->y -= rq->sy;
    rq->sy = 0;
  }
  if (rq->sx + rq->w > rq->image->width) rq->w = rq->image->width - rq->sx;
  if (rq->sy + rq->h > rq->image->height) rq->h = rq->image->height - rq->sy;
  if (rq->w <= 0 || rq->h <= 0) return;
  clip_walk(rq->x, rq->y, rq->w, rq->h, draw_piece, rq);
}

void img_draw(const img *image, int x, int y, int sx, int sy, int w, int h) {
  if (img_colour_bpp(image->format) != screen.bytespp) io_fatal("img_draw: jine rozliseni nez screen");
  draw_request rq = {image, x, y, sx, sy, w, h, DRAW_COPY, 0};
  draw_clipped(&rq);
}

void img_draw_tinted(const img *image, int x, int y, int32_t colour, int sx, int sy, int w, int h) {
  if (img_colour_bpp(image->format) != 1) io_fatal("img_draw_tinted: tint image is not 8-bit");
  draw_request rq = {image, x, y, sx, sy, w, h, DRAW_TINT, colour};
  draw_clipped(&rq);
}

void img_draw_shadow(const img *image, int x, int y, int sx, int sy, int w, int h) {
  if (image->format != IMG_8BIT) io_fatal("img_draw_shadow: stin by mel byt IMG_8BIT");
  draw_request rq = {image, x, y, sx, sy, w, h, DRAW_SHADOW, 0};
  draw_clipped(&rq);
}


// ---- Image-to-image conveniences ------------------------------------------------------------------------

void img_copy(img *dst, const img *src, int x, int y) { img_copy_part(dst, src, x, y, 0, 0, src->width, src->height); }

void img_copy_part(img *dst, const img *src, int x, int y, int sx, int sy, int w, int h) {
  if (x < 0 || y < 0 || x >= dst->width || y >= dst->height) return;
  if (sx < 0 || sy < 0 || sx >= src->width || sy >= src->height) return;
  img_view d, s;
  img_view_of(dst, x, y, &d);
  img_view_of(src, sx, sy, &s);
  if (w < s.w) s.w = w;
  if (h < s.h) s.h = h;
  img_view_copy(&d, &s);
}

void img_fill(img *image, uint32_t colour) { img_fill_rect(image, 0, 0, image->width, image->height, colour); }

void img_fill_rect(img *image, int x, int y, int w, int h, uint32_t colour) {
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  if (x >= image->width || y >= image->height) return;
  img_view v;
  img_view_of(image, x, y, &v);
  if (w < v.w) v.w = w;
  if (h < v.h) v.h = h;
  img_view_fill(&v, colour);
}

void img_copy_blur(img *dst, const img *src) {
  img_view d, s;
  img_view_of(dst, 0, 0, &d);
  img_view_of(src, 0, 0, &s);
  img_view_blur(&d, &s);
}

void img_set_scaler(img_scaler_fn scaler) { draw_scaler = scaler; }

void img_copy_scaled(img *dst, const img *src, int mode) {
  if (draw_scaler) draw_scaler(dst, src, mode);
}
