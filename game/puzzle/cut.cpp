// Puzzle cutting: the lattice, shared piece outlines, anti-aliased masks with bevel normals and shadows, piece records.
#include "game/puzzle/cut.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

#include "game/kernel/shell.h"
#include "game/kernel/support.h"
#include "game/resources/draw.h"
#include "shared/cutrules.h"

enum {
  NORMAL_GRADIENTS = 511,        // gx and gy of an 8-bit blur lie in -255..255
  NORMAL_UNKNOWN = -1,
  BISECT_MAX_STEPS = 64,         // doubles stop halving long before this
  CUT_THREADS_MAX = 4,           // threads building shapes, the main thread included
};

// ---- Module state ------------------------------------------------------------------------------
static Piece piece_table[PIECE_TABLE_MAX];        // "cut: piece table full (%i)"
static PieceShape shape_table[PIECE_TABLE_MAX];   // at most one shape per piece
static int shape_count;
static int thread_choice;                         // cut_set_threads; 0 automatic

// Run starts waiting in the flood fill, packed y * width + x.
struct fill_stack {
  int32_t *items;
  long top, room;
};

// Scratch of one thread that builds shapes; alive only while cutting. Every thread has its own, so the
// shapes come out the same whichever thread builds them.
struct cut_scratch {
  img *trace;                    // 4 x cell square: the outline's coverage, inside 255
  img *blur;                     // same size: shadow and bevel blurs
  int16_t *normal_memo;          // normal code per (gx, gy) at this cut's bevel height
  img_blur_scratch *blur_work;
  fill_stack stack;              // kept from shape to shape
  curve_point edge[CURVE_WORK_POINTS];
  bool worker;                   // off the main thread: a failed allocation gives the shape back undone
};

// ---- Derived constants --------------------------------------------------------------------------
static int scale_base(int cell_size) { return cell_size < 150 ? cell_size : 150; }

int cut_lift(int cell_size) {
  const int lift = (int)std::floor(scale_base(cell_size) / 21.0 + 0.5);
  return lift < 1 ? 1 : lift;
}

double cut_shadow_sigma(int cell_size) { return scale_base(cell_size) * 0.05; }

double cut_bevel_sigma(int cell_size) {
  const double sigma = scale_base(cell_size) / 90.0;
  return sigma < 0.5 ? 0.5 : sigma;
}

double cut_bevel_height(int cell_size) {
  const double s = scale_base(cell_size);
  return s < 100 ? s / 30.0 : s * s / 2250.0;
}

// ---- Tracing -------------------------------------------------------------------------------------
// Points of a curve: coordinates within 0.0001 of a whole number are snapped to it, so that straight
// edges between integer corners lie exactly on pixel borders.
static double snap(double v) {
  const double r = std::floor(v + 0.5);
  return std::fabs(v - r) < 0.0001 ? r : v;
}

static curve_point bezier(const curve_point *b, double t) {
  const double u = 1.0 - t;
  const double w0 = u * u * u, w1 = 3.0 * u * u * t, w2 = 3.0 * u * t * t, w3 = t * t * t;
  curve_point p;
  p.x = snap(w0 * b[0].x + w1 * b[1].x + w2 * b[2].x + w3 * b[3].x);
  p.y = snap(w0 * b[0].y + w1 * b[1].y + w2 * b[2].y + w3 * b[3].y);
  return p;
}

static void set_pixel(img *mask, int x, int y, uint8_t value) {
  if (x < 0 || y < 0 || x >= mask->width || y >= mask->height)
    return;
  int pitch;
  uint8_t *bits = img_bits(mask, &pitch, nullptr, nullptr);
  bits[(long)y * pitch + x] = value;
}

// Borders of the unit pixel in clockwise order on the screen, and a point's place along them (0..4).
enum { BORDER_TOP, BORDER_RIGHT, BORDER_BOTTOM, BORDER_LEFT };

static double clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

static int nearest_border(double x, double y) {
  int border = BORDER_TOP;
  double best = y;
  const double distance[3] = {1.0 - x, 1.0 - y, x};
  for (int i = 0; i < 3; i++) {
    if (distance[i] < best) {   // ties keep the earlier border
      best = distance[i];
      border = i + 1;
    }
  }
  return border;
}

