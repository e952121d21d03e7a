// Puzzle interaction: scatter, the mouse rules, turns about the pointer, the close test, merging, pulling
// pieces inside, rectangle selection, hit testing, completion, and the same rules through the window manager.
#include "game/puzzle/play.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/puzzle/curves.h"
#include "game/puzzle/render.h"
#include "game/common/sparkle.h"
#include "game/resources/clip.h"
#include "game/resources/datapack.h"
#include "game/ui/window.h"
#include "platform/clock.h"
#include "shared/curves_table.h"
#include "tests/game/resources/pack_writer.h"
#include "tests/game/ui/ui_fixture.h"

namespace {

enum { ROOM_W = 640, ROOM_H = 480, CELL = 60 };

int completions;
void count_completion() { completions++; }

// The puzzle under test: square 60-pixel pieces, every mask word opaque, homes on the grid, neighbours in the
// cutter's order (above, left, below, right).
Piece pieces[PIECE_TABLE_MAX];
PieceShape shapes[2];

img *mask(int w, int h, uint16_t word) {
  img *m = img_new(w, h, IMG_16BIT);
  int pitch;
  uint8_t *bits = img_bits(m, &pitch, nullptr, nullptr);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) ((uint16_t *)(bits + (long)y * pitch))[x] = word;
  return m;
}

void grid(int cols, int rows, int rotate = 0) {
  img_free(shapes[0].mask);
  shapes[0].mask = mask(CELL, CELL, 0x8000);
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) {
      Piece *p = &pieces[r * cols + c];
      p->home_x = c * CELL;
      p->home_y = r * CELL;
      p->shape = 0;
      int n = 0;
      if (r > 0) p->neighbours[n++] = (r - 1) * cols + c;
      if (c > 0) p->neighbours[n++] = r * cols + c - 1;
      if (r < rows - 1) p->neighbours[n++] = (r + 1) * cols + c;
      if (c < cols - 1) p->neighbours[n++] = r * cols + c + 1;
      p->neighbour_count = n;
    }
  play_begin(pieces, cols * rows, shapes, 1, CELL, rotate);
}

void start_puzzle(int window) {
  completions = 0;
  sparkle_init(-1, -1);
  std::memset(pieces, 0, sizeof pieces);
  std::memset(shapes, 0, sizeof shapes);
  play_setup(ROOM_W, ROOM_H, window, -1, count_completion);
}

void end_puzzle() {
  play_end();
  for (PieceShape &s : shapes) {
    img_free(s.mask);
    img_free(s.shadow);
    s = PieceShape{};
  }
}

// Puts a piece where a test wants it; play_normalize then makes it resting and drawn there.
void place(int index, int x, int y, int angle = 0) {
  Piece *p = &play_pieces()[index];
  p->x = x;
  p->y = y;
  p->angle = angle;
}
Piece *piece(int index) { return &play_pieces()[index]; }

// The middle of the piece's drawn box: inside every opaque square.
void centre(int index, int *x, int *y) {
  *x = (piece(index)->left + piece(index)->right) / 2;
  *y = (piece(index)->top + piece(index)->bottom) / 2;
}
void press(int x, int y, int flags) { play_mouse(EV_MOUSE_DOWN, x, y, flags); }
void release(int x, int y, int flags) { play_mouse(EV_MOUSE_UP, x, y, flags); }

// Quick click on the piece: picked up and following the pointer.
void pick(int index) {
  int x, y;
  centre(index, &x, &y);
  press(x, y, PLAY_LEFT);
  platform_clock_advance(50);
  release(x, y, PLAY_LEFT | PLAY_CAPTURED);
}
void move(int dx, int dy) {
  play_drag_delta(dx, dy, nullptr);
  play_tick();
}
void drop_click() {
  int x, y;
  play_pointer(&x, &y);
  press(x, y, PLAY_LEFT | PLAY_CAPTURED);
}

class Play : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { render_build_tables(); }

  void SetUp() override {
    io_fatal_set_hook(testpack::throwing_hook);
    ASSERT_TRUE(io_video_create(ROOM_W, ROOM_H, 24));
    clip_init(ROOM_W, ROOM_H);
    platform_clock_set_fake(1, 100000);
    start_puzzle(-1);
  }
  void TearDown() override {
    end_puzzle();
    platform_clock_set_fake(0, 0);
    clip_done();
    io_video_close();
    io_fatal_set_hook(nullptr);
  }
};

