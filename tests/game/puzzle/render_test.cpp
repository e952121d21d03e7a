// Piece rendering on small screens: the tables, lit and tinted pixels, shadows, turned quads and their boxes,
// repaint marks through the clip grid, and the join sparkle.
#include "game/puzzle/render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/puzzle/play.h"
#include "game/common/sparkle.h"
#include "game/resources/clip.h"
#include "game/resources/datapack.h"
#include "game/resources/filecache.h"
#include "tests/game/resources/pack_writer.h"

namespace {

enum { W = 64, H = 64 };   // 32-pixel clip cells, 2 x 2

struct rgb {
  int b, g, r;
  bool operator==(const rgb &o) const { return b == o.b && g == o.g && r == o.r; }
};
std::ostream &operator<<(std::ostream &out, const rgb &c) { return out << "(" << c.b << ", " << c.g << ", " << c.r << ")"; }

const rgb background = {50, 60, 70};

class Render : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { render_build_tables(); }

  void SetUp() override {
    io_fatal_set_hook(testpack::throwing_hook);
    ASSERT_TRUE(io_video_create(W, H, 24));
    clip_init(W, H);
    std::memset(pieces, 0, sizeof pieces);
    std::memset(shapes, 0, sizeof shapes);
    picture = img_new(W, H, IMG_24BIT);
    // Picture pixel (x, y) = (blue x, green y, red 200) unless a test sets it.
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) set_picture(x, y, {x, y, 200});
    render_set_picture(picture);
    play_setup(W, H, -1, -1, nullptr);
  }
  void TearDown() override {
    if (screen.buf) io_video_end_paint();
    play_end();
    for (PieceShape &s : shapes) {
      img_free(s.mask);
      img_free(s.shadow);
    }
    render_set_picture(nullptr);
    img_free(picture);
    clip_done();
    io_video_close();
    io_fatal_set_hook(nullptr);
  }

  void set_picture(int x, int y, rgb c) {
    int pitch;
    uint8_t *p = img_bits(picture, &pitch, nullptr, nullptr) + y * pitch + x * 3;
    p[0] = (uint8_t)c.b, p[1] = (uint8_t)c.g, p[2] = (uint8_t)c.r;
  }

  // Shape 0: a w x h piece mask of the given words, row by row; optionally an 8-bit shadow mask.
  void shape(int w, int h, std::initializer_list<uint16_t> words) {
    shapes[0].mask = img_new(w, h, IMG_16BIT);
    int pitch;
    uint8_t *bits = img_bits(shapes[0].mask, &pitch, nullptr, nullptr);
    auto it = words.begin();
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) ((uint16_t *)(bits + y * pitch))[x] = *it++;
  }
  void solid(int w, int h) {
    shapes[0].mask = img_new(w, h, IMG_16BIT);
    int pitch;
    uint8_t *bits = img_bits(shapes[0].mask, &pitch, nullptr, nullptr);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) ((uint16_t *)(bits + y * pitch))[x] = 0x8000;
  }
  void shadow(int w, int h, int sdx, int sdy, std::initializer_list<uint8_t> levels) {
    shapes[0].shadow = img_new(w, h, IMG_8BIT);
    int pitch;
    uint8_t *bits = img_bits(shapes[0].shadow, &pitch, nullptr, nullptr);
    auto it = levels.begin();
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) bits[y * pitch + x] = *it++;
    shapes[0].sdx = sdx;
    shapes[0].sdy = sdy;
  }
  // One piece of shape 0 at (x, y), its home at the picture's corner.
  Piece *one_piece(int x, int y, int angle = 0) {
    play_begin(pieces, 1, shapes, 1, 60, 0);
    Piece *p = &pieces[0];
    p->x = x, p->y = y, p->angle = angle;
    render_geometry(p);
    p->last_x = p->x, p->last_y = p->y, p->last_angle = p->angle;
    return p;
  }

  // A frame: the screen cleared to the background, everything dirty, the pieces drawn as the play room does.
  static void frame() {
    if (!screen.buf) io_video_begin_paint();
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) put(x, y, background);
    clip_mark(0, 0, W, H);
    render_update();
    render_draw_resting();
    render_draw_lifted();
  }
  static void put(int x, int y, rgb c) {
    uint8_t *p = screen.buf + (long)y * screen.pitch + x * 3;
    p[0] = (uint8_t)c.b, p[1] = (uint8_t)c.g, p[2] = (uint8_t)c.r;
  }
  static rgb at(int x, int y) {
    const uint8_t *p = screen.buf + (long)y * screen.pitch + x * 3;
    return {p[0], p[1], p[2]};
  }

  Piece pieces[4];
  PieceShape shapes[1];
  img *picture = nullptr;
};

// Normal code of azimuth step a (64 to the circle, counter-clockwise from the right, y up) and elevation step e.
int code(int azimuth, int elevation) { return azimuth * 16 + (15 - elevation); }

