// The separable resampler: per-pixel contribution lists in 16.16 fixed point, rows first, then columns.
#include "shared/resample.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>   // the row pass sums two list entries of three channels per multiply-add
#define RESAMPLE_SSE2 1
#define RESAMPLE_PAIRS 1
#else
#define RESAMPLE_PAIRS 0
#endif

static const double RESAMPLE_PI = 3.14159265358979323846;

static void *plain_allocate(long size) { return std::malloc((size_t)size); }
static void plain_release(void *block) { std::free(block); }
static const resample_allocator plain_allocator = {plain_allocate, plain_release};

static double sinc(double x) {
  if (x == 0.0) return 1.0;
  x *= RESAMPLE_PI;
  return std::sin(x) / x;
}

double resample_filter_value(int filter, double t) {
  t = std::fabs(t);
  if (filter == RESAMPLE_LANCZOS3) return t < 3.0 ? sinc(t) * sinc(t / 3.0) : 0.0;
  return t < 1.0 ? (2.0 * t - 3.0) * t * t + 1.0 : 0.0;
}

double resample_filter_support(int filter) { return filter == RESAMPLE_LANCZOS3 ? 3.0 : 1.0; }

// Filter width (half the span of source positions a target pixel reads) and the stretch of the filter.
static void list_geometry(int target_size, int source_size, int filter, double *scale, double *width,
                          double *stretch) {
  *scale = (double)target_size / (double)source_size;
  double support = resample_filter_support(filter);
  if (*scale < 1.0) {
    *width = support / *scale;
    *stretch = 1.0 / *scale;
  } else {
    *width = support;
    *stretch = 1.0;
  }
}

int resample_list_room(int target_size, int source_size, int filter) {
  if (target_size <= 0 || source_size <= 0) return 0;
  double scale, width, stretch;
  list_geometry(target_size, source_size, filter, &scale, &width, &stretch);
  return (int)(2.0 * width + 1.0);
}

int resample_list(int i, int target_size, int source_size, int bpp, int filter, resample_contrib *out, int room) {
  if (target_size <= 0 || source_size <= 0) return 0;
  double scale, width, stretch;
  list_geometry(target_size, source_size, filter, &scale, &width, &stretch);
  // No half-pixel offset: target pixel 0 sits on source pixel 0.
  const double centre = (double)i / scale;
  const long first = (long)std::ceil(centre - width), last = (long)std::floor(centre + width);
  int count = 0;
  long sum = 0;
  for (long j = first; j <= last && count < room; j++) {
    double weight = resample_filter_value(filter, (centre - (double)j) / stretch) / stretch;
    long n = j;
    if (n < 0) n = -j;                                   // mirrored at the edges
    else if (n >= source_size) n = 2L * source_size - j - 1;
    if (n < 0 || n >= source_size) n = (long)centre;     // a mirror that still falls outside (tiny sources)
    out[count].offset = (int32_t)(n * bpp);
    out[count].weight = (int32_t)(weight * (double)RESAMPLE_ONE);
    sum += out[count].weight;
    count++;
  }
  if (count > 0) {
    // Truncation leaves the list a little off: the largest weight (the first of equals) takes the difference.
    int largest = 0;
    for (int k = 1; k < count; k++)
      if (out[k].weight > out[largest].weight) largest = k;
    out[largest].weight += (int32_t)(RESAMPLE_ONE - sum);
  }
  return count;
}

void fit_inside(int box_w, int box_h, int *w, int *h, int enlarge) {
  if (*w <= 0 || *h <= 0) return;
  if (!enlarge && box_w > *w && box_h > *h) return;
  double sx = (double)box_w / *w, sy = (double)box_h / *h;
  double scale = sx < sy ? sx : sy;
  *w = (int)(*w * scale);
  *h = (int)(*h * scale);
}

// ---- Passes -------------------------------------------------------------------------------------------------

// All the lists of one direction, with the zero weights dropped (they add nothing): list i is
// entries[start[i] .. start[i + 1]).
struct list_set {
  int32_t *start;
  resample_contrib *entries;
};

// The row pass's lists as pairs of entries for 16-bit multiply-adds. A weight w is split into
// high = w >> 8 (signed) and low = w & 255, both fitting 16 bits, so that p x w = 256 x (p x high) + p x low
// stays exact. An odd list ends with a pair whose second weight is 0. List i is pairs[start[i] .. start[i + 1]).
struct pair_entry {
  int32_t offset0, offset1;
  int32_t high;   // high halves: entry 0 in bits 0-15, entry 1 in bits 16-31
  int32_t low;    // low bytes, likewise
};
struct pair_set {
  int32_t *start;
  pair_entry *pairs;
};