static double perimeter_place(int border, double x, double y) {
  switch (border) {
  case BORDER_TOP: return clamp01(x);
  case BORDER_RIGHT: return 1.0 + clamp01(y);
  case BORDER_BOTTOM: return 3.0 - clamp01(x);
  default: return 4.0 - clamp01(y);
  }
}

static curve_point perimeter_point(double place) {
  curve_point p;
  const int side = (int)place & 3;
  const double f = place - std::floor(place);
  switch (side) {
  case BORDER_TOP: p.x = f, p.y = 0.0; break;
  case BORDER_RIGHT: p.x = 1.0, p.y = f; break;
  case BORDER_BOTTOM: p.x = 1.0 - f, p.y = 1.0; break;
  default: p.x = 0.0, p.y = 1.0 - f; break;
  }
  return p;
}

// Area of the unit square right of the directed chord A -> B (y down), with A and B moved onto their
// nearest borders: the chord, then the square's border clockwise from B back to A.
static double chord_coverage(double ax, double ay, double bx, double by) {
  const int border_a = nearest_border(ax, ay), border_b = nearest_border(bx, by);
  if (border_a == border_b)
    return 0.0;
  const double place_a = perimeter_place(border_a, ax, ay);
  const double place_b = perimeter_place(border_b, bx, by);
  curve_point polygon[7];
  int n = 0;
  polygon[n++] = perimeter_point(place_a);
  polygon[n++] = perimeter_point(place_b);
  const double end = place_a > place_b ? place_a : place_a + 4.0;
  for (double corner = std::floor(place_b) + 1.0; corner < end; corner += 1.0)
    polygon[n++] = perimeter_point(corner);
  double twice = 0.0;
  for (int i = 0; i < n; i++) {
    const curve_point &p = polygon[i], &q = polygon[(i + 1) % n];
    twice += p.x * q.y - q.x * p.y;
  }
  return clamp01(std::fabs(twice) * 0.5);
}

void cut_chord(img *mask, int px, int py, double ax, double ay, double bx, double by) {
  // Chords along a border belong to the pixel on the inside of a clockwise outline.
  if (ax == 0.0 && bx == 0.0) {
    set_pixel(mask, by > ay ? px - 1 : px, py, 254);
    return;
  }
  if (ax == 1.0 && bx == 1.0) {
    set_pixel(mask, by > ay ? px : px + 1, py, 254);
    return;
  }
  if (ay == 0.0 && by == 0.0) {
    set_pixel(mask, px, bx > ax ? py : py - 1, 254);
    return;
  }
  if (ay == 1.0 && by == 1.0) {
    set_pixel(mask, px, bx > ax ? py + 1 : py, 254);
    return;
  }
  // 255 would read as "inside" to the flood fill.
  int value = (int)(chord_coverage(ax, ay, bx, by) * 255.0);
  if (value > 254)
    value = 254;
  set_pixel(mask, px, py, (uint8_t)value);
}

static void chord_in_pixel(img *mask, int px, int py, curve_point a, curve_point b) {
  cut_chord(mask, px, py, a.x - px, a.y - py, b.x - px, b.y - py);
}

static bool same_pixel(curve_point p, int px, int py) {
  return (int)std::floor(p.x) == px && (int)std::floor(p.y) == py;
}