TEST_F(Render, TablesHoldTheLightModel) {
  EXPECT_NEAR(render_light_intensity(0), 0.5025, 0.0005);
  const uint16_t *t = render_light_table();
  const uint8_t *c = render_colour_table(), *f = render_fade_table();
  EXPECT_EQ(t[0 * 32 + 31], (16 * 32 + 31) * 64);   // flat: light level 16
  for (int i : {0, 5000, 32767}) EXPECT_EQ(t[i], t[i + 32768]);
  EXPECT_EQ(c[16 * 8192 + 31 * 256 + 100], 104);
  EXPECT_EQ(f[200 * 256 + 31], 0);
  EXPECT_EQ(f[200 * 256 + 0], 200);
  EXPECT_EQ(f[200 * 256 + 0x60 + 16], f[200 * 256 + 16]);   // only the low 5 bits of the word count

  // A bevel facing up and to the left is lit, one facing down and to the right is shaded.
  const int up_left = code(24, 7), down_right = code(56, 7);
  EXPECT_GT(t[up_left * 32 + 31], t[0 * 32 + 31]);
  EXPECT_LT(t[down_right * 32 + 31], t[0 * 32 + 31]);
  // Turning the piece turns its normals: whatever faces the upper left of the screen gets that light.
  struct Case {
    int angle, azimuth;   // the piece's turn, and the mask's azimuth that then faces up-left on the screen
  } cases[] = {{0, 24}, {90, 8}, {180, 56}, {270, 40}};
  for (const Case &k : cases)
    EXPECT_EQ(t[render_light_base(k.angle) + code(k.azimuth, 7) * 32 + 31], t[up_left * 32 + 31]) << k.angle;
}

TEST_F(Render, MaskWordsCopyLightOrLeaveThePixel) {
  shape(4, 1, {0x8000, 31, 16, 0});
  set_picture(0, 0, {10, 20, 30});
  set_picture(1, 0, {100, 100, 100});
  set_picture(2, 0, {100, 100, 100});
  Piece *p = one_piece(10, 12);
  frame();
  EXPECT_EQ(at(10, 12), (rgb{10, 20, 30}));      // 0x8000: the picture unchanged
  EXPECT_EQ(at(11, 12), (rgb{104, 104, 104}));   // flat, alpha 31: light level 16 over any destination
  // flat, alpha 16: nearest(15 x d / 31) + nearest(16 x 104 / 31) = 24 + 54 for d = 50
  EXPECT_EQ(at(12, 12), (rgb{24 + 54, 29 + 54, 34 + 54}));
  EXPECT_EQ(at(13, 12), background);
  EXPECT_EQ(at(9, 12), background);

  p->selected = 1;
  p->dirty = 1;
  frame();
  EXPECT_EQ(at(10, 12), (rgb{10, 20, 255}));     // selected: opaque red
  EXPECT_EQ(at(11, 12), (rgb{104, 104, 255}));   // blended red lit from 255
}

TEST_F(Render, LiftedPiecesCastTheirShadowFirst) {
  shape(2, 1, {0, 0x8000});
  shadow(3, 1, 0, 1, {255, 128, 0});
  Piece *p = one_piece(20, 20);
  frame();
  EXPECT_EQ(at(21, 22), background);   // resting: no shadow
  p->lift = 1;                         // shadow at (20, 20) + (0, 1) + (1, 1)
  frame();
  EXPECT_EQ(at(21, 22), (rgb{0, 0, 0}));                  // level 255: black
  EXPECT_EQ(at(22, 22), (rgb{25, 30, 35}));   // level 128: d x 127 / 255 to the nearest
  EXPECT_EQ(at(23, 22), background);
  EXPECT_EQ(at(21, 20), (rgb{1, 0, 200}));   // the piece above its shadow
}

TEST_F(Render, TurnedPiecesMapTexelsAndBoxesByQuarter) {
  // A 3 x 2 mask, all opaque: the picture texel (u, v) shows where the turn puts it.
  shape(3, 2, {0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000});
  struct Case {
    int angle;
    int left, top, right, bottom;
    int ux, uy, vx, vy;   // screen step of one texel along u and along v
  } cases[] = {
      {0, 30, 30, 32, 31, 1, 0, 0, 1},
      {90, 30, 28, 31, 30, 0, -1, 1, 0},
      {180, 28, 29, 30, 30, -1, 0, 0, -1},
      {270, 29, 30, 30, 32, 0, 1, -1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.angle);
    Piece *p = one_piece(30, 30, c.angle);
    EXPECT_EQ(p->left, c.left);
    EXPECT_EQ(p->top, c.top);
    EXPECT_EQ(p->right, c.right);
    EXPECT_EQ(p->bottom, c.bottom);
    frame();
    for (int v = 0; v < 2; v++)
      for (int u = 0; u < 3; u++)
        EXPECT_EQ(at(30 + u * c.ux + v * c.vx, 30 + u * c.uy + v * c.vy), (rgb{u, v, 200})) << u << ", " << v;
    if (screen.buf) io_video_end_paint();
  }
}