TEST_F(Play, FirstScatterIsTheSameInEveryRun) {
  grid(4, 3, 1);
  io_platform_srand(1);   // as at program start
  play_scatter();
  // The platform sequence from 1 starts 41, 18467, 6334: piece 0's x, y and quarter turns.
  const int top = CELL + 20;
  EXPECT_EQ(piece(0)->x, 41 % (ROOM_W - CELL));
  EXPECT_EQ(piece(0)->y, top + 18467 % (ROOM_H - CELL - top));
  EXPECT_EQ(piece(0)->angle, 6334 % 4 * 90);

  std::vector<int> first;
  for (Piece *p = play_bottom(); p; p = p->above) first.insert(first.end(), {(int)(p - piece(0)), p->x, p->y, p->angle});
  std::set<int> angles;
  for (int i = 0; i < 12; i++) angles.insert(piece(i)->angle);
  EXPECT_GT(angles.size(), 1u);
  for (int a : angles) EXPECT_EQ(a % 90, 0);

  io_platform_srand(1);
  play_scatter();
  std::vector<int> again;
  for (Piece *p = play_bottom(); p; p = p->above) again.insert(again.end(), {(int)(p - piece(0)), p->x, p->y, p->angle});
  EXPECT_EQ(first, again);
}

TEST_F(Play, RotationOffScattersAtAngleZeroAndDrawsNoAngles) {
  grid(4, 3, 0);
  io_platform_srand(1);
  play_scatter();
  for (int i = 0; i < 12; i++) EXPECT_EQ(piece(i)->angle, 0) << i;
  // Two draws per piece: piece 1's x is the third value of the sequence.
  EXPECT_EQ(piece(1)->x, 6334 % (ROOM_W - CELL));
}

TEST_F(Play, QuickClickLiftsAndTheNextClickDrops) {
  grid(2, 1);
  place(0, 100, 100);
  place(1, 400, 300);
  play_normalize();
  pick(0);
  EXPECT_TRUE(piece(0)->dragging);
  EXPECT_EQ(piece(0)->lift, cut_lift(CELL));
  EXPECT_EQ(play_top(), piece(0));
  move(30, -20);
  EXPECT_EQ(piece(0)->x, 130);
  EXPECT_EQ(piece(0)->y, 80);
  drop_click();
  EXPECT_FALSE(piece(0)->dragging);
  EXPECT_EQ(piece(0)->lift, 0);
  EXPECT_EQ(piece(0)->x, 130);
}

TEST_F(Play, PressDragReleaseDropsOnRelease) {
  grid(2, 1);
  place(0, 100, 100);
  place(1, 400, 300);
  play_normalize();
  int x, y;
  centre(0, &x, &y);
  press(x, y, PLAY_LEFT);
  move(5, 5);
  platform_clock_advance(PLAY_CLICK_MS + 1);
  release(x + 5, y + 5, PLAY_LEFT | PLAY_CAPTURED);
  EXPECT_FALSE(piece(0)->dragging);
  EXPECT_EQ(piece(0)->x, 105);
}

TEST_F(Play, RightClickWhileDraggingTurnsAQuarterAboutThePointer) {
  struct Case {
    int flags;
    int angle;
  } cases[] = {{PLAY_RIGHT | PLAY_CTRL | PLAY_CAPTURED, 90}, {PLAY_RIGHT | PLAY_CAPTURED, 270}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.angle);
    grid(2, 1);
    place(0, 200, 200);
    place(1, 400, 300);
    play_normalize();
    pick(0);
    int px, py;
    play_pointer(&px, &py);
    press(px, py, c.flags);
    play_tick();   // the turn starts: pivot at the pointer
    EXPECT_NE(piece(0)->turn_direction, 0);
    for (int t = 1; t <= 10; t++) {
      play_tick();
      if (t == 5) {
        EXPECT_EQ(piece(0)->angle, c.angle == 90 ? 45 : 315);
      }
    }
    EXPECT_EQ(piece(0)->angle, c.angle);
    EXPECT_EQ(piece(0)->turn_direction, 0);
    // The corner that was at (200, 200) turned about the pointer.
    int rx = 200 - px, ry = 200 - py;
    int ex = c.angle == 90 ? ry : -ry, ey = c.angle == 90 ? -rx : rx;
    EXPECT_EQ(piece(0)->x, px + ex);
    EXPECT_EQ(piece(0)->y, py + ey);
    drop_click();
    play_end();
  }
}