// Walks each segment in steps of half a pixel of its chord; where the curve leaves the current pixel,
// bisection finds the exit to within 0.001 and the pixel gets the coverage of the chord from where the
// outline entered it to where it left.
void cut_trace_curve(img *mask, const curve_point *points, int count) {
  if (count < 1)
    return;
  curve_point entry = {snap(points[0].x), snap(points[0].y)};
  int px = (int)std::floor(entry.x), py = (int)std::floor(entry.y);
  curve_point last_exit = entry;
  bool exited = false;

  for (int first = 0; first + 3 < count; first += 3) {
    const curve_point *b = points + first;
    const double chord = std::hypot(b[3].x - b[0].x, b[3].y - b[0].y);
    // A closed segment has no chord to measure its steps by; half-pixel steps of a unit chord are safe.
    const double dt = 1.0 / (2.0 * (chord > 1.0 ? chord : 1.0));
    double t = 0.0;
    while (t < 1.0) {
      double t_in = t, t_out = t;
      curve_point inside = bezier(b, t), outside = inside;
      bool left = false;
      while (t_in < 1.0) {
        t_out = t_in + dt < 1.0 ? t_in + dt : 1.0;
        outside = bezier(b, t_out);
        if (!same_pixel(outside, px, py)) {
          left = true;
          break;
        }
        t_in = t_out;
        inside = outside;
      }
      if (!left)
        break;
      for (int step = 0; step < BISECT_MAX_STEPS; step++) {
        if (std::fabs(inside.x - outside.x) < 0.001 && std::fabs(inside.y - outside.y) < 0.001)
          break;
        const double mid = 0.5 * (t_in + t_out);
        const curve_point m = bezier(b, mid);
        if (same_pixel(m, px, py)) {
          t_in = mid;
          inside = m;
        } else {
          t_out = mid;
          outside = m;
        }
      }
      if (std::fabs(inside.x - entry.x) > 0.002 || std::fabs(inside.y - entry.y) > 0.002)
        chord_in_pixel(mask, px, py, entry, inside);
      last_exit = inside;
      exited = true;
      entry = outside;
      px = (int)std::floor(outside.x);
      py = (int)std::floor(outside.y);
      t = t_out;
    }
  }

  // The curve ended inside the current pixel: close its chord at the end point.
  const curve_point end = {snap(points[count - 1].x), snap(points[count - 1].y)};
  if (!exited || std::fabs(last_exit.x - end.x) > 0.1 || std::fabs(last_exit.y - end.y) > 0.1)
    chord_in_pixel(mask, px, py, entry, end);
}

// ---- Flood fill and clearing ---------------------------------------------------------------------
struct box {
  int x0, y0, x1, y1;   // inclusive
};

static bool fill_push(fill_stack *stack, bool worker, int32_t packed) {
  if (stack->top == stack->room) {
    const long room = stack->room ? stack->room * 2 : 4096;
    const long bytes = room * (long)sizeof(int32_t);
    void *items = worker ? io_mem_try_realloc(stack->items, bytes) : io_mem_realloc(stack->items, bytes);
    if (!items)
      return false;
    stack->items = (int32_t *)items;
    stack->room = room;
  }
  stack->items[stack->top++] = packed;
  return true;
}

// Scan-line fill inside `area`: every 255 pixel 4-connected to the area's top-left pixel becomes 0.
// False when a worker's stack could not grow.
static bool flood_outside(img *mask, box area, fill_stack *stack, bool worker) {
  int pitch, w;
  uint8_t *bits = img_bits(mask, &pitch, &w, nullptr);
  if (area.x1 < area.x0 || area.y1 < area.y0 || bits[(long)area.y0 * pitch + area.x0] != 255)
    return true;
  stack->top = 0;
  if (!fill_push(stack, worker, area.y0 * w + area.x0))
    return false;
  while (stack->top > 0) {
    const int32_t packed = stack->items[--stack->top];
    const int y = packed / w, x = packed % w;
    uint8_t *row = bits + (long)y * pitch;
    if (row[x] != 255)
      continue;
    int left = x, right = x;
    while (left > area.x0 && row[left - 1] == 255) left--;
    while (right < area.x1 && row[right + 1] == 255) right++;
    std::memset(row + left, 0, (size_t)(right - left + 1));
    for (int ny = y - 1; ny <= y + 1; ny += 2) {
      if (ny < area.y0 || ny > area.y1)
        continue;
      const uint8_t *next = bits + (long)ny * pitch;
      for (int i = left; i <= right; i++) {
        if (next[i] != 255)
          continue;
        if (!fill_push(stack, worker, ny * w + i))
          return false;
        while (i <= right && next[i] == 255) i++;
      }
    }
  }
  return true;
}

static void clear_rows(img *mask, int from, int to) {
  int pitch, w, h;
  uint8_t *bits = img_bits(mask, &pitch, &w, &h);
  if (from < 0) from = 0;
  if (to > h - 1) to = h - 1;
  for (int y = from; y <= to; y++) std::memset(bits + (long)y * pitch, 0, (size_t)w);
}

static void clear_columns(img *mask, int from, int to) {
  int pitch, w, h;
  uint8_t *bits = img_bits(mask, &pitch, &w, &h);
  if (from < 0) from = 0;
  if (to > w - 1) to = w - 1;
  if (from > to)
    return;
  for (int y = 0; y < h; y++) std::memset(bits + (long)y * pitch + from, 0, (size_t)(to - from + 1));
}

