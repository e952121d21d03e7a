// Puzzle cutting: coverage tracing, outlines, shared shapes, mask words, shadows, piece records and the 125 guard.
#include "game/puzzle/cut.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/kernel/support.h"
#include "game/resources/datapack.h"
#include "game/resources/draw.h"
#include "shared/cutrules.h"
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

uint8_t at(const img *mask, int x, int y) {
  int pitch;
  const uint8_t *bits = img_bits(mask, &pitch, nullptr, nullptr);
  return bits[(long)y * pitch + x];
}

uint16_t word_at(const img *mask, int x, int y) {
  int pitch;
  const uint8_t *bits = img_bits(mask, &pitch, nullptr, nullptr);
  return ((const uint16_t *)(bits + (long)y * pitch))[x];
}

// A pack holding the eight curve files of the built-in set, loaded as the game loads them at start.
class Cut : public ::testing::Test {
protected:
  void SetUp() override {
    io_fatal_set_hook(testpack::throwing_hook);
    std::vector<testpack::file> files;
    for (int i = 0; i < CURVE_COUNT; i++)
      files.push_back({"curves/c_" + std::to_string(i) + ".crv", curve_bytes(curve_raw_table[i])});
    testpack::write_file("data.pck", testpack::make_pack(files));
    dp_open("data.pck");
    curves_load();
  }
  void TearDown() override {
    io_mem_fail_tries(0);
    cut_set_threads(0);
    cut_free_shapes();
    curves_free();
    dp_done();
    io_fatal_set_hook(nullptr);
  }

  static PuzzleParams params(int w, int h, int difficulty, int curve = 5, int jitter = CUT_JITTER_PERCENT) {
    PuzzleParams p = {200, jitter, curve, w, h, 0};
    p.cell_size = cut_cell_size(difficulty, w, h);
    return p;
  }
};

TEST_F(Cut, ChordCoverage) {
  struct Case {
    double ax, ay, bx, by;
    int x, y;    // pixel that gets the value, around the crossed pixel (1, 1)
    int value;
  };
  const Case cases[] = {
      {0.5, 0.0, 0.5, 1.0, 1, 1, 127},    // top middle to bottom middle: the left half
      {0.5, 1.0, 0.5, 0.0, 1, 1, 127},    // upwards: the right half
      {0.0, 0.25, 1.0, 0.25, 1, 1, 191},  // rightwards: everything below
      {1.0, 0.25, 0.0, 0.25, 1, 1, 63},   // leftwards: everything above
      {0.5, 0.0, 1.0, 0.5, 1, 1, 223},    // cutting off the top-right corner: all but 1/8
      {1.0, 0.5, 0.5, 0.0, 1, 1, 31},     // the corner itself
      {0.0, 0.0, 1.0, 1.0, 1, 1, 127},    // corner to corner: the lower-left triangle
      {0.2, 0.0005, 0.8, 0.0, 1, 1, 0},   // in and out through the top border
      {0.0, 0.2, 0.0, 0.8, 0, 1, 254},    // along the left border, down: the pixel to the left
      {0.0, 0.8, 0.0, 0.2, 1, 1, 254},    // up: this pixel
      {0.2, 0.0, 0.8, 0.0, 1, 1, 254},    // along the top border, right: this pixel
      {0.8, 0.0, 0.2, 0.0, 1, 0, 254},    // left: the pixel above
      {0.2, 1.0, 0.8, 1.0, 1, 2, 254},    // along the bottom border, right: the pixel below
      {1.0, 0.2, 1.0, 0.8, 1, 1, 254},    // along the right border, down: this pixel
      {1.0, 0.8, 1.0, 0.2, 2, 1, 254},    // up: the pixel to the right
  };
  img *mask = img_new(3, 3, IMG_8BIT);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " -> " << c.bx << "," << c.by);
    img_fill(mask, 0xFFFFFFFF);
    cut_chord(mask, 1, 1, c.ax, c.ay, c.bx, c.by);
    for (int y = 0; y < 3; y++)
      for (int x = 0; x < 3; x++) EXPECT_EQ(at(mask, x, y), x == c.x && y == c.y ? c.value : 255) << x << "," << y;
  }
  // Chords at the mask's edge mark nothing outside it.
  img_fill(mask, 0xFFFFFFFF);
  cut_chord(mask, 0, 0, 0.0, 0.2, 0.0, 0.8);
  cut_chord(mask, 0, 0, 0.8, 0.0, 0.2, 0.0);
  EXPECT_EQ(at(mask, 0, 0), 255);
  img_free(mask);
}