TEST_F(Play, APieceStillTurningDoesNotJoin) {
  for (int turn : {0, 1}) {
    SCOPED_TRACE(turn);
    grid(2, 1);
    place(0, 200, 200);
    place(1, 260, 200);   // exactly in place
    play_normalize();
    pick(0);
    if (turn) {
      int px, py;
      play_pointer(&px, &py);
      press(px, py, PLAY_RIGHT | PLAY_CAPTURED);
    }
    play_tick();   // a turn starts here, still at angle 0
    drop_click();
    EXPECT_EQ(piece(0)->group != -1, !turn);
    play_end();
  }
}

// Piece 0 (A) is dropped near piece 1 (B, its right neighbour) at (dx, dy) from its exact place.
TEST_F(Play, JoinsOnlyAtEqualAnglesAndSmallErrors) {
  struct Case {
    int angle_a, angle_b;
    int ex, ey;
    bool joins;
  } cases[] = {
      {0, 0, 0, 0, true},   {0, 270, 0, 0, false}, {270, 0, 0, 0, false}, {90, 90, 0, 0, true},
      {90, 90, 5, 2, true}, {0, 0, 5, 2, true},    {0, 0, 5, 3, false},   {0, 0, -2, -5, true},
      {180, 180, 4, 4, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle_a << " " << c.angle_b << " (" << c.ex << ", " << c.ey << ")");
    grid(2, 1);
    place(1, 300, 250, c.angle_b);
    // Where A belongs next to B at A's angle: B's position plus A's home offset turned by the angle.
    double rx, ry;
    render_rotate(-CELL, 0, c.angle_a, &rx, &ry);
    place(0, 300 + (int)rx + c.ex, 250 + (int)ry + c.ey, c.angle_a);
    play_normalize();
    pick(0);
    drop_click();
    EXPECT_EQ(piece(0)->group != -1, c.joins);
    if (c.joins) {
      EXPECT_EQ(piece(0)->group, piece(1)->group);
      EXPECT_EQ(piece(0)->x, 300 + (int)rx);   // snapped into place
      EXPECT_EQ(piece(0)->y, 250 + (int)ry);
    }
    play_end();
  }
}

TEST_F(Play, JoiningMovesTheDroppedGroupToTheRestingPiece) {
  grid(3, 1);
  place(0, 100, 100);
  place(1, 163, 101);   // joins 0 when dropped
  place(2, 400, 300);
  play_normalize();
  pick(1);
  drop_click();
  ASSERT_EQ(piece(1)->group, piece(0)->group);
  EXPECT_EQ(piece(0)->x, 100);   // B stays
  EXPECT_EQ(piece(1)->x, 160);
  EXPECT_EQ(piece(1)->below, piece(0));

  // Now the group {0, 1} is carried close to piece 2 and snaps to it; piece 2 stays put.
  pick(0);
  EXPECT_TRUE(piece(1)->dragging);
  move(400 - 120 - 100 + 2, 300 - 100 - 1);
  drop_click();
  EXPECT_EQ(piece(2)->x, 400);
  EXPECT_EQ(piece(2)->y, 300);
  EXPECT_EQ(piece(0)->x, 280);
  EXPECT_EQ(piece(1)->x, 340);
  EXPECT_EQ(piece(0)->y, 300);
  EXPECT_EQ(piece(0)->group, piece(2)->group);
  EXPECT_EQ(play_progress(), 100);
  EXPECT_TRUE(play_solved());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(sparkle_counter(), -1);   // stopped at completion
}

TEST_F(Play, ProgressCountsJoinedNeighbourEntries) {
  grid(2, 2);
  place(0, 100, 100);
  place(1, 160, 100);
  place(2, 300, 300);
  place(3, 500, 300);
  play_normalize();
  EXPECT_EQ(play_progress(), 0);
  pick(1);
  drop_click();
  EXPECT_EQ(play_progress(), 25);   // 2 of 8 entries
  EXPECT_FALSE(play_solved());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(sparkle_counter(), 0);  // the sparkle runs where they joined
}