static void place_edge(const CutOutline *outline, int edge, int margin, curve_point *points, int *count) {
  const int32_t *from = outline->corner[edge], *to = outline->corner[(edge + 1) & 3];
  curve_copy(outline->type[edge], points, count);
  curve_place(points, *count, from[0] + margin, from[1] + margin, to[0] + margin, to[1] + margin);
}

// The outline lies inside the box of its control points. Grown by two pixels (border chords mark the
// pixel beside them), the box has a ring of untouched outside pixels, so the fill and the searches that
// follow need not look beyond it: everything there is outside. Gives that box, clamped to the mask; false
// when a worker ran short of memory.
static bool trace_outline(cut_scratch *scratch, img *trace, int margin, const CutOutline *outline, box *hull_out) {
  int pitch, w, h;
  uint8_t *bits = img_bits(trace, &pitch, &w, &h);
  curve_point *points = scratch->edge;
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (int i = 0; i < 4; i++) {
    int count;
    place_edge(outline, i, margin, points, &count);
    for (int k = 0; k < count; k++) {
      x0 = std::fmin(x0, points[k].x), x1 = std::fmax(x1, points[k].x);
      y0 = std::fmin(y0, points[k].y), y1 = std::fmax(y1, points[k].y);
    }
  }
  box hull = {0, 0, w - 1, h - 1};
  if (x0 <= x1 && y0 <= y1) {
    if (x0 - 2 > 0) hull.x0 = (int)std::floor(x0) - 2;
    if (y0 - 2 > 0) hull.y0 = (int)std::floor(y0) - 2;
    if (x1 + 3 < w - 1) hull.x1 = (int)std::floor(x1) + 3;
    if (y1 + 3 < h - 1) hull.y1 = (int)std::floor(y1) + 3;
  }

  std::memset(bits, 0, (size_t)pitch * h);
  for (int y = hull.y0; y <= hull.y1; y++)
    std::memset(bits + (long)y * pitch + hull.x0, 255, (size_t)(hull.x1 - hull.x0 + 1));
  for (int i = 0; i < 4; i++) {
    int count;
    place_edge(outline, i, margin, points, &count);
    cut_trace_curve(trace, points, count);
  }
  if (!flood_outside(trace, hull, &scratch->stack, scratch->worker))
    return false;

  // Straight edges: the trace leaves the pixels beyond them to the flood fill only where it can reach.
  const int32_t(*c)[2] = outline->corner;
  if ((outline->type[0] & CURVE_NUMBER_MASK) == 0 && c[0][1] == c[1][1])
    clear_rows(trace, 0, c[0][1] + margin - 1);
  if ((outline->type[1] & CURVE_NUMBER_MASK) == 0 && c[1][0] == c[2][0])
    clear_columns(trace, c[1][0] + margin, w - 1);
  if ((outline->type[2] & CURVE_NUMBER_MASK) == 0 && c[2][1] == c[3][1])
    clear_rows(trace, c[2][1] + margin, h - 1);
  if ((outline->type[3] & CURVE_NUMBER_MASK) == 0 && c[3][0] == c[0][0])
    clear_columns(trace, 0, c[0][0] + margin - 1);
  *hull_out = hull;
  return true;
}

void cut_trace_outline(img *trace, int margin, const CutOutline *outline) {
  cut_scratch scratch = {};
  box hull;
  trace_outline(&scratch, trace, margin, outline, &hull);
  io_mem_free(scratch.stack.items);
}

// ---- Boxes ----------------------------------------------------------------------------------------

// Bounding box of the non-zero bytes inside `area`; false when there are none.
static bool nonzero_box(const img *mask, box area, box *found) {
  int pitch;
  const uint8_t *bits = img_bits(mask, &pitch, nullptr, nullptr);
  box b = {area.x1 + 1, -1, area.x0 - 1, -1};
  for (int y = area.y0; y <= area.y1; y++) {
    const uint8_t *row = bits + (long)y * pitch;
    int first = area.x0;
    while (first <= area.x1 && !row[first]) first++;
    if (first > area.x1)
      continue;
    int last = area.x1;
    while (!row[last]) last--;
    if (b.y0 < 0) b.y0 = y;
    b.y1 = y;
    if (first < b.x0) b.x0 = first;
    if (last > b.x1) b.x1 = last;
  }
  if (b.y0 < 0)
    return false;
  *found = b;
  return true;
}

