// The studio's picture toolkit: pictures in one block, fill, blur, shadow, compositing and edge shading.
#include "studio/projects/picture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QFile>   // the program's resources (Qt resources)

#include "shared/blend.h"
#include "studio/projects/codec.h"

// ---- State --------------------------------------------------------------------------------------------------
static void *plain_allocate(long size) { return std::malloc((size_t)size); }
static void plain_release(void *block) { std::free(block); }
static void *plain_reallocate(void *block, long size) { return std::realloc(block, (size_t)size); }

// Every allocation and release in the toolkit goes through these pointers. A picture must be
// released by the routine paired with the one that allocated it, so the allocator is set before
// any picture exists.
static pic_allocate_fn pic_allocate = plain_allocate;
static pic_release_fn pic_release = plain_release;
static pic_reallocate_fn pic_reallocate = plain_reallocate;   // handed over, never called
// The resampler's working memory uses the same pair, and pic_set_allocator keeps it in step.
static resample_allocator pic_resample_allocator = {plain_allocate, plain_release};
// The blend table is shared by pic_shadow and pic_over. It is built once, on the first call to
// blend_table.
static uint8_t pic_blend[BLEND_TABLE_SIZE];
static int pic_blend_ready;

enum { PIC_BLUR_MAX_RADIUS = 4096 };   // sigma up to about 1200; larger requests blur at this radius

// Builds the table on first use. Later calls return the same built table.
static const uint8_t *blend_table(void) {
  if (!pic_blend_ready) {
    blend_table_build(pic_blend);
    pic_blend_ready = 1;
  }
  return pic_blend;
}

void pic_set_allocator(pic_allocate_fn allocate, pic_release_fn release, pic_reallocate_fn reallocate) {
  // A null routine falls back to the C library default.
  pic_allocate = allocate ? allocate : plain_allocate;
  pic_release = release ? release : plain_release;
  pic_reallocate = reallocate ? reallocate : plain_reallocate;
  (void)pic_reallocate;
  pic_resample_allocator.allocate = pic_allocate;
  pic_resample_allocator.release = pic_release;
  // The table is built here so that it already exists before the first drawing call.
  blend_table();
}

// This points at the static record, which also reflects later pic_set_allocator calls.
const resample_allocator *pic_allocator(void) { return &pic_resample_allocator; }

// ---- Pictures and views -------------------------------------------------------------------------------------
img_view *pic_new(int w, int h, int format) {
  if (w <= 0 || h <= 0) return nullptr;
  if (format != IMG_8BIT && format != IMG_24BIT && format != (IMG_8BIT | IMG_ALPHA) &&
      format != (IMG_24BIT | IMG_ALPHA))
    return nullptr;
  // Rows are rounded up to 4 bytes. A 10-pixel 24-bit row takes 30 bytes, rounded to 32. The alpha
  // row is 10, rounded to 12.
  const long stride = ((long)img_colour_bpp(format) * w + 3) & ~3L;
  const long astride = img_alpha_bpp(format) ? ((long)w + 3) & ~3L : 0;
  const long planes = (stride + astride) * h;
  // Dividing back detects a product that overflowed. The record plus both planes must also stay
  // within 2^31 - 1 bytes.
  if (planes / h != stride + astride || planes > 0x7FFFFFFFL - (long)sizeof(img_view)) return nullptr;
  // The record and both planes share one block, so a single pic_release frees all of them.
  img_view *p = (img_view *)pic_allocate((long)sizeof(img_view) + planes);
  if (!p) return nullptr;
  p->w = w;
  p->h = h;
  p->format = format;
  p->pixels = (uint8_t *)(p + 1);
  p->stride = (int32_t)stride;
  // The alpha plane starts right after the last colour row.
  p->alpha = astride ? p->pixels + stride * h : nullptr;
  p->astride = (int32_t)astride;
  return p;
}

void pic_free(img_view *picture) {
  if (picture) pic_release(picture);
}

// x and y are not checked and must lie inside the picture. The view shares the picture's memory,
// and it keeps the source's alpha pointer when the format has no alpha.
img_view pic_view(const img_view *picture, int x, int y) {
  img_view v = *picture;
  v.w = picture->w - x;
  v.h = picture->h - y;
  v.pixels = picture->pixels + (long)y * picture->stride + (long)x * img_colour_bpp(picture->format);
  if (img_alpha_bpp(picture->format) && picture->alpha)
    v.alpha = picture->alpha + (long)y * picture->astride + (long)x * img_alpha_bpp(picture->format);
  return v;
}