static inline uint8_t settle(int32_t sum) {
  if (sum <= 0) return 0;   // also an empty list
  sum = (sum + 32768) >> 16;
  return (uint8_t)(sum > 255 ? 255 : sum);
}

static int build_lists(list_set *set, int target_size, int source_size, int bpp, int filter,
                       const resample_allocator *a) {
  int room = resample_list_room(target_size, source_size, filter);
  set->start = (int32_t *)a->allocate((long)(target_size + 1) * (long)sizeof(int32_t));
  set->entries = (resample_contrib *)a->allocate((long)target_size * room * (long)sizeof(resample_contrib));
  if (!set->start || !set->entries) return 0;
  int used = 0;
  for (int i = 0; i < target_size; i++) {
    set->start[i] = used;
    int count = resample_list(i, target_size, source_size, bpp, filter, set->entries + used, room);
    int kept = 0;
    for (int k = 0; k < count; k++)
      if (set->entries[used + k].weight != 0) set->entries[used + kept++] = set->entries[used + k];
    used += kept;
  }
  set->start[target_size] = used;
  return 1;
}

static void free_lists(list_set *set, const resample_allocator *a) {
  if (set->start) a->release(set->start);
  if (set->entries) a->release(set->entries);
}

static uint32_t pack_halves(int32_t first, int32_t second) {
  return ((uint32_t)first & 0xFFFFu) | ((uint32_t)second << 16);
}

static int build_pairs(pair_set *set, const list_set *lists, int target_size, const resample_allocator *a) {
  const long entries = lists->start[target_size];
  set->start = (int32_t *)a->allocate((long)(target_size + 1) * (long)sizeof(int32_t));
  set->pairs = (pair_entry *)a->allocate((entries + target_size) / 2 * (long)sizeof(pair_entry) + (long)sizeof(pair_entry));
  if (!set->start || !set->pairs) return 0;
  int used = 0;
  for (int i = 0; i < target_size; i++) {
    set->start[i] = used;
    for (int k = lists->start[i], end = lists->start[i + 1]; k < end; k += 2) {
      const resample_contrib &e0 = lists->entries[k];
      const resample_contrib e1 = k + 1 < end ? lists->entries[k + 1] : resample_contrib{e0.offset, 0};
      set->pairs[used].offset0 = e0.offset;
      set->pairs[used].offset1 = e1.offset;
      set->pairs[used].high = (int32_t)pack_halves(e0.weight >> 8, e1.weight >> 8);
      set->pairs[used].low = (int32_t)pack_halves(e0.weight & 255, e1.weight & 255);
      used++;
    }
  }
  set->start[target_size] = used;
  return 1;
}

static void free_pairs(pair_set *set, const resample_allocator *a) {
  if (set->start) a->release(set->start);
  if (set->pairs) a->release(set->pairs);
}

#if !RESAMPLE_SSE2
// One row along its lists: n target pixels of b bytes from the source row.
static void row_pass_3(uint8_t *out, const uint8_t *src, const list_set *xl, int n) {
  const resample_contrib *e = xl->entries;
  for (int i = 0; i < n; i++, out += 3) {
    int32_t s0 = 0, s1 = 0, s2 = 0;
    for (int k = xl->start[i], end = xl->start[i + 1]; k < end; k++) {
      const uint8_t *p = src + e[k].offset;
      const int32_t w = e[k].weight;
      s0 += p[0] * w;
      s1 += p[1] * w;
      s2 += p[2] * w;
    }
    out[0] = settle(s0);
    out[1] = settle(s1);
    out[2] = settle(s2);
  }
}
#endif

#if RESAMPLE_SSE2
// Each source pixel is read as four bytes: the caller makes sure the byte after the row's last pixel exists.
static void row_pass_3_pairs(uint8_t *out, const uint8_t *src, const pair_set *xp, int n) {
  const __m128i zero = _mm_setzero_si128();
  const pair_entry *pairs = xp->pairs;
  for (int i = 0; i < n; i++, out += 3) {
    __m128i high = zero, low = zero;
    for (int k = xp->start[i], end = xp->start[i + 1]; k < end; k++) {
      const pair_entry &p = pairs[k];
      uint32_t a, b;
      std::memcpy(&a, src + p.offset0, 4);
      std::memcpy(&b, src + p.offset1, 4);
      // Channels of the two pixels side by side as 16-bit values: b0 b1 g0 g1 r0 r1 x0 x1.
      __m128i v = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128((int)a), _mm_cvtsi32_si128((int)b)), zero);
      high = _mm_add_epi32(high, _mm_madd_epi16(v, _mm_set1_epi32(p.high)));
      low = _mm_add_epi32(low, _mm_madd_epi16(v, _mm_set1_epi32(p.low)));
    }
    alignas(16) int32_t sum[4];
    _mm_store_si128((__m128i *)sum, _mm_add_epi32(_mm_slli_epi32(high, 8), low));
    out[0] = settle(sum[0]);
    out[1] = settle(sum[1]);
    out[2] = settle(sum[2]);
  }
}
#endif