// A slanted straight line traced across a grid covers each pixel by the area right of it.
TEST_F(Cut, TracedLineCoversPixelsByArea) {
  img *mask = img_new(8, 8, IMG_8BIT);
  img_fill(mask, 0xFFFFFFFF);
  curve_point line[4] = {{1.0, 2.5}, {3.0, 2.5}, {5.0, 2.5}, {7.0, 2.5}};
  cut_trace_curve(mask, line, 4);
  for (int x = 0; x < 8; x++) EXPECT_EQ(at(mask, x, 2), x >= 1 && x < 7 ? 127 : 255) << x;
  for (int x = 0; x < 8; x++) EXPECT_EQ(at(mask, x, 1), 255);

  // The diagonal from (1, 1) to (5, 5): each crossed pixel is split corner to corner.
  img_fill(mask, 0xFFFFFFFF);
  curve_point diagonal[4] = {{1, 1}, {2, 2}, {4, 4}, {5, 5}};
  cut_trace_curve(mask, diagonal, 4);
  for (int i = 1; i < 5; i++) EXPECT_EQ(at(mask, i, i), 127) << i;
  EXPECT_EQ(at(mask, 2, 1), 255);
  img_free(mask);
}

TEST_F(Cut, StraightBorderGives254AndZeroBeyond) {
  // The top-left piece of a cut: straight top and left, curve 5 right and bottom.
  const int cell = 60, margin = 90;
  const CutOutline outline = {{{0, 0}, {cell, 0}, {cell, cell}, {0, cell}}, {0, 5, 5 | 0x80, 0x80}};
  img *trace = img_new(4 * cell, 4 * cell, IMG_8BIT);
  cut_trace_outline(trace, margin, &outline);
  for (int x = 0; x < 4 * cell; x++) {
    for (int y = 0; y < margin; y++) ASSERT_EQ(at(trace, x, y), 0) << x << "," << y;
  }
  for (int y = 0; y < 4 * cell; y++) {
    for (int x = 0; x < margin; x++) ASSERT_EQ(at(trace, x, y), 0) << x << "," << y;
  }
  for (int i = 5; i < cell - 5; i++) {
    EXPECT_EQ(at(trace, margin + i, margin), 254) << "top " << i;
    EXPECT_EQ(at(trace, margin, margin + i), 254) << "left " << i;
  }
  EXPECT_EQ(at(trace, margin + cell / 2, margin + cell / 2), 255);
  EXPECT_EQ(at(trace, 4 * cell - 1, 4 * cell - 1), 0);
  // The knob of curve 5 on the right edge reaches outside the cell; nothing is left outside it.
  int knob = 0;
  for (int x = margin + cell; x < 4 * cell; x++) knob += at(trace, x, margin + cell / 2) != 0;
  EXPECT_GE(knob, 5);
  for (int y = 0; y < 4 * cell; y++) EXPECT_NE(at(trace, 4 * cell - 1, y), 255);
  img_free(trace);
}

