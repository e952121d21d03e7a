// The picture preview without widgets: where the picture and the tiles go, and the piece grid's pixels
// checked against the lattice and curves computed here from the shared cut rules and curve table.
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shared/curves_table.h"
#include "shared/cutrules.h"
#include "studio/projects/picture.h"
#include "studio/projects/project.h"
#include "studio/settings/preview.h"

static const QRgb black = 0xFF000000;

TEST(PreviewGeometry, PictureIsFittedAndCentredInTheFrame) {
  struct {
    int w, h;
    QRect place;
  } cases[] = {
      {1200, 800, QRect(46, 19, 558, 372)},    // tall for the frame: full height
      {4000, 1000, QRect(10, 126, 630, 157)},  // wide: full width
      {100, 50, QRect(10, 47, 630, 315)},      // small pictures are enlarged
      {630, 372, QRect(10, 19, 630, 372)},
      {0, 10, QRect()},
      {5000, 1, QRect()},                      // fitted to no height at all
  };
  for (const auto &c : cases) EXPECT_EQ(preview_place(c.w, c.h), c.place) << c.w << " x " << c.h;
}

TEST(PreviewGeometry, TilesAndTheirHitTest) {
  const QRect place(10, 47, 630, 315);
  // 4 x 4 on a picture 630 wide: 157 each, the last column reaches the edge (159).
  EXPECT_EQ(preview_tile_rect(place, 4, 4, 0, 0), QRect(10, 47, 157, 78));
  EXPECT_EQ(preview_tile_rect(place, 4, 4, 3, 3), QRect(10 + 471, 47 + 234, 159, 81));
  struct {
    QPoint at;
    int cols, rows;
    bool hit;
    int column, row;
  } clicks[] = {
      {{10 + 629, 47}, 4, 4, true, 3, 0},        // the last pixel column: the last tile column
      {{10, 47 + 314}, 4, 4, true, 0, 3},        // the last pixel row
      {{10 + 156, 47 + 77}, 4, 4, true, 0, 0},
      {{10 + 157, 47 + 78}, 4, 4, true, 1, 1},   // first pixel of the second tile as drawn
      {{10 + 546, 47}, 8, 8, true, 7, 0},        // the wide last tile of 8: all of it is the last column
      {{10 + 545, 47}, 8, 8, true, 6, 0},
      {{9, 100}, 4, 4, false, 0, 0},
      {{10 + 630, 100}, 4, 4, false, 0, 0},
      {{100, 47 + 315}, 4, 4, false, 0, 0},
      {{100, 100}, 0, 4, false, 0, 0},
  };
  for (const auto &c : clicks) {
    int column = -1, row = -1;
    ASSERT_EQ(preview_tile_at(place, c.cols, c.rows, c.at, &column, &row), c.hit) << c.at.x() << "," << c.at.y();
    if (c.hit) {
      EXPECT_EQ(QPoint(column, row), QPoint(c.column, c.row)) << c.at.x() << "," << c.at.y();
    }
  }
}

// ---- The piece grid's pixels -------------------------------------------------------------------------------
// The platform sequence, written out again here from its definition.
static int platform_draw(void *context, int n) {
  uint32_t *state = (uint32_t *)context;
  *state = *state * 214013u + 2531011u;
  return (int)((*state >> 16) & 0x7FFF) % n;
}

struct Edge {
  QPointF control[CURVE_RAW_MAX_POINTS];
  int count;
};