static void view_of_box(const img *image, box b, img_view *view) {
  img_view_of(image, b.x0, b.y0, view);
  view->w = b.x1 - b.x0 + 1;
  view->h = b.y1 - b.y0 + 1;
}

static img *copy_box(const img *from, box b, int format, bool worker) {
  const int w = b.x1 - b.x0 + 1, h = b.y1 - b.y0 + 1;
  img *to = worker ? img_try_new(w, h, format) : img_new(w, h, format);
  if (!to)
    return nullptr;
  img_view src, dst;
  view_of_box(from, b, &src);
  img_view_of(to, 0, 0, &dst);
  img_view_copy(&dst, &src);
  return to;
}

// ---- Normals ------------------------------------------------------------------------------------
int cut_normal_code(double height, int gx, int gy) {
  const double nx = height * gx / 254.0, ny = height * gy / 254.0, nz = 1.0;
  const double degrees = 180.0 / M_PI;
  double azimuth = std::atan2(ny, nx) * degrees;
  if (azimuth < 0.0) azimuth += 360.0;
  if (azimuth < 0.0 || azimuth > 360.0) azimuth = 0.0;
  double elevation = std::atan2(nz, std::sqrt(nx * nx + ny * ny)) * degrees;
  if (elevation < 0.0) elevation += 360.0;
  // Compressed towards the top so that the gentle slopes of the bevel get most of the 16 steps.
  elevation = 90.0 * std::pow(elevation / 90.0, 0.4);
  if (!(elevation >= 0.0 && elevation <= 90.0)) elevation = 0.0;
  int a = (int)std::floor(azimuth * 64.0 / 360.0 + 0.5);
  if (a == 64) a = 0;
  const int e = (int)std::floor(elevation / 6.0 + 0.5);
  return a * 16 + (15 - e);
}

uint16_t cut_mask_word(int alpha, int code) {
  if (alpha == 0)
    return 0;
  if (alpha == 255 && code == 0)
    return CUT_WORD_OPAQUE;
  return (uint16_t)((alpha >> 3) + (code << CUT_WORD_NORMAL_SHIFT));
}

static int memo_normal_code(int16_t *normal_memo, double height, int gx, int gy) {
  int16_t &known = normal_memo[(gy + 255) * NORMAL_GRADIENTS + (gx + 255)];
  if (known == NORMAL_UNKNOWN)
    known = (int16_t)cut_normal_code(height, gx, gy);
  return known;
}

// ---- One shape ------------------------------------------------------------------------------------
static box grow(box b, int by, int w, int h) {
  box g = {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by};
  if (g.x0 < 0) g.x0 = 0;
  if (g.y0 < 0) g.y0 = 0;
  if (g.x1 > w - 1) g.x1 = w - 1;
  if (g.y1 > h - 1) g.y1 = h - 1;
  return g;
}

// Blur of the trace inside `area` into the blur mask. The area reaches a pixel further than the blur
// spreads from any non-zero trace byte, so it gives the same bytes as blurring the whole mask.
static void blur_trace(cut_scratch *scratch, box area, double sigma) {
  img_view src, dst;
  view_of_box(scratch->trace, area, &src);
  view_of_box(scratch->blur, area, &dst);
  img_view_blur_with(&dst, &src, sigma, scratch->blur_work);
}

static void drop_shape(PieceShape *shape) {
  img_free(shape->mask);
  img_free(shape->shadow);
  *shape = PieceShape{};
}