TEST_F(Cut, MaskWords) {
  EXPECT_EQ(cut_mask_word(0, 300), 0);
  EXPECT_EQ(cut_mask_word(255, 0), 0x8000);
  EXPECT_EQ(cut_mask_word(255, 6), 31 + 6 * 32);
  EXPECT_EQ(cut_mask_word(128, 262), 16 + 262 * 32);
  EXPECT_EQ(cut_mask_word(5, 0), 0);   // too faint for five bits and flat: transparent

  // N = (h gx / 254, h gy / 254, 1); azimuth in 64 steps, elevation compressed into 16.
  EXPECT_EQ(cut_normal_code(2.0, 0, 0), 0);
  EXPECT_EQ(cut_normal_code(2.0, 254, 0), 0 * 16 + 6);     // elevation 26.6 -> 55.2 -> step 9
  EXPECT_EQ(cut_normal_code(2.0, 0, 254), 16 * 16 + 6);    // pointing up the screen
  EXPECT_EQ(cut_normal_code(2.0, -254, 0), 32 * 16 + 6);
  EXPECT_EQ(cut_normal_code(2.0, 0, -254), 48 * 16 + 6);
  EXPECT_EQ(cut_normal_code(2.0, 254, -1), 0 * 16 + 6);    // azimuth just under 360 wraps to 0
  EXPECT_EQ(cut_normal_code(0.0, 200, 100), 0);

  // In a cut: the top-left piece's straight borders carry full alpha with normals pointing outwards.
  PuzzleParams p = params(600, 400, 4);
  cut_puzzle(&p);
  const PieceShape *corner = cut_shape(cut_pieces()[0].shape);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->dx, 0);
  EXPECT_EQ(corner->dy, 0);
  const uint16_t top = word_at(corner->mask, 20, 0), left = word_at(corner->mask, 0, 20);
  EXPECT_EQ(top & CUT_WORD_ALPHA, 31);
  EXPECT_EQ(left & CUT_WORD_ALPHA, 31);
  EXPECT_EQ((top >> (CUT_WORD_NORMAL_SHIFT + 4)) & 63, 16);    // 90 degrees: up the screen
  EXPECT_EQ((left >> (CUT_WORD_NORMAL_SHIFT + 4)) & 63, 32);   // 180 degrees: to the left
  EXPECT_EQ(word_at(corner->mask, 20, 20), CUT_WORD_OPAQUE);

  // An inner piece: transparent box corners (knob and socket gaps), opaque unlit middle, no bit 15 on
  // lit words.
  const PieceShape *inner = cut_shape(cut_pieces()[11].shape);
  int w, h;
  img_size(inner->mask, &w, &h);
  EXPECT_EQ(word_at(inner->mask, 0, 0), 0);
  EXPECT_EQ(word_at(inner->mask, w - 1, h - 1), 0);
  EXPECT_EQ(word_at(inner->mask, -inner->dx + 30, -inner->dy + 30), CUT_WORD_OPAQUE);
  int opaque = 0, lit = 0;
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      const uint16_t word = word_at(inner->mask, x, y);
      if (word == CUT_WORD_OPAQUE) opaque++;
      else if (word) {
        lit++;
        EXPECT_EQ(word & 0x8000, 0);
      }
    }
  }
  EXPECT_GT(opaque, 40 * 40);
  EXPECT_GT(lit, 4 * 50);
}

TEST_F(Cut, ShadowIsBlurredWiderAndWeaker) {
  PuzzleParams p = params(600, 400, 4);
  cut_puzzle(&p);
  const PieceShape *s = cut_shape(cut_pieces()[11].shape);
  ASSERT_NE(s->shadow, nullptr);
  int w, h, sw, sh;
  img_size(s->mask, &w, &h);
  img_size(s->shadow, &sw, &sh);
  EXPECT_LT(s->sdx, 0);
  EXPECT_LT(s->sdy, 0);
  EXPECT_GT(sw, w);
  EXPECT_GT(sh, h);
  int strongest = 0;
  for (int y = 0; y < sh; y++)
    for (int x = 0; x < sw; x++) strongest = std::max<int>(strongest, at(s->shadow, x, y));
  EXPECT_EQ(strongest, 191);   // 75 percent of full cover
  EXPECT_EQ(s->shadow->format, IMG_8BIT);
  EXPECT_EQ(s->mask->format, IMG_16BIT);
  EXPECT_EQ(cut_lift(60), 3);
  EXPECT_EQ(cut_lift(10), 1);
  EXPECT_EQ(cut_lift(400), 7);
}

TEST_F(Cut, PiecesHomesAndNeighbours) {
  PuzzleParams p = params(600, 400, 4);
  cut_puzzle(&p);
  EXPECT_EQ(p.cell_size, 60);
  ASSERT_EQ(p.piece_count, 60);
  int cols, rows, ox, oy;
  cut_grid(&p, &cols, &rows, &ox, &oy);
  ASSERT_EQ(cols, 10);
  ASSERT_EQ(rows, 6);

  // Homes are the lattice's top-left corners from the game's repeatable sequence, plus the grid offset.
  std::vector<LatticePoint> lattice(cutrules_lattice_size(cols, rows));
  cutrules_lattice(lattice.data(), (int)lattice.size(), cols, rows, 60, 18, 5, nullptr, nullptr);
  const Piece *pieces = cut_pieces();
  for (int i = 0; i < p.piece_count; i++) {
    const LatticePoint &corner = lattice[(i / cols) * (cols + 1) + i % cols];
    EXPECT_EQ(pieces[i].home_x, corner.x + ox) << i;
    EXPECT_EQ(pieces[i].home_y, corner.y + oy) << i;
    EXPECT_GE(pieces[i].shape, 0);
    EXPECT_LT(pieces[i].shape, cut_shape_count());
  }

  struct Case {
    int index;
    std::vector<int> neighbours;   // above, left, below, right
  };
  const Case cases[] = {
      {0, {10, 1}}, {9, {8, 19}}, {50, {40, 51}}, {59, {49, 58}},   // corners
      {4, {3, 14, 5}}, {20, {10, 30, 21}}, {29, {19, 28, 39}}, {55, {45, 54, 56}},   // borders
      {11, {1, 10, 21, 12}}, {48, {38, 47, 58, 49}},   // inner
  };
  for (const Case &c : cases) {
    const Piece &piece = pieces[c.index];
    ASSERT_EQ(piece.neighbour_count, (int)c.neighbours.size()) << c.index;
    for (int i = 0; i < piece.neighbour_count; i++) EXPECT_EQ(piece.neighbours[i], c.neighbours[i]) << c.index;
  }
}