// Every edge of the grid the rules give for a picture placed at `place`.
static QVector<Edge> expected_edges(const QRect &place, int difficulty, int style, CutGrid *grid, int *cell) {
  *cell = cutrules_fit_cell_size(cutrules_cell_size(difficulty, place.width(), place.height()), place.width(),
                                 place.height());
  cutrules_grid(*cell, place.width(), place.height(), grid);
  QVector<LatticePoint> lattice(cutrules_lattice_size(grid->cols, grid->rows));
  uint32_t state = 1234567;
  cutrules_lattice(lattice.data(), lattice.size(), grid->cols, grid->rows, *cell, *cell / 5, style, platform_draw, &state);
  const int ox = place.x() + grid->offset_x, oy = place.y() + grid->offset_y;
  QVector<Edge> edges;
  auto add = [&](int type, int sx, int sy, int ex, int ey) {
    Edge e;
    const curve_raw &raw = curve_raw_table[type & CURVE_NUMBER_MASK];
    curve_point p[CURVE_RAW_MAX_POINTS];
    for (int i = 0; i < raw.count; i++) p[i] = {(double)raw.xy[i][0], (double)raw.xy[i][1]};
    curve_normalise(p, raw.count);
    if (type & CURVE_MIRROR)
      for (int i = 0; i < raw.count; i++) p[i].y = -p[i].y;
    curve_place_points(p, raw.count, sx, sy, ex, ey);
    for (int i = 0; i < raw.count; i++) e.control[i] = QPointF(std::floor(p[i].x + 0.5), std::floor(p[i].y + 0.5));
    e.count = raw.count;
    edges << e;
  };
  const int stride = grid->cols + 1;
  for (int m = 0; m <= grid->rows; m++)
    for (int k = 0; k <= grid->cols; k++) {
      const LatticePoint &p = lattice[m * stride + k];
      const int dx = ox - (k > 0), dy = oy - (m > 0);
      if (k < grid->cols) add(p.h_type, p.x + dx, p.y + dy, lattice[m * stride + k + 1].x + dx, lattice[m * stride + k + 1].y + dy);
      if (m < grid->rows) add(p.v_type, p.x + dx, p.y + dy, lattice[(m + 1) * stride + k].x + dx, lattice[(m + 1) * stride + k].y + dy);
    }
  return edges;
}

static QPointF bezier(const QPointF *b, double t) {
  const double u = 1 - t;
  return u * u * u * b[0] + 3 * u * u * t * b[1] + 3 * u * t * t * b[2] + t * t * t * b[3];
}

static QImage draw_grid(QRgb picture, const QRect &place, int difficulty, int style) {
  QImage target(650, 461, QImage::Format_RGB32);
  target.fill(picture);
  QPainter painter(&target);
  preview_draw_jigsaw(painter, place, difficulty, style);
  return target;
}

TEST(PiecePreview, EveryEdgeLiesWhereTheRulesPutItAndIsDrawnOnce) {
  const QRect place = preview_place(800, 600);
  for (int style : {1, 5, 7}) {
    const QImage image = draw_grid(black, place, 4, style);
    CutGrid grid;
    int cell = 0;
    const QVector<Edge> edges = expected_edges(place, 4, style, &grid, &cell);
    ASSERT_EQ(grid.cols * grid.rows, 54) << "496 x 372 at difficulty 4: 9 x 6";

    // Along every curve a lit pixel lies within a pixel of the exact point; XORed twice it would be dark.
    QImage near(image.size(), QImage::Format_Grayscale8);
    near.fill(0);
    int misses = 0;
    for (const Edge &e : edges)
      for (int s = 0; s + 3 < e.count; s += 3)
        for (int i = 0; i <= 200; i++) {
          const QPointF p = bezier(e.control + s, i / 200.0);
          const int px = (int)std::floor(p.x() + 0.5), py = (int)std::floor(p.y() + 0.5);
          bool lit = false;
          for (int y = py - 2; y <= py + 2; y++)
            for (int x = px - 2; x <= px + 2; x++) {
              if (!image.valid(x, y)) continue;
              near.setPixel(x, y, 255);
              if (std::abs(x - px) <= 1 && std::abs(y - py) <= 1 && image.pixel(x, y) != black) lit = true;
            }
          if (!lit) misses++;
        }
    EXPECT_EQ(misses, 0) << "style " << style;

    // Nothing is drawn away from the curves, and every lit pixel is the picture XOR 243,243,243 once.
    int stray = 0, other = 0;
    for (int y = 0; y < image.height(); y++)
      for (int x = 0; x < image.width(); x++) {
        const QRgb p = image.pixel(x, y);
        if (p == black) continue;
        if (p != qRgb(243, 243, 243)) other++;
        if (!qGray(near.pixel(x, y))) stray++;
      }
    EXPECT_EQ(stray, 0) << "style " << style;
    EXPECT_EQ(other, 0) << "style " << style;

    // The border is four straight lines on the grid's outermost pixels, with nothing outside them.
    const int left = place.x() + grid.offset_x, top = place.y() + grid.offset_y;
    const int right = left + grid.cols * cell - 1, bottom = top + grid.rows * cell - 1;
    for (int x = left; x <= right; x++) {
      EXPECT_NE(image.pixel(x, top), black) << x;
      EXPECT_NE(image.pixel(x, bottom), black) << x;
      EXPECT_EQ(image.pixel(x, top - 1), black) << x;
      EXPECT_EQ(image.pixel(x, bottom + 1), black) << x;
    }
    for (int y = top; y <= bottom; y++) {
      EXPECT_NE(image.pixel(left, y), black) << y;
      EXPECT_NE(image.pixel(right, y), black) << y;
      EXPECT_EQ(image.pixel(left - 1, y), black) << y;
      EXPECT_EQ(image.pixel(right + 1, y), black) << y;
    }
  }
}

