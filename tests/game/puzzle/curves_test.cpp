// Edge curves: loading and normalising the curve files, the mirrored working copy, placing on edges.
#include "game/puzzle/curves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/kernel/support.h"
#include "game/resources/datapack.h"
#include "tests/game/resources/pack_writer.h"

namespace {

using testpack::bytes;

bytes curve_bytes(const curve_raw &raw) {
  bytes out;
  for (int i = 0; i < raw.count; i++) {
    testpack::put_u32(out, (uint32_t)raw.xy[i][0]);
    testpack::put_u32(out, (uint32_t)raw.xy[i][1]);
  }
  return out;
}

// `count` points rising from (10, 300) by 5 in x and falling by 1 in y, then `extra` stray bytes.
bytes ramp_bytes(int count, int extra) {
  bytes out;
  for (int i = 0; i < count; i++) {
    testpack::put_u32(out, (uint32_t)(10 + 5 * i));
    testpack::put_u32(out, (uint32_t)(300 - i));
  }
  out.insert(out.end(), extra, 0x7F);
  return out;
}

class Curves : public ::testing::Test {
protected:
  void SetUp() override { io_fatal_set_hook(testpack::throwing_hook); }
  void TearDown() override {
    curves_free();
    dp_done();
    io_fatal_set_hook(nullptr);
  }