TEST_F(Play, DroppedPiecesArePulledBackInside) {
  struct Case {
    int dx, dy;
    int cx, cy;   // box centre after the drop
  } cases[] = {
      {-300, 0, 0, 229}, {600, 0, ROOM_W, 229}, {0, -400, 229, 0}, {0, 400, 229, ROOM_H},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    grid(2, 1);
    place(0, 200, 200);
    place(1, 400, 300);
    play_normalize();
    pick(0);
    move(c.dx, c.dy);
    drop_click();
    int32_t box[4];
    render_piece_box(piece(0), box);
    EXPECT_EQ((box[0] + box[2]) / 2, c.cx);
    EXPECT_EQ((box[1] + box[3]) / 2, c.cy);
    play_end();
  }
}

TEST_F(Play, AGroupIsPulledInByItsSmallestShift) {
  grid(2, 1);
  place(0, 100, 200);
  place(1, 160, 200);
  play_normalize();
  pick(1);
  drop_click();   // joined
  ASSERT_NE(piece(0)->group, -1);
  pick(0);
  move(-180, 0);   // piece 0's centre at -50, piece 1's at 9: piece 1 is inside, nothing moves
  drop_click();
  EXPECT_EQ(piece(0)->x, -80);
  pick(1);
  move(-60, 0);    // centres at -110 and -50: the smaller shift, 50, moves both
  drop_click();
  EXPECT_EQ(piece(0)->x, -90);
  EXPECT_EQ(piece(1)->x, -30);
}

TEST_F(Play, RectangleSelectionTogglesWholeGroupsOnce) {
  grid(3, 1);
  place(0, 100, 100);
  place(1, 160, 100);
  place(2, 300, 100);
  play_normalize();
  pick(1);
  drop_click();   // {0, 1} joined
  // The band catches the centres of 0 and 1 (both of the group) and 2.
  play_rubber_end(100, 100, 260, 60);
  for (int i = 0; i < 3; i++) EXPECT_TRUE(piece(i)->selected) << i;
  // A band over piece 1's centre alone (within cell / 5 = 12 pixels) deselects the whole group.
  play_rubber_end(189 + 12, 130, 0, 0);
  EXPECT_FALSE(piece(0)->selected);
  EXPECT_FALSE(piece(1)->selected);
  EXPECT_TRUE(piece(2)->selected);
  play_rubber_end(189 + 13, 130, 0, 0);   // just outside the margin
  EXPECT_FALSE(piece(1)->selected);
}

TEST_F(Play, SelectionClicksAndDeselection) {
  grid(3, 1);
  place(0, 100, 100);
  place(1, 300, 100);
  place(2, 500, 100);
  play_normalize();
  int x0, y0, x1, y1;
  centre(0, &x0, &y0);
  centre(1, &x1, &y1);
  press(x0, y0, PLAY_LEFT | PLAY_CTRL);
  press(x1, y1, PLAY_LEFT | PLAY_CTRL);
  EXPECT_TRUE(piece(0)->selected && piece(1)->selected);
  // With Ctrl a press on empty space keeps the selection: its rectangle adds by toggling.
  EXPECT_EQ(play_mouse(EV_MOUSE_DOWN, 5, 470, PLAY_LEFT | PLAY_CTRL), 1);
  EXPECT_TRUE(piece(0)->selected && piece(1)->selected);
  // Picking up a selected piece carries the whole selection, in its stacking order, to the top.
  press(x1, y1, PLAY_LEFT);
  EXPECT_TRUE(piece(0)->dragging && piece(1)->dragging);
  EXPECT_FALSE(piece(2)->dragging);
  EXPECT_EQ(play_top(), piece(1));
  EXPECT_EQ(piece(1)->below, piece(0));
  press(x1, y1, PLAY_LEFT | PLAY_CAPTURED);
  // A right press on a resting piece does nothing; on empty space it deselects.
  EXPECT_EQ(play_mouse(EV_MOUSE_DOWN, x0, y0, PLAY_RIGHT), 0);
  EXPECT_TRUE(piece(0)->selected);
  press(5, 470, PLAY_RIGHT);
  EXPECT_FALSE(piece(0)->selected || piece(1)->selected);
}