TEST(PiecePreview, XorIsUndoneByASecondDrawingAndTheGridRepeats) {
  const QRect place = preview_place(1024, 768);
  const QRgb colour = qRgb(10, 200, 77);
  QImage once = draw_grid(colour, place, 9, 3);
  EXPECT_EQ(once, draw_grid(colour, place, 9, 3)) << "the sequence is reseeded for every drawing";
  const QRgb lit = qRgb(10 ^ 243, 200 ^ 243, 77 ^ 243);
  int lines = 0;
  for (int y = 0; y < once.height(); y++)
    for (int x = 0; x < once.width(); x++) {
      const QRgb p = once.pixel(x, y);
      ASSERT_TRUE(p == colour || p == lit) << x << "," << y;
      lines += p == lit;
    }
  EXPECT_GT(lines, 3000);
  QPainter painter(&once);
  preview_draw_jigsaw(painter, place, 9, 3);
  painter.end();
  QImage plain(once.size(), once.format());
  plain.fill(colour);
  EXPECT_EQ(once, plain);
}

TEST(PiecePreview, StoredValuesOutOfRangeAreClamped) {
  const QRect place = preview_place(640, 480);
  EXPECT_EQ(draw_grid(black, place, 12, -3), draw_grid(black, place, 9, 0));
  EXPECT_EQ(draw_grid(black, place, -4, 11), draw_grid(black, place, 0, 7));
  EXPECT_NE(draw_grid(black, place, 9, 0), draw_grid(black, place, 8, 0));
}

TEST(PiecePreview, ThePreviewLatticeIsNotTheGames) {
  LatticePoint preview[PREVIEW_LATTICE_MAX], game[PREVIEW_LATTICE_MAX];
  PreviewCut cut;
  const int n = preview_jigsaw_cut(600, 400, 4, 2, preview, PREVIEW_LATTICE_MAX, &cut);
  ASSERT_EQ(n, 11 * 7);
  EXPECT_EQ(cut.cell, 60);   // the game's rule: 600 x 400 at difficulty 4 cuts 60-pixel cells
  ASSERT_EQ(cutrules_lattice(game, PREVIEW_LATTICE_MAX, 10, 6, 60, 18, 2, nullptr, nullptr), n);
  int moved = 0;
  for (int i = 0; i < n; i++) {
    // 20 % of 60: inner points move by -12..+11, border points stay.
    EXPECT_GE(preview[i].x - (i % 11) * 60, -12);
    EXPECT_LE(preview[i].x - (i % 11) * 60, 11);
    moved += preview[i].x != game[i].x || preview[i].y != game[i].y;
    EXPECT_EQ(preview[i].h_type, game[i].h_type);
    EXPECT_EQ(preview[i].v_type, game[i].v_type);
  }
  EXPECT_GT(moved, 30);
  EXPECT_EQ(preview_jigsaw_cut(0, 400, 4, 2, preview, PREVIEW_LATTICE_MAX, &cut), 0);
}