void pic_fill(const img_view *view, uint32_t colour) {
  const int a = (int)(colour >> 24);
  int blue = (int)(colour & 0xFF), green = (int)((colour >> 8) & 0xFF), red = (int)((colour >> 16) & 0xFF);
  const int with_alpha = img_alpha_bpp(view->format) && view->alpha;
  if (with_alpha) {
    // With an alpha plane the colours are premultiplied by a, rounded. For 0x80FF0000, red becomes
    // (int)(255 * 128 / 255.0 + 0.5) = 128.
    const double cover = a / 255.0;
    blue = (int)(blue * cover + 0.5);
    green = (int)(green * cover + 0.5);
    red = (int)(red * cover + 0.5);
  }
  const int b = img_colour_bpp(view->format);
  for (int y = 0; y < view->h; y++) {
    uint8_t *row = view->pixels + (long)y * view->stride;
    if (b == 1) {
      // A 1-byte format takes the colour's low (blue) byte as its grey value.
      std::memset(row, blue, (size_t)view->w);
    } else {
      for (int x = 0; x < view->w; x++, row += 3) {
        row[0] = (uint8_t)blue;
        row[1] = (uint8_t)green;
        row[2] = (uint8_t)red;
      }
    }
    if (with_alpha) std::memset(view->alpha + (long)y * view->astride, a, (size_t)view->w);
  }
}

int pic_resample(const img_view *target, const img_view *source) {
  // This overload fixes the Hermite filter and the toolkit's allocator.
  return pic_resample(target, source, RESAMPLE_HERMITE, &pic_resample_allocator);
}

// ---- Blur ---------------------------------------------------------------------------------------------------
static int blur_radius(double sigma, double *d) {
  *d = 2.0 * sigma * sigma;
  // r = ceil(sqrt(ln 255 * 2 sigma^2)), the distance at which a tap drops to 255 * 1/255 or below.
  // For sigma 10: sqrt(5.54 * 200) = 33.3, giving 34.
  double r = std::ceil(std::sqrt(std::log(255.0) * *d));
  // A zero, negative or NaN sigma gives radius 0.
  if (!(r > 0)) return 0;   // also NaN
  return r > (double)PIC_BLUR_MAX_RADIUS ? (int)PIC_BLUR_MAX_RADIUS : (int)r;
}

// One line of n values (read from line, written to out). taps[t] = k(t - r) for t = 0 .. 2r - 1; sums are
// their prefix sums (sums[t] = taps[0] + ... + taps[t - 1]). The line is walked as runs of equal values: a run
// inside the window adds value x (sum of its taps), so flat areas cost the same whatever the radius.
// A line with many short runs (a photo) is summed tap by tap over a copy padded with its end values.
static void blur_line_direct(const uint8_t *line, uint8_t *out, int n, const int32_t *taps, int r, int32_t total,
                             int32_t *padded) {
  // The line is copied with its end values repeated r times on each side, so padded needs room for
  // n + 2r values.
  for (int p = 0; p < n + 2 * r; p++) {
    const int at = p - r;
    padded[p] = line[at < 0 ? 0 : at > n - 1 ? n - 1 : at];
  }
  const int32_t half = total / 2;
  for (int i = 0; i < n; i++) {
    // The taps cover positions i - r through i + r - 1.
    const int32_t *window = padded + i;   // window[t] is position i - r + t
    int32_t sum = 0;
    // Even at the largest radius, 8192 taps * 255 * 255 is about 5.3e8, so the sum fits in int32.
    for (int t = 0; t < 2 * r; t++) sum += taps[t] * window[t];
    out[i] = (uint8_t)((sum + half) / total);
  }
}

