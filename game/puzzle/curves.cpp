// Piece edge curves: loading the curve files, the mirrored working copy and placing a curve on an edge.
#include "game/puzzle/curves.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/kernel/support.h"
#include "game/resources/datapack.h"

// ---- Module state ------------------------------------------------------------------------------
struct curve_entry {
  int32_t count;
  curve_point *points;   // counted block; null while not loaded or when the file held no point
};
static curve_entry curves[CURVE_COUNT];
static curve_point curve_work[CURVE_WORK_POINTS];

static_assert(MAX_CONTROLPOINTS <= CURVE_WORK_POINTS, "the working copy must hold the longest curve");

static int32_t read_le32(const uint8_t *bytes) {
  return (int32_t)((uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
                   (uint32_t)bytes[3] << 24);
}

static void curve_load_one(int number) {
  char name[32];
  snprintf(name, sizeof name, "curves/c_%i.crv", number);
  const int id = dp_get_index(name, 1);

  // A trailing partial record is ignored.
  const long n = dp_size(id) / CURVE_FILE_RECORD;
  if (n > MAX_CONTROLPOINTS)
    io_fatal("curve->n>MAX_CONTROLPOINTS");

  curve_entry *curve = &curves[number];
  curve->count = (int32_t)n;
  curve->points = (curve_point *)io_mem_alloc(n * (long)sizeof(curve_point));

  uint8_t record[CURVE_FILE_RECORD];
  dp_fopen(id);
  for (long i = 0; i < n; i++) {
    dp_fread(record, CURVE_FILE_RECORD);
    curve->points[i].x = read_le32(record);
    curve->points[i].y = read_le32(record + 4);
  }
  dp_fclose();

  // Normalising divides by the x extent; a curve without one would give coordinates that are not
  // numbers, which the tracer cannot turn into pixels.
  if (n < 2 || curve->points[n - 1].x == curve->points[0].x)
    io_fatal("curves_load: curve has no width (%s)", name);
  curve_normalise(curve->points, (int)n);
}

void curves_load(void) {
  curves_free();
  for (int number = 0; number < CURVE_COUNT; number++)
    curve_load_one(number);
}

void curves_free(void) {
  for (curve_entry &curve : curves) {
    io_mem_free(curve.points);
    curve.points = nullptr;
    curve.count = 0;
  }
}

void curve_copy(int type, curve_point *out, int *count) {
  const int number = type & ~CURVE_MIRROR;
  if (type < 0 || number >= CURVE_COUNT)
    io_fatal("curve_get: type out of range(%i)", number);

  const curve_entry &curve = curves[number];
  const double y_sign = (type & CURVE_MIRROR) ? -1.0 : 1.0;
  for (int i = 0; i < curve.count; i++) {
    out[i].x = curve.points[i].x;
    out[i].y = y_sign * curve.points[i].y;
  }
  *count = curve.count;
}

void curve_get(int type, curve_point **points, int *count) {
  curve_copy(type, curve_work, count);
  *points = curve_work;
}

void curve_place(curve_point *points, int count, int sx, int sy, int ex, int ey) {
  curve_place_points(points, count, sx, sy, ex, ey);
}