static void row_pass_1(uint8_t *out, const uint8_t *src, const list_set *xl, int n) {
  const resample_contrib *e = xl->entries;
  for (int i = 0; i < n; i++) {
    int32_t s = 0;
    for (int k = xl->start[i], end = xl->start[i + 1]; k < end; k++) s += src[e[k].offset] * e[k].weight;
    out[i] = settle(s);
  }
}

int pic_resample(const img_view *target, const img_view *source, int filter, const resample_allocator *allocator) {
  const resample_allocator *a = allocator ? allocator : &plain_allocator;
  // A grey source into a 24-bit target is resampled as one channel and written as grey colour.
  const int b = img_colour_bpp(source->format), tb = img_colour_bpp(target->format);
  if ((b != 1 && b != 3) || (tb != b && !(b == 1 && tb == 3))) return 0;
  if (target->w <= 0 || target->h <= 0 || source->w <= 0 || source->h <= 0) return 0;
  const int tw = target->w, th = target->h, sw = source->w, sh = source->h;
  const long row_bytes = (long)tw * b;

  // The intermediate picture M (target width x source height) and a row of column sums.
  list_set xl = {nullptr, nullptr}, yl = {nullptr, nullptr};
  pair_set xp = {nullptr, nullptr};
  uint8_t *m = (uint8_t *)a->allocate(row_bytes * sh);
  int32_t *sums = (int32_t *)a->allocate(row_bytes * (long)sizeof(int32_t));
  // The source row with the highest address, copied with room for the fourth byte of its last pixel.
  uint8_t *last_row = RESAMPLE_PAIRS && b == 3 ? (uint8_t *)a->allocate((long)sw * 3 + 4) : nullptr;
  int ok = m && sums && (last_row || !RESAMPLE_PAIRS || b != 3) && build_lists(&xl, tw, sw, b, filter, a) &&
           build_lists(&yl, th, sh, 1, filter, a);
#if RESAMPLE_SSE2
  if (ok && b == 3) ok = build_pairs(&xp, &xl, tw, a);
#endif
  if (ok) {
    const int highest = source->stride < 0 ? 0 : sh - 1;
    for (int y = 0; y < sh; y++) {
      const uint8_t *src = source->pixels + (long)y * source->stride;
      if (b == 1) {
        row_pass_1(m + y * row_bytes, src, &xl, tw);
        continue;
      }
#if RESAMPLE_SSE2
      if (y == highest) {
        std::memcpy(last_row, src, (size_t)sw * 3);
        std::memset(last_row + (long)sw * 3, 0, 4);
        src = last_row;
      }
      row_pass_3_pairs(m + y * row_bytes, src, &xp, tw);
#else
      (void)highest;
      row_pass_3(m + y * row_bytes, src, &xl, tw);
#endif
    }
    // Columns: each target row is the weighted sum of whole rows of M, which gives every column's sum
    // at once and reads M in memory order.
    for (int j = 0; j < th; j++) {
      std::memset(sums, 0, (size_t)row_bytes * sizeof(int32_t));
      for (int k = yl.start[j], end = yl.start[j + 1]; k < end; k++) {
        const uint8_t *row = m + (long)yl.entries[k].offset * row_bytes;
        const int32_t w = yl.entries[k].weight;
        for (long x = 0; x < row_bytes; x++) sums[x] += row[x] * w;
      }
      uint8_t *out = target->pixels + (long)j * target->stride;
      if (tb == b) {
        for (long x = 0; x < row_bytes; x++) out[x] = settle(sums[x]);
      } else {
        for (long x = 0; x < row_bytes; x++, out += 3) out[0] = out[1] = out[2] = settle(sums[x]);
      }
    }
  }
  free_lists(&xl, a);
  free_lists(&yl, a);
  free_pairs(&xp, a);
  if (last_row) a->release(last_row);
  if (sums) a->release(sums);
  if (m) a->release(m);
  return ok;
}