// ---- The open project ---------------------------------------------------------------------------------------
class OpenProject : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folders.isValid());
    ASSERT_TRUE(project_folders_init_at((folders.path() + "/projects").toUtf8().constData(),
                                        (folders.path() + "/kso0").toUtf8().constData()));
    project_new(KIND_JIGSAW);
  }
  void TearDown() override {
    project_folders_done();
    preview_forget();
  }
  static void give_picture(int w, int h, uint32_t colour) {
    pic_free(project.picture_bitmap);
    project.picture_bitmap = pic_new(w, h, IMG_24BIT);
    pic_fill(project.picture_bitmap, colour);
    strcpy(project.picture, "image.jpg");
  }
  static QImage paint(bool show_blank) {
    QImage page(650, 461, QImage::Format_RGB32);
    page.fill(qRgb(243, 243, 243));
    QPainter painter(&page);
    preview_paint(painter, show_blank);
    return page;
  }
  QTemporaryDir folders;
};

TEST_F(OpenProject, WithoutAPictureOnlyTheFrameIsDrawn) {
  const QImage page = paint(true);
  EXPECT_EQ(page.pixel(10, 19), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixel(639, 390), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixel(640, 391), qRgb(243, 243, 243));
  for (int y = 20; y < 390; y++)
    for (int x = 11; x < 639; x++) ASSERT_EQ(page.pixel(x, y), qRgb(243, 243, 243)) << x << "," << y;
}

TEST_F(OpenProject, KindChoosesGridTilesOrPictureAndANewPictureIsNoticed) {
  give_picture(400, 300, 0x00204080);
  QRect place;
  const QImage &fitted = preview_picture(&place);
  EXPECT_EQ(place, QRect(77, 19, 496, 372));
  EXPECT_EQ(fitted.pixel(200, 200), qRgb(0x20, 0x40, 0x80));
  const QRgb lit = qRgb(0x20 ^ 243, 0x40 ^ 243, 0x80 ^ 243);
  LatticePoint points[PREVIEW_LATTICE_MAX];
  PreviewCut cut;
  ASSERT_GT(preview_jigsaw_cut(place.width(), place.height(), 5, 1, points, PREVIEW_LATTICE_MAX, &cut), 0);
  EXPECT_EQ(paint(false).pixel(place.x() + cut.grid.offset_x + 1, place.y() + cut.grid.offset_y), lit)
      << "the grid's top border";

  // Tile Shuffle: lines at the tile edges and, with show_blank, the blank tile in page grey.
  project.kind = KIND_TILE_SHUFFLE;
  project_set_grid(4, 4);
  project_set_blank_tile(3, 3);
  const QRect blank = preview_tile_rect(place, 4, 4, 3, 3);
  EXPECT_EQ(paint(false).pixel(blank.center()), qRgb(0x20, 0x40, 0x80));
  const QImage with_blank = paint(true);
  EXPECT_EQ(with_blank.pixel(blank.center()), qRgb(243, 243, 243));
  EXPECT_EQ(with_blank.pixel(place.x() + 124, place.y() + 50), lit);   // the line between columns 0 and 1
  EXPECT_EQ(with_blank.pixel(place.x() + 123, place.y() + 50), qRgb(0x20, 0x40, 0x80));

  // Pair Match: the picture only.
  project.kind = KIND_PAIR_MATCH;
  EXPECT_EQ(paint(true).pixel(place.x() + 124, place.y() + 50), qRgb(0x20, 0x40, 0x80));

  // A new picture of the same size (perhaps at the same address) replaces the kept one.
  give_picture(400, 300, 0x00C0C0C0);
  EXPECT_EQ(preview_picture(&place).pixel(200, 200), qRgb(0xC0, 0xC0, 0xC0));
  project.picture[0] = 0;
  EXPECT_TRUE(preview_picture(&place).isNull());
}