// A gap in a traced outline lets the flood fill empty the piece; a stray closed pocket keeps outside
// pixels. Either shows in the covered area, compared with the area of the cell's jittered quadrilateral.
TEST_F(Cut, EveryCurveGivesClosedOutlines) {
  for (int curve = 0; curve < CURVE_COUNT; curve++) {
    SCOPED_TRACE(curve);
    PuzzleParams p = params(600, 400, 4, curve);
    cut_puzzle(&p);
    const int cols = 10, rows = 6, cell = 60;
    ASSERT_EQ(p.piece_count, cols * rows);
    std::vector<LatticePoint> l(cutrules_lattice_size(cols, rows));
    cutrules_lattice(l.data(), (int)l.size(), cols, rows, cell, 18, curve, nullptr, nullptr);
    for (int i = 0; i < p.piece_count; i++) {
      const int k = i % cols, m = i / cols;
      const LatticePoint *q[4] = {&l[m * (cols + 1) + k], &l[m * (cols + 1) + k + 1],
                                  &l[(m + 1) * (cols + 1) + k + 1], &l[(m + 1) * (cols + 1) + k]};
      double quad = 0;
      for (int c = 0; c < 4; c++) quad += q[c]->x * q[(c + 1) % 4]->y - q[(c + 1) % 4]->x * q[c]->y;
      quad = std::fabs(quad) / 2;

      const img *mask = cut_shape(cut_pieces()[i].shape)->mask;
      double covered = 0;
      for (int y = 0; y < mask->height; y++)
        for (int x = 0; x < mask->width; x++) {
          const uint16_t word = word_at(mask, x, y);
          covered += word == CUT_WORD_OPAQUE ? 1.0 : (word & 31) / 31.0;
        }
      const double allowed = curve == 0 ? 0.05 * cell * cell : 0.5 * cell * cell;
      EXPECT_NEAR(covered, quad, allowed) << "piece " << i;
    }
  }
}

TEST_F(Cut, EqualOutlinesShareOneShape) {
  // Without jitter only the border sides and the knob parity tell cells apart: 4 corners and two kinds
  // each of top, bottom, left, right and inner cells.
  PuzzleParams p = {40, 0, 5, 240, 200, 0};
  cut_puzzle(&p);
  ASSERT_EQ(p.piece_count, 30);
  EXPECT_EQ(cut_shape_count(), 14);
  const Piece *pieces = cut_pieces();
  auto shape = [&](int col, int row) { return pieces[row * 6 + col].shape; };
  EXPECT_EQ(shape(1, 1), shape(3, 1));
  EXPECT_EQ(shape(1, 1), shape(2, 2));
  EXPECT_NE(shape(1, 1), shape(2, 1));
  EXPECT_EQ(shape(1, 0), shape(3, 0));
  EXPECT_NE(shape(1, 0), shape(1, 4));
  std::set<int> corners = {shape(0, 0), shape(5, 0), shape(0, 4), shape(5, 4)};
  EXPECT_EQ(corners.size(), 4u);

  // With the game's jitter every cell differs.
  PuzzleParams jittered = params(240, 200, 4);
  jittered.cell_size = 40;
  cut_puzzle(&jittered);
  EXPECT_EQ(cut_shape_count(), 30);
}