// Mid-turn the quad is scan-converted: the rounded corners (30, 30), (44, 16), (58, 30), (44, 44) of a 21 x 21
// mask at 45 degrees, each pixel showing its nearest texel.
TEST_F(Render, MidTurnPiecesAreScanConvertedByTheirQuad) {
  solid(21, 21);
  Piece *p = one_piece(30, 30, 45);
  EXPECT_EQ(p->quad[1].x, 44);
  EXPECT_EQ(p->quad[1].y, 16);
  EXPECT_EQ(p->left, 30);
  EXPECT_EQ(p->top, 16);
  EXPECT_EQ(p->right, 58);
  EXPECT_EQ(p->bottom, 44);
  frame();
  EXPECT_EQ(at(44, 30), (rgb{10, 10, 200}));
  EXPECT_EQ(at(44, 20), (rgb{17, 3, 200}));
  EXPECT_EQ(at(50, 30), (rgb{14, 14, 200}));
  EXPECT_EQ(at(31, 17), background);
  EXPECT_EQ(at(57, 43), background);
}

TEST_F(Render, OffScreenPiecesAreInvisible) {
  shape(2, 2, {0x8000, 0x8000, 0x8000, 0x8000});
  Piece *p = one_piece(W + 5, 10);
  EXPECT_EQ(p->right, -1);
  frame();
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) ASSERT_EQ(at(x, y), background);
  // A box reaching in from outside is clamped to the screen.
  p = one_piece(-1, -1);
  EXPECT_EQ(p->left, 0);
  EXPECT_EQ(p->right, 0);
}

TEST_F(Render, MovesMarkOldAndNewAreasAndDrawingStaysInDirtyCells) {
  shape(4, 4, std::initializer_list<uint16_t>{0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000,
                                              0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000});
  Piece *p = one_piece(4, 4);
  io_video_begin_paint();
  clip_flush();
  render_update();
  EXPECT_FALSE(clip_cell_dirty(0, 0));   // nothing changed, nothing marked
  p->x = 40;   // from cell (0, 0) to cell (1, 0)
  render_update();
  EXPECT_TRUE(clip_cell_dirty(0, 0));
  EXPECT_TRUE(clip_cell_dirty(1, 0));
  EXPECT_FALSE(clip_cell_dirty(0, 1));
  EXPECT_FALSE(clip_cell_dirty(1, 1));

  // Across a cell border with only the left cell dirty, only the left part is drawn.
  clip_flush();
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) put(x, y, background);
  p->x = 30;
  render_geometry(p);
  p->last_x = 30;
  clip_mark(0, 0, 1, 1);
  render_draw_resting();
  EXPECT_EQ(at(31, 4), (rgb{1, 0, 200}));
  EXPECT_EQ(at(32, 4), background);
}

TEST_F(Render, SparkleShowsEightFramesOfTwoTicksAndRestarts) {
  sparkle_init(-1, -1);
  sparkle_start(20, 20);
  sparkle_start(40, 40);   // restart: frame 0 at the new place
  int x, y;
  sparkle_square(&x, &y);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 8);
  std::vector<int> frames;
  for (int t = 0; t < 17; t++) {
    frames.push_back(sparkle_counter() < 0 ? -1 : sparkle_counter() / SPARKLE_TICKS);
    sparkle_tick();
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, -1}));

  // A restart repaints the old square as well as the new one.
  sparkle_start(32, 32);
  clip_flush();
  sparkle_start(64, 64);
  EXPECT_TRUE(clip_cell_dirty(0, 0));    // the old square at (0, 0)
  EXPECT_FALSE(clip_cell_dirty(1, 1));   // the new one is marked by its ticks
  sparkle_tick();
  EXPECT_TRUE(clip_cell_dirty(1, 1));
  sparkle_stop();
  EXPECT_EQ(sparkle_counter(), -1);
}

// The frame drawn is counter / 2 of the eight 32 x 32 frames side by side in "img/connected.img".
TEST_F(Render, SparkleDrawsItsCurrentFrame) {
  testpack::bytes image = testpack::make_img(SPARKLE_SIZE * SPARKLE_FRAMES, SPARKLE_SIZE, IMG_24BIT);
  for (int y = 0; y < SPARKLE_SIZE; y++)
    for (int x = 0; x < SPARKLE_SIZE * SPARKLE_FRAMES; x++)
      for (int c = 0; c < 3; c++) image[36 + (y * SPARKLE_SIZE * SPARKLE_FRAMES + x) * 3 + c] = (uint8_t)(x / SPARKLE_SIZE * 10);
  testpack::write_file("fx.pck", testpack::make_pack({{"img/connected.img", image}}));
  dp_open("fx.pck");
  sparkle_init(-1, img_load("img/connected.img"));
  sparkle_start(40, 40);
  for (int t = 0; t < 5; t++) sparkle_tick();
  io_video_begin_paint();
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) put(x, y, background);
  clip_mark(0, 0, W, H);
  sparkle_draw();
  EXPECT_EQ(at(8, 8), (rgb{20, 20, 20}));
  EXPECT_EQ(at(39, 39), (rgb{20, 20, 20}));
  EXPECT_EQ(at(40, 40), background);
  sparkle_init(-1, -1);
  cache_done();
  dp_done();
}

}  // namespace