TEST_F(Play, HitTestingFollowsTheTurnedMaskAndItsHoles) {
  grid(2, 1);
  // A 40 x 20 mask with a transparent block at texels u 0..19, v 10..19.
  img_free(shapes[0].mask);
  shapes[0].mask = mask(40, 20, 0x8000);
  int pitch;
  uint8_t *bits = img_bits(shapes[0].mask, &pitch, nullptr, nullptr);
  for (int v = 10; v < 20; v++)
    for (int u = 0; u < 20; u++) ((uint16_t *)(bits + v * pitch))[u] = 0;
  shapes[1].mask = mask(CELL, CELL, 0x8000);
  pieces[1].shape = 1;
  play_begin(pieces, 2, shapes, 2, CELL, 0);
  place(0, 100, 100, 90);   // turned: texel (u, v) lands at (100 + v, 100 - u)
  place(1, 110, 60, 0);     // under piece 0: x 110..169, y 60..119
  play_normalize();
  play_to_top(piece(0));
  struct Case {
    int x, y;
    int hit;   // -1 none
  } cases[] = {
      {100, 100, 0},   // texel (0, 0)
      {105, 90, 0},    // texel (10, 5)
      {115, 70, 0},    // texel (30, 15)
      {115, 90, 1},    // texel (10, 15) is transparent: piece 1 underneath
      {100, 61, 0},    // texel (39, 0)
      {100, 60, -1},   // texel (40, 0) is past the mask
      {95, 80, -1},
  };
  for (const Case &c : cases) {
    Piece *hit = play_hit_test(c.x, c.y);
    EXPECT_EQ(hit ? (int)(hit - piece(0)) : -1, c.hit) << c.x << ", " << c.y;
  }
}

TEST_F(Play, OffScreenPiecesAreNeitherVisibleNorHit) {
  grid(2, 1);
  place(0, 100, 100);
  place(1, 300, 100);
  play_normalize();
  Piece *p = piece(0);
  p->x = -500;
  render_geometry(p);
  EXPECT_EQ(p->right, -1);
  EXPECT_EQ(play_hit_test(0, 110), nullptr);
}

TEST_F(Play, EndOfGameCompletesTurnsAndDropsWithoutCompletion) {
  grid(2, 1);
  place(0, 200, 200);
  place(1, 400, 200);
  play_normalize();
  pick(0);
  int px, py;
  play_pointer(&px, &py);
  press(px, py, PLAY_RIGHT | PLAY_CTRL | PLAY_CAPTURED);
  play_tick();
  play_tick();
  ASSERT_EQ(pieces[0].angle, 9);
  play_end();
  EXPECT_EQ(pieces[0].angle, 90);
  EXPECT_EQ(pieces[0].turn_direction, 0);
  EXPECT_FALSE(pieces[0].dragging);
  EXPECT_EQ(pieces[0].lift, 0);
  EXPECT_EQ(play_piece_count(), 0);

  // A piece carried into place joins as the game ends, but the completion does not run.
  grid(2, 1);
  place(0, 200, 200);
  place(1, 260, 200);
  play_normalize();
  pick(0);
  play_end();
  EXPECT_NE(pieces[0].group, -1);
  EXPECT_EQ(pieces[0].group, pieces[1].group);
  EXPECT_EQ(completions, 0);
}

TEST_F(Play, PiecesThatDoNotFitTheirTablesAreRefused) {
  grid(2, 1);
  pieces[1].shape = 1;
  EXPECT_EQ(testpack::fatal_text([] { play_begin(pieces, 2, shapes, 1, CELL, 0); }),
            "play_begin: piece 1 has no shape (1)");
  pieces[1].shape = 0;
  pieces[1].neighbours[0] = 2;
  EXPECT_EQ(testpack::fatal_text([] { play_begin(pieces, 2, shapes, 1, CELL, 0); }),
            "play_begin: piece 1 has no neighbour 2");
  EXPECT_EQ(testpack::fatal_text([] { play_begin(pieces, PIECE_TABLE_MAX + 1, shapes, 1, CELL, 0); }),
            "play_begin: piece table full (126)");
  pieces[1].neighbours[0] = 0;
  play_begin(pieces, 2, shapes, 1, CELL, 0);
}