static void blur_line(const uint8_t *line, uint8_t *out, int n, const int32_t *sums, int r, int32_t total,
                      int32_t *run_end, const int32_t *taps, int32_t *padded) {
  int runs = 0;
  // A backward scan sets run_end[p] to the last index of p's run. For 5, 5, 7 it gives 1, 1, 2,
  // with 2 runs.
  for (int p = n - 1; p >= 0; p--) {
    const int ends = p == n - 1 || line[p] != line[p + 1];
    run_end[p] = ends ? p : run_end[p + 1];
    runs += ends;
  }
  // Worked threshold: 100 values with 13 runs give 104 > 100, so the tap-by-tap path is used.
  if ((long)runs * 8 > n) {   // short runs on average: the walk would cost more than the taps
    blur_line_direct(line, out, n, taps, r, total, padded);
    return;
  }
  const int32_t half = total / 2;
  for (int i = 0; i < n; i++) {
    const int lo = i - r, hi = i + r - 1;
    const int first = lo < 0 ? 0 : lo;
    // Positions before 0 repeat line[0] and positions past the end repeat line[n-1]. So if this
    // run reaches hi or the line's end, every tap sees one value and the rounded average is that
    // value.
    if (run_end[first] >= hi || run_end[first] == n - 1) {   // one run covers the window
      out[i] = line[first];
      continue;
    }
    int32_t sum = 0;
    // Each run from p to q is added as value * (taps[p - i + r] + ... + taps[q - i + r]), taken
    // from two prefix sums. A run starting before 0 is measured from lo.
    for (int p = lo; p <= hi;) {
      int q, value;
      if (p > n - 1) {
        q = hi;
        value = line[n - 1];
      } else {
        const int at = p < 0 ? 0 : p;
        value = line[at];
        q = run_end[at] == n - 1 ? hi : run_end[at];   // the last run goes on past the end
        if (q > hi) q = hi;
      }
      sum += value * (sums[q - i + r + 1] - sums[p - i + r]);
      p = q + 1;
    }
    out[i] = (uint8_t)((sum + half) / total);
  }
}

int pic_blur(const img_view *picture, double sigma) {
  double d;
  const int r = blur_radius(sigma, &d);
  // The radius is computed before anything is checked, so a null picture still reports it. Radius
  // 0 returns before any allocation.
  if (r == 0 || !picture || picture->w <= 0 || picture->h <= 0) return r;
  const int b = img_colour_bpp(picture->format);
  const int longest = picture->w > picture->h ? picture->w : picture->h;
  // sums holds 2r + 1 prefix sums followed by 2r taps. run_end holds run ends for the longest
  // side, then the padded copy. line holds the input line, then out.
  int32_t *sums = (int32_t *)pic_allocate((long)(4 * r + 1) * (long)sizeof(int32_t));
  int32_t *run_end = (int32_t *)pic_allocate((long)(2 * longest + 2 * r) * (long)sizeof(int32_t));
  uint8_t *line = (uint8_t *)pic_allocate(2L * longest);
  // If any buffer is missing, the picture is left as it is, yet r is still returned.
  if (sums && run_end && line) {
    int32_t *taps = sums + 2 * r + 1, *padded = run_end + longest;
    sums[0] = 0;
    for (int t = 1; t <= 2 * r; t++) {
      const int i = t - 1 - r;
      // The centre tap is exactly 255. The others are 255 * exp(-i^2 / d), rounded. For sigma 10
      // at i = 10 this is 255 * 0.607, giving 155. Taps at distance r come to at most 1.
      taps[t - 1] = i == 0 ? 255 : (int32_t)(255.0 * std::exp(-(double)i * i / d) + 0.5);
      sums[t] = sums[t - 1] + taps[t - 1];
    }
    const int32_t total = sums[2 * r];
    uint8_t *out = line + longest;
    // Each channel is blurred down every column and then along every row. The strided values are
    // gathered into line and scattered back afterwards.
    for (int c = 0; c < b; c++) {
      for (int x = 0; x < picture->w; x++) {   // columns, from the top
        uint8_t *p = picture->pixels + (long)x * b + c;
        for (int y = 0; y < picture->h; y++) line[y] = p[(long)y * picture->stride];
        blur_line(line, out, picture->h, sums, r, total, run_end, taps, padded);
        for (int y = 0; y < picture->h; y++) p[(long)y * picture->stride] = out[y];
      }
      for (int y = 0; y < picture->h; y++) {   // rows, from the left
        uint8_t *p = picture->pixels + (long)y * picture->stride + c;
        for (int x = 0; x < picture->w; x++) line[x] = p[(long)x * b];
        blur_line(line, out, picture->w, sums, r, total, run_end, taps, padded);
        for (int x = 0; x < picture->w; x++) p[(long)x * b] = out[x];
      }
    }
  }
  if (sums) pic_release(sums);
  if (run_end) pic_release(run_end);
  if (line) pic_release(line);
  return r;
}

// ---- Compositing --------------------------------------------------------------------------------------------
void pic_shadow(const img_view *target, const img_view *mask) {
  // Only the area the mask and target have in common is darkened.
  const int w = mask->w < target->w ? mask->w : target->w, h = mask->h < target->h ? mask->h : target->h;
  const uint8_t *table = blend_table();
  for (int y = 0; y < h; y++)
    blend_shadow_row(table, target->pixels + (long)y * target->stride, mask->pixels + (long)y * mask->stride, w);
}