TEST_F(Cut, SameCutEveryTimeAndNothingLeaks) {
  PuzzleParams p = params(800, 600, 9);
  const int gets = ngetmem, frees = nfreemem;
  cut_puzzle(&p);
  EXPECT_EQ(p.piece_count, 117);
  std::vector<std::vector<uint8_t>> first;
  for (int i = 0; i < cut_shape_count(); i++) {
    const img *mask = cut_shape(i)->mask;
    const uint8_t *bytes = (const uint8_t *)mask;
    first.emplace_back(bytes, bytes + IMG_HEAD_SIZE + mask->pitch * mask->height);
  }
  PuzzleParams again = params(800, 600, 9);
  cut_puzzle(&again);
  ASSERT_EQ((int)first.size(), cut_shape_count());
  for (int i = 0; i < cut_shape_count(); i++) {
    const img *mask = cut_shape(i)->mask;
    const uint8_t *bytes = (const uint8_t *)mask;
    EXPECT_EQ(first[i], std::vector<uint8_t>(bytes, bytes + IMG_HEAD_SIZE + mask->pitch * mask->height)) << i;
  }
  cut_free_shapes();
  EXPECT_EQ(cut_shape_count(), 0);
  EXPECT_EQ(ngetmem - gets, nfreemem - frees);
}

// Every shape's offsets, mask and shadow bytes, then every piece record, as one list of byte strings.
std::vector<std::vector<uint8_t>> cut_snapshot() {
  std::vector<std::vector<uint8_t>> out;
  auto bytes_of = [](const img *image) {
    if (!image) return std::vector<uint8_t>();
    const uint8_t *start = (const uint8_t *)image;
    return std::vector<uint8_t>(start, start + IMG_HEAD_SIZE + (long)image->pitch * image->height);
  };
  for (int i = 0; i < cut_shape_count(); i++) {
    const PieceShape *shape = cut_shape(i);
    const int32_t offsets[4] = {shape->dx, shape->dy, shape->sdx, shape->sdy};
    out.emplace_back((const uint8_t *)offsets, (const uint8_t *)(offsets + 4));
    out.push_back(bytes_of(shape->mask));
    out.push_back(bytes_of(shape->shadow));
  }
  const Piece *pieces = cut_pieces();
  for (int i = 0; i < PIECE_TABLE_MAX; i++) {
    const Piece &piece = pieces[i];
    const int32_t record[4] = {piece.home_x, piece.home_y, piece.shape, piece.neighbour_count};
    out.emplace_back((const uint8_t *)record, (const uint8_t *)(record + 4));
  }
  return out;
}

// Shapes are built on several threads; each thread's scratch and normal table are its own, and a worker
// that runs short of memory hands its shapes back to the main thread. None of it may show in the result.
TEST_F(Cut, ThreadsAndWorkersShortOfMemoryGiveTheSameCut) {
  struct Case {
    int w, h, difficulty, curve;
  };
  const Case cases[] = {{564, 752, 9, 5}, {800, 600, 4, 0}, {333, 517, 9, 7}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " difficulty " << c.difficulty);
    const int gets = ngetmem, frees = nfreemem;
    cut_set_threads(1);
    PuzzleParams one = params(c.w, c.h, c.difficulty, c.curve);
    cut_puzzle(&one);
    const auto plain = cut_snapshot();
    ASSERT_GT(cut_shape_count(), 8);

    cut_set_threads(4);
    PuzzleParams many = params(c.w, c.h, c.difficulty, c.curve);
    cut_puzzle(&many);
    EXPECT_EQ(many.cell_size, one.cell_size);
    EXPECT_TRUE(cut_snapshot() == plain);

    io_mem_fail_tries(1);
    PuzzleParams starved = params(c.w, c.h, c.difficulty, c.curve);
    cut_puzzle(&starved);
    io_mem_fail_tries(0);
    EXPECT_TRUE(cut_snapshot() == plain);
    cut_free_shapes();
    EXPECT_EQ(ngetmem - gets, nfreemem - frees);
  }
  cut_set_threads(0);
}

TEST_F(Cut, GuardKeepsPieceCountWithinTheTable) {
  struct Case {
    int difficulty, w, h, cell, count;
  };
  const Case cases[] = {
      {9, 1600, 40, 21, 76},    // wide and flat at the highest difficulty: 160 cells of 20 would not fit
      {40, 800, 600, 61, 117},  // an index far above 9
      {-5, 800, 600, 300, 4},   // a negative index: the fewest pieces the picture allows
      {-5, 30, 9, 9, 3},        // a picture narrower than the smallest cell
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.w << "x" << c.h);
    PuzzleParams p = params(c.w, c.h, c.difficulty);
    cut_puzzle(&p);
    EXPECT_EQ(p.cell_size, c.cell);
    EXPECT_EQ(p.piece_count, c.count);
    EXPECT_LE(p.piece_count, PIECE_TABLE_MAX);
    for (int i = 0; i < p.piece_count; i++) ASSERT_NE(cut_shape(cut_pieces()[i].shape), nullptr);
  }

  PuzzleParams empty = {200, 30, 5, 0, 300, 7};
  cut_puzzle(&empty);
  EXPECT_EQ(empty.piece_count, 0);
  EXPECT_EQ(cut_shape_count(), 0);
}