// Builds one shape with the thread's scratch. False only on a worker that ran short of memory; the shape
// is then empty and the main thread builds it again.
static bool build_shape(cut_scratch *scratch, const CutOutline *outline, int cell_size, PieceShape *shape) {
  *shape = PieceShape{};
  img *trace_mask = scratch->trace, *blur_mask = scratch->blur;
  const int margin = 3 * cell_size / 2;
  const int size = trace_mask->width;
  const box whole = {0, 0, size - 1, size - 1};
  box hull;
  if (!trace_outline(scratch, trace_mask, margin, outline, &hull))
    return false;

  int pitch;
  uint8_t *trace = img_bits(trace_mask, &pitch, nullptr, nullptr);
  box piece;
  if (!nonzero_box(trace_mask, hull, &piece)) {
    std::memset(trace, 255, (size_t)pitch * size);
    piece = whole;
  }
  shape->dx = piece.x0 - margin;
  shape->dy = piece.y0 - margin;

  // The shadow's blur stays inside the piece's box grown by the wider blur's radius and one pixel.
  const double shadow_sigma = cut_shadow_sigma(cell_size), bevel_sigma = cut_bevel_sigma(cell_size);
  const int shadow_r = img_blur_radius(shadow_sigma), bevel_r = img_blur_radius(bevel_sigma);
  const box area = grow(piece, (shadow_r > bevel_r ? shadow_r : bevel_r) + 1, size, size);
  int blur_pitch;
  uint8_t *blur = img_bits(blur_mask, &blur_pitch, nullptr, nullptr);

  // Shadow: the blurred trace at 75 percent strength.
  blur_trace(scratch, area, shadow_sigma);
  for (int y = area.y0; y <= area.y1; y++) {
    uint8_t *row = blur + (long)y * blur_pitch;
    for (int x = area.x0; x <= area.x1; x++) row[x] = (uint8_t)(row[x] * 191 / 255);
  }
  box shadow;
  if (nonzero_box(blur_mask, area, &shadow)) {
    shape->shadow = copy_box(blur_mask, shadow, IMG_8BIT, scratch->worker);
    if (!shape->shadow)
      return false;
    shape->sdx = (shadow.x0 - margin) - shape->dx;
    shape->sdy = (shadow.y0 - margin) - shape->dy;
  }

  // Bevel: normals of the slightly blurred trace, packed with the alpha into piece-mask words. The words
  // read the blur no further than a pixel beyond the piece, so the bevel's narrower spread needs less area.
  blur_trace(scratch, grow(piece, bevel_r + 1, size, size), bevel_sigma);
  const double height = cut_bevel_height(cell_size);
  const int w = piece.x1 - piece.x0 + 1, h = piece.y1 - piece.y0 + 1;
  shape->mask = scratch->worker ? img_try_new(w, h, IMG_16BIT) : img_new(w, h, IMG_16BIT);
  if (!shape->mask) {
    drop_shape(shape);
    return false;
  }
  int mask_pitch;
  uint8_t *words = img_bits(shape->mask, &mask_pitch, nullptr, nullptr);
  int16_t *memo = scratch->normal_memo;
  for (int y = piece.y0; y <= piece.y1; y++) {
    const uint8_t *alpha = trace + (long)y * pitch;
    const uint8_t *m = blur + (long)y * blur_pitch;
    const uint8_t *above = y > 0 ? m - blur_pitch : m;
    const uint8_t *below = y < size - 1 ? m + blur_pitch : m;
    uint16_t *out = (uint16_t *)(words + (long)(y - piece.y0) * mask_pitch);
    for (int x = piece.x0; x <= piece.x1; x++) {
      const int a = alpha[x];
      if (a == 0) {
        out[x - piece.x0] = 0;
        continue;
      }
      const int left = x > 0 ? x - 1 : x, right = x < size - 1 ? x + 1 : x;
      int code = 0;
      if (m[left] != m[x] || above[x] != m[x])
        code = memo_normal_code(memo, height, m[left] - m[right], below[x] - above[x]);
      out[x - piece.x0] = cut_mask_word(a, code);
    }
  }
  return true;
}

// ---- Cutting ---------------------------------------------------------------------------------------
int cut_cell_size(int difficulty, int width, int height) {
  return cutrules_cell_size(difficulty, width, height);
}

void cut_grid(const PuzzleParams *params, int *cols, int *rows, int *offset_x, int *offset_y) {
  CutGrid grid;
  cutrules_grid(params->cell_size, params->picture_w, params->picture_h, &grid);
  *cols = grid.cols;
  *rows = grid.rows;
  *offset_x = grid.offset_x;
  *offset_y = grid.offset_y;
}

static int game_draw(void *context, int n) { return io_rand(n); }

static bool same_outline(const CutOutline *a, const CutOutline *b) {
  return std::memcmp(a->corner, b->corner, sizeof a->corner) == 0 &&
         std::memcmp(a->type, b->type, sizeof a->type) == 0;
}