void pic_over(const img_view *target, const img_view *source) {
  // A source without an alpha plane leaves the target unchanged.
  if (!source->alpha) return;
  const int w = source->w < target->w ? source->w : target->w, h = source->h < target->h ? source->h : target->h;
  const uint8_t *table = blend_table();
  for (int y = 0; y < h; y++)
    blend_over_row(table, target->pixels + (long)y * target->stride, source->pixels + (long)y * source->stride,
                   source->alpha + (long)y * source->astride, w);
}

// Worked example: on a 40-wide target with a 16-wide tile, x takes the values 0, 16 and 32. At 32
// the view is 8 wide, so the tile view is cut to 8.
void pic_tile(const img_view *target, const img_view *tile, pic_tile_op op) {
  if (tile->w <= 0 || tile->h <= 0) return;
  for (int y = 0; y < target->h; y += tile->h)
    for (int x = 0; x < target->w; x += tile->w) {
      img_view there = pic_view(target, x, y);
      img_view piece = pic_view(tile, 0, 0);
      if (piece.w > there.w) piece.w = there.w;
      if (piece.h > there.h) piece.h = there.h;
      op(&there, &piece);
    }
}

int pic_tint(const img_view *target, uint32_t colour) {
  // A 16x16 premultiplied tile is repeated over the target, so only that small block is allocated
  // whatever the target's size.
  img_view *tile = pic_new(16, 16, IMG_24BIT | IMG_ALPHA);
  if (!tile) return 0;
  pic_fill(tile, colour);
  pic_tile(target, tile, pic_over);
  pic_free(tile);
  return 1;
}

// ---- Edge shading -------------------------------------------------------------------------------------------
static int shade_step(double factor) { return (int)(factor * 127.0); }

// With t > 0 the value moves towards 255: v 100, t 50 gives (7700 + 12750) / 127 = 161. With t <=
// 0 it is scaled down: t -25 gives 103 * 100 / 128 = 80. t 0 leaves v as it is.
static int shade_by(int v, int t) {
  if (t > 0) return ((127 - t) * v + 255 * t) / 127;
  return ((t + 128) * v) / 128;
}

// The factor becomes factor * 127, truncated: 0.4 gives 50 and -0.2 gives -25.
int pic_shade_value(int value, double factor) { return shade_by(value, shade_step(factor)); }

// Every colour byte of the pixel is shaded. The alpha plane is left as it is.
static void shade_pixel(const img_view *p, int x, int y, int t) {
  const int b = img_colour_bpp(p->format);
  uint8_t *px = p->pixels + (long)y * p->stride + (long)x * b;
  for (int c = 0; c < b; c++) px[c] = (uint8_t)shade_by(px[c], t);
}

void pic_shade_edges(const img_view *picture, int x, int y, int w, int h, double light, double dark) {
  // A negative origin shrinks the size by the part that lies outside, and the far edges are then
  // cut to the picture.
  if (x < 0) w += x, x = 0;
  if (y < 0) h += y, y = 0;
  if (x + w > picture->w) w = picture->w - x;
  if (y + h > picture->h) h = picture->h - y;
  if (w <= 0 || h <= 0) return;
  const int lt = shade_step(light), dt = shade_step(dark);
  // Corners are shaded twice. The top-left gets light twice, the bottom-right gets dark twice, and
  // the other two corners get one of each. A 1-wide rectangle gets both on every pixel.
  for (int row = y; row < y + h; row++) {
    shade_pixel(picture, x, row, lt);
    shade_pixel(picture, x + w - 1, row, dt);
  }
  for (int col = x; col < x + w; col++) {
    shade_pixel(picture, col, y, lt);
    shade_pixel(picture, col, y + h - 1, dt);
  }
}

// ---- Resources ----------------------------------------------------------------------------------------------
img_view *resource_bitmap(const char *module, int id, const char *type) {
  (void)type;   // every picture resource of the studio is raw data ("RT_RCDATA")
  // Raw JPEG resources are kept as ":/<module>/<id>.jpg" (studio/res); a bare number is taken too.
  const QString base = QStringLiteral(":/%1/%2").arg(QString::fromUtf8(module)).arg(id);
  // The ".jpg" name is tried first. The bare name is used only when no such resource exists.
  QFile file(base + QStringLiteral(".jpg"));
  if (!file.exists()) file.setFileName(base);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray bytes = file.readAll();
  // bytes stays alive until this decode call returns.
  return pic_load_jpeg_memory(bytes.constData(), (long)bytes.size());
}