TEST_F(Cut, CurveOutOfRangeIsFatal) {
  PuzzleParams p = params(600, 400, 0, 9);
  EXPECT_EQ(testpack::fatal_text([&] { cut_puzzle(&p); }), "curve_get: type out of range(9)");
  p.curve = -1;
  EXPECT_EQ(testpack::fatal_text([&] { cut_puzzle(&p); }), "curve_get: type out of range(-1)");
}

// ---- Pictures of a few shapes, to look at: outline (alpha), bevel (lit as the renderer lights it,
// roughly) and shadow, side by side on a blue ground.
double light_of(int code) {
  if (code == 0) return 0.5025;
  const double e = (15 - (code & 15)) * 6 * M_PI / 180.0, z = ((code >> 4) & 63) * 360 / 64 * M_PI / 180.0;
  const double n[3] = {std::cos(e) * std::cos(z), std::cos(e) * std::sin(z), std::sin(e)};
  const double k = 1.0 / std::sqrt(3.0), l[3] = {-k, k, k};
  const double d = n[0] * l[0] + n[1] * l[1] + n[2] * l[2];
  const double s = 2 * d * n[2] - l[2];
  return 0.2 + (d > 0 ? 0.0655 * d : 0) + (s > 0 ? 0.4585 * s : 0);
}

void save_shape_picture(const PieceShape *shape, const std::string &path) {
  int w, h, sw, sh;
  img_size(shape->mask, &w, &h);
  img_size(shape->shadow, &sw, &sh);
  const int gap = 8, panel = std::max(w, sw);
  QImage out(3 * panel + 4 * gap, std::max(h, sh) + 2 * gap, QImage::Format_RGB32);
  out.fill(qRgb(40, 60, 110));
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      const uint16_t word = word_at(shape->mask, x, y);
      const int alpha = word == CUT_WORD_OPAQUE ? 255 : (word & 31) * 255 / 31;
      out.setPixel(gap + x, gap + y, qRgb(alpha, alpha, alpha));
      if (!word) continue;
      const int grey = word == CUT_WORD_OPAQUE ? 128 : (int)(light_of(word >> 5) * 255.0);
      const QRgb ground = out.pixel(2 * gap + panel + x, gap + y);
      auto mix = [&](int g, int c) { return (g * alpha + c * (255 - alpha)) / 255; };
      out.setPixel(2 * gap + panel + x, gap + y,
                   qRgb(mix(grey, qRed(ground)), mix(grey, qGreen(ground)), mix(grey, qBlue(ground))));
    }
  }
  for (int y = 0; y < sh; y++)
    for (int x = 0; x < sw; x++) {
      const int level = 255 - at(shape->shadow, x, y);
      out.setPixel(3 * gap + 2 * panel + x, gap + y, qRgb(level, level, level));
    }
  ASSERT_TRUE(out.save(QString::fromStdString(path), "PNG")) << path;
}

TEST_F(Cut, SavesPicturesOfShapes) {
  const std::filesystem::path folder = std::filesystem::path(SUITE_BINARY_DIR) / "test-output" / "cut";
  std::filesystem::create_directories(folder);
  struct Case {
    int curve, difficulty;
    std::vector<int> pieces;
  };
  const Case cases[] = {{5, 4, {0, 11, 25}}, {7, 2, {0, 8}}, {1, 9, {14}}, {3, 0, {5}}};
  for (const Case &c : cases) {
    PuzzleParams p = params(800, 600, c.difficulty, c.curve);
    cut_puzzle(&p);
    for (int index : c.pieces) {
      const std::string name = "curve" + std::to_string(c.curve) + "_diff" + std::to_string(c.difficulty) +
                               "_piece" + std::to_string(index) + ".png";
      save_shape_picture(cut_shape(cut_pieces()[index].shape), (folder / name).string());
      EXPECT_TRUE(std::filesystem::exists(folder / name));
    }
  }
}

}  // namespace