  // Opens a pack with the built-in set, curve `replaced` swapped for `data` (or left out when empty
  // and `omit` is set).
  void open_pack(int replaced = -1, const bytes &data = {}, bool omit = false) {
    std::vector<testpack::file> files;
    for (int i = 0; i < CURVE_COUNT; i++) {
      if (i == replaced && omit) continue;
      files.push_back({"curves/c_" + std::to_string(i) + ".crv",
                       i == replaced ? data : curve_bytes(curve_raw_table[i])});
    }
    testpack::write_file("data.pck", testpack::make_pack(files));
    dp_open("data.pck");
  }
};

TEST_F(Curves, LoadsTheSetNormalised) {
  open_pack();
  curves_load();
  curve_point *points;
  int count;
  for (int number = 0; number < CURVE_COUNT; number++) {
    curve_get(number, &points, &count);
    const curve_raw &raw = curve_raw_table[number];
    ASSERT_EQ(count, raw.count) << "curve " << number;
    const double extent = raw.xy[raw.count - 1][0] - raw.xy[0][0];
    EXPECT_EQ(points[0].x, 0.0);
    EXPECT_EQ(points[0].y, 0.0);
    EXPECT_DOUBLE_EQ(points[count - 1].x, 1.0);
    for (int i = 1; i < count; i++) {
      EXPECT_DOUBLE_EQ(points[i].x, (raw.xy[i][0] - raw.xy[0][0]) / extent) << number << "/" << i;
      EXPECT_DOUBLE_EQ(points[i].y, (raw.xy[i][1] - raw.xy[0][1]) / extent) << number << "/" << i;
    }
  }
  // The knob of curve 5 points up the screen (smaller y).
  curve_get(5, &points, &count);
  EXPECT_LT(points[4].y, -0.1);
}

TEST_F(Curves, MirrorFlagNegatesYOnly) {
  open_pack();
  curves_load();
  curve_point *points;
  int count;
  curve_get(5, &points, &count);
  const std::vector<curve_point> plain(points, points + count);
  curve_get(0x85, &points, &count);
  ASSERT_EQ(count, 10);
  for (int i = 0; i < count; i++) {
    EXPECT_EQ(points[i].x, plain[i].x);
    EXPECT_EQ(points[i].y, -plain[i].y);
  }
  // The straight line mirrored keeps its shape.
  curve_get(0x80, &points, &count);
  ASSERT_EQ(count, 4);
  for (int i = 0; i < count; i++) {
    EXPECT_EQ(points[i].y, 0.0);
    EXPECT_DOUBLE_EQ(points[i].x, (curve_raw_table[0].xy[i][0] - 78) / 484.0);
  }
}

TEST_F(Curves, FileSizes) {
  struct Case {
    long bytes;
    int expect_points;   // -1: fatal
  };
  const Case cases[] = {{100, 12}, {1024, 128}, {1032, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bytes);
    open_pack(3, ramp_bytes((int)(c.bytes / 8), (int)(c.bytes % 8)));
    if (c.expect_points < 0) {
      EXPECT_EQ(testpack::fatal_text([] { curves_load(); }), "curve->n>MAX_CONTROLPOINTS");
    } else {
      curves_load();
      curve_point *points;
      int count;
      curve_get(3, &points, &count);
      EXPECT_EQ(count, c.expect_points);
      // The stray bytes were not read as a point: the last point is the ramp's last.
      EXPECT_DOUBLE_EQ(points[count - 1].x, 1.0);
      EXPECT_DOUBLE_EQ(points[count - 1].y, -1.0 / 5.0);
    }
    curves_free();
    dp_done();
  }
}

TEST_F(Curves, BadFilesAndTypesAreFatal) {
  open_pack(6, {}, true);
  EXPECT_EQ(testpack::fatal_text([] { curves_load(); }), "dp_get_hfile: file not found (curves/c_6.crv)");
  curves_free();
  dp_done();

  // A curve without width would normalise to coordinates that are not numbers.
  const curve_raw flat = {4, {{300, 200}, {200, 100}, {400, 100}, {300, 200}}};
  open_pack(2, curve_bytes(flat));
  EXPECT_EQ(testpack::fatal_text([] { curves_load(); }), "curves_load: curve has no width (curves/c_2.crv)");
  curves_free();
  dp_done();

  open_pack();
  curves_load();
  curve_point *points;
  int count;
  EXPECT_EQ(testpack::fatal_text([&] { curve_get(8, &points, &count); }), "curve_get: type out of range(8)");
  EXPECT_EQ(testpack::fatal_text([&] { curve_get(0x88, &points, &count); }), "curve_get: type out of range(8)");
  EXPECT_EQ(testpack::fatal_text([&] { curve_get(-1, &points, &count); }), "curve_get: type out of range(-129)");
}

TEST_F(Curves, PlacingCurveZero) {
  open_pack();
  curves_load();
  struct Case {
    int sx, sy, ex, ey;
  };
  // Forwards, backwards and down the screen: the points lie on the edge, in its direction, evenly.
  const Case cases[] = {{10, 10, 50, 10}, {50, 10, 10, 10}, {10, 10, 10, 50}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " -> " << c.ex << "," << c.ey);
    curve_point *points;
    int count;
    curve_get(0, &points, &count);
    curve_place(points, count, c.sx, c.sy, c.ex, c.ey);
    for (int i = 0; i < count; i++) {
      const double t = (curve_raw_table[0].xy[i][0] - 78) / 484.0;
      EXPECT_NEAR(points[i].x, c.sx + t * (c.ex - c.sx), 1e-9) << i;
      EXPECT_NEAR(points[i].y, c.sy + t * (c.ey - c.sy), 1e-9) << i;
    }
  }
}

TEST_F(Curves, PlacingTurnsTheKnobWithTheEdge) {
  open_pack();
  curves_load();
  curve_point *points;
  int count;
  // Left to right the knob stays above the edge; down the screen it points right; mirrored, left.
  curve_get(5, &points, &count);
  const double knob_y = points[4].y;
  curve_place(points, count, 0, 100, 40, 100);
  EXPECT_NEAR(points[4].y, 100 + 40 * knob_y, 1e-9);
  EXPECT_NEAR(points[count - 1].x, 40, 1e-9);

  curve_get(5, &points, &count);
  curve_place(points, count, 0, 0, 0, 40);
  EXPECT_NEAR(points[4].x, -40 * knob_y, 1e-9);
  EXPECT_GT(points[4].x, 0);
  EXPECT_NEAR(points[count - 1].y, 40, 1e-9);

  curve_get(5 | CURVE_MIRROR, &points, &count);
  curve_place(points, count, 0, 0, 0, 40);
  EXPECT_LT(points[4].x, 0);
}

}  // namespace