// A real cut (curve 5, knobs and bevels): the pieces laid out solved but apart, then carried into place one by
// one through a pixel of their own mask; the last join completes the puzzle.
TEST_F(Play, ARealCutIsSolvedPieceByPiece) {
  std::vector<testpack::file> files;
  for (int i = 0; i < CURVE_COUNT; i++) {
    testpack::bytes data;
    for (int k = 0; k < curve_raw_table[i].count; k++) {
      testpack::put_u32(data, (uint32_t)curve_raw_table[i].xy[k][0]);
      testpack::put_u32(data, (uint32_t)curve_raw_table[i].xy[k][1]);
    }
    files.push_back({"curves/c_" + std::to_string(i) + ".crv", data});
  }
  testpack::write_file("data.pck", testpack::make_pack(files));
  dp_open("data.pck");
  curves_load();
  PuzzleParams params = {200, CUT_JITTER_PERCENT, 5, 300, 200, 0};
  params.cell_size = cut_cell_size(1, 300, 200);
  cut_puzzle(&params);
  ASSERT_GE(params.piece_count, 4);
  play_begin_cut(&params, 0);
  io_platform_srand(1);
  play_scatter();
  play_place_homes();
  // Solved shape, each piece pushed 15 pixels further out per column and row.
  int cols = 0, rows = 0, ox = 0, oy = 0;
  cut_grid(&params, &cols, &rows, &ox, &oy);
  for (int i = 0; i < params.piece_count; i++)
    place(i, 100 + piece(i)->home_x + i % cols * 15, 100 + piece(i)->home_y + i / cols * 15);
  play_normalize();
  EXPECT_EQ(play_progress(), 0);
  const int x0 = piece(0)->x, y0 = piece(0)->y;
  for (int i = 1; i < params.piece_count; i++) {
    Piece *p = piece(i);
    int hx = -1, hy = -1;
    for (int y = p->top; y <= p->bottom && hx < 0; y++)
      for (int x = p->left; x <= p->right && hx < 0; x++)
        if (play_hit_test(x, y) == p) hx = x, hy = y;
    ASSERT_GE(hx, 0) << i;
    press(hx, hy, PLAY_LEFT);
    // Back to where it belongs next to piece 0, which never moves.
    int tx = piece(0)->x + p->home_x - piece(0)->home_x, ty = piece(0)->y + p->home_y - piece(0)->home_y;
    play_drag_delta(tx - p->x, ty - p->y, nullptr);
    play_tick();
    press(hx, hy, PLAY_LEFT | PLAY_CAPTURED);
    EXPECT_EQ(p->group, piece(0)->group) << i;
    EXPECT_EQ(completions, i == params.piece_count - 1 ? 1 : 0);
  }
  EXPECT_EQ(play_progress(), 100);
  EXPECT_EQ(piece(0)->x, x0);
  EXPECT_EQ(piece(0)->y, y0);
  end_puzzle();   // frees the cut's shapes
  curves_free();
  dp_done();
}

// The same rules as the play room hosts them: input through the kernel and the window manager, its capture with
// the flags it adds, its drop when the capture ends, and its rubber band.
class PlayInRoom : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    render_build_tables();
    room = make_root([](int, io_event *e) { return play_event(e); });
    start_puzzle(room);
  }
  void TearDown() override {
    end_puzzle();
    UiTest::TearDown();
  }
  int room = -1;
};

TEST_F(PlayInRoom, DragsDropsAndSelectsThroughTheWindowManager) {
  grid(2, 1);
  place(0, 100, 100);
  place(1, 400, 300);
  play_normalize();
  press(130, 130);
  EXPECT_EQ(window_drag_mode(), DRAG_CAPTURE);
  drag_to(150, 140);
  tick();
  EXPECT_EQ(piece(0)->x, 120);
  EXPECT_EQ(piece(0)->y, 110);
  platform_clock_advance(400);
  release(150, 140);
  EXPECT_EQ(window_drag_mode(), DRAG_NONE);
  EXPECT_FALSE(piece(0)->dragging);

  // A quick click: the piece follows the pointer after the release; the next press drops it.
  press(150, 140);
  release(150, 140);
  EXPECT_TRUE(piece(0)->dragging);
  move(170, 150);
  tick();
  EXPECT_EQ(piece(0)->x, 140);
  press(170, 150);
  EXPECT_FALSE(piece(0)->dragging);
  release(170, 150);

  // A press on empty space starts the rubber band; its end selects what it covers.
  press(90, 90);
  EXPECT_EQ(window_drag_mode(), DRAG_RUBBER);
  drag_to(220, 220);
  release(220, 220);
  EXPECT_TRUE(piece(0)->selected);
  EXPECT_FALSE(piece(1)->selected);
}

}  // namespace