static void outline_of_cell(const LatticePoint *lattice, int cols, int col, int row, CutOutline *out) {
  const int stride = cols + 1;
  const LatticePoint &tl = lattice[row * stride + col], &tr = lattice[row * stride + col + 1];
  const LatticePoint &br = lattice[(row + 1) * stride + col + 1], &bl = lattice[(row + 1) * stride + col];
  const LatticePoint *corners[4] = {&tl, &tr, &br, &bl};
  for (int i = 0; i < 4; i++) {
    out->corner[i][0] = corners[i]->x - tl.x;
    out->corner[i][1] = corners[i]->y - tl.y;
  }
  out->type[0] = tl.h_type;
  out->type[1] = tr.v_type;
  out->type[2] = bl.h_type ^ CUT_EDGE_MIRROR;
  out->type[3] = tl.v_type ^ CUT_EDGE_MIRROR;
}

static void set_neighbours(Piece *piece, int index, int col, int row, int cols, int rows) {
  int n = 0;
  if (row > 0) piece->neighbours[n++] = index - cols;
  if (col > 0) piece->neighbours[n++] = index - 1;
  if (row < rows - 1) piece->neighbours[n++] = index + cols;
  if (col < cols - 1) piece->neighbours[n++] = index + 1;
  piece->neighbour_count = n;
}

static void scratch_open(cut_scratch *scratch, int cell_size, bool worker) {
  const int size = 4 * cell_size;
  scratch->trace = img_new(size, size, IMG_8BIT);
  scratch->blur = img_new(size, size, IMG_8BIT);
  const long memo_bytes = (long)NORMAL_GRADIENTS * NORMAL_GRADIENTS * (long)sizeof(int16_t);
  scratch->normal_memo = (int16_t *)io_mem_alloc(memo_bytes);
  std::memset(scratch->normal_memo, 0xFF, (size_t)memo_bytes);
  const double shadow_sigma = cut_shadow_sigma(cell_size), bevel_sigma = cut_bevel_sigma(cell_size);
  scratch->blur_work = img_blur_scratch_new(size, shadow_sigma > bevel_sigma ? shadow_sigma : bevel_sigma);
  scratch->stack = fill_stack{nullptr, 0, 0};
  scratch->worker = worker;
}

static void scratch_close(cut_scratch *scratch) {
  img_free(scratch->trace);
  img_free(scratch->blur);
  io_mem_free(scratch->normal_memo);
  img_blur_scratch_free(scratch->blur_work);
  io_mem_free(scratch->stack.items);
  *scratch = cut_scratch{};
}

// Shapes handed out by number to the main thread and the workers; each lands in its own slot of the shape
// table, so the table is the same whatever the order. Only the main thread shows progress, and it builds
// again whatever a worker gave back for want of memory (where running short is fatal, as it should be).
struct shape_job {
  const CutOutline *outlines;
  int count;
  int cell_size;
  std::atomic<int> next;
  std::atomic<int> done;
  int shown;                     // the progress last shown
  bool *undone;
};

static void build_share(shape_job *job, cut_scratch *scratch) {
  for (;;) {
    const int i = job->next.fetch_add(1);
    if (i >= job->count)
      return;
    job->undone[i] = !build_shape(scratch, &job->outlines[i], job->cell_size, &shape_table[i]);
    const int done = job->done.fetch_add(1) + 1;
    if (!scratch->worker) {
      job->shown = done;
      io_loadbox_progress(done, job->count);
    }
  }
}

// A thread the system refuses (it says so only by throwing) leaves its shapes to the others.
static bool start_worker(std::thread *worker, shape_job *job, cut_scratch *scratch) {
  try {
    *worker = std::thread(build_share, job, scratch);
    return true;
  } catch (const std::system_error &) {
    return false;
  }
}

void cut_set_threads(int threads) { thread_choice = threads < 0 ? 0 : threads; }

static void build_shapes(const CutOutline *outlines, int count, int cell_size) {
  int threads = thread_choice ? thread_choice : (int)std::thread::hardware_concurrency();
  if (threads > CUT_THREADS_MAX) threads = CUT_THREADS_MAX;
  if (threads > count) threads = count;
  if (threads < 1) threads = 1;
  shape_job job;
  job.outlines = outlines;
  job.count = count;
  job.cell_size = cell_size;
  job.next = 0;
  job.done = 0;
  job.shown = 0;
  job.undone = (bool *)io_mem_alloc((long)count * (long)sizeof(bool));
  cut_scratch scratch[CUT_THREADS_MAX];
  for (int t = 0; t < threads; t++) scratch_open(&scratch[t], cell_size, t > 0);
  std::thread workers[CUT_THREADS_MAX - 1];
  int started = 1;
  while (started < threads && start_worker(&workers[started - 1], &job, &scratch[started])) started++;
  build_share(&job, &scratch[0]);
  for (int t = 1; t < started; t++) workers[t - 1].join();
  for (int i = 0; i < count; i++)
    if (job.undone[i]) build_shape(&scratch[0], &outlines[i], cell_size, &shape_table[i]);
  if (job.shown != count)
    io_loadbox_progress(count, count);
  for (int t = 0; t < threads; t++) scratch_close(&scratch[t]);
  io_mem_free(job.undone);
}

void cut_puzzle(PuzzleParams *params) {
  cut_free_shapes();
  if (params->curve < 0 || params->curve >= CURVE_COUNT)
    io_fatal("curve_get: type out of range(%i)", params->curve);

  const int w = params->picture_w, h = params->picture_h;
  params->cell_size = cutrules_fit_cell_size(params->cell_size, w, h);
  const int cell = params->cell_size;
  int cols, rows, offset_x, offset_y;
  cut_grid(params, &cols, &rows, &offset_x, &offset_y);
  const int count = cols * rows;
  if (count > PIECE_TABLE_MAX)
    io_fatal("cut: piece table full (%i)", count);
  params->piece_count = count;
  if (count <= 0) {
    params->piece_count = 0;
    return;
  }

  // The lattice, from the game's repeatable sequence so that every run cuts the same pieces.
  const int lattice_size = cutrules_lattice_size(cols, rows);
  LatticePoint *lattice = (LatticePoint *)io_mem_alloc(lattice_size * (long)sizeof(LatticePoint));
  io_rand_seed();
  cutrules_lattice(lattice, lattice_size, cols, rows, cell, params->jitter_percent * cell / 100,
                   params->curve, game_draw, nullptr);

  // Distinct outlines; cells with equal corners and edge types share one.
  CutOutline *outlines = (CutOutline *)io_mem_alloc(count * (long)sizeof(CutOutline));
  int32_t *shape_of = (int32_t *)io_mem_alloc(count * (long)sizeof(int32_t));
  int outline_count = 0;
  for (int row = 0, index = 0; row < rows; row++) {
    for (int col = 0; col < cols; col++, index++) {
      CutOutline outline;
      outline_of_cell(lattice, cols, col, row, &outline);
      int found = 0;
      while (found < outline_count && !same_outline(&outlines[found], &outline)) found++;
      if (found == outline_count)
        outlines[outline_count++] = outline;
      shape_of[index] = found;
    }
  }

  io_loadbox_progress(0, outline_count);
  build_shapes(outlines, outline_count, cell);
  shape_count = outline_count;
  // The blur's sigma is left as the last shape left it.
  img_blur_set_sigma(cut_bevel_sigma(cell));

  std::memset(piece_table, 0, sizeof(Piece) * (size_t)count);
  for (int row = 0, index = 0; row < rows; row++) {
    for (int col = 0; col < cols; col++, index++) {
      Piece *piece = &piece_table[index];
      const LatticePoint &corner = lattice[row * (cols + 1) + col];
      piece->home_x = corner.x + offset_x;
      piece->home_y = corner.y + offset_y;
      piece->shape = shape_of[index];
      set_neighbours(piece, index, col, row, cols, rows);
    }
  }
  io_mem_free(shape_of);
  io_mem_free(outlines);
  io_mem_free(lattice);
}

void cut_free_shapes(void) {
  for (int i = 0; i < shape_count; i++) {
    img_free(shape_table[i].mask);
    img_free(shape_table[i].shadow);
    shape_table[i] = PieceShape{};
  }
  shape_count = 0;
}

Piece *cut_pieces(void) { return piece_table; }

int cut_shape_count(void) { return shape_count; }

const PieceShape *cut_shape(int index) {
  return index >= 0 && index < shape_count ? &shape_table[index] : nullptr;
}
