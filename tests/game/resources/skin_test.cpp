// The skin: colour syntax in ge_init, bevel and caption pieces through a recording blitter, the alpha-copy
// blitter, icons, and the line frame drawn into a real screen.
#include "game/resources/skin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/datapack.h"
#include "game/resources/draw.h"
#include "game/resources/filecache.h"
#include "platform/window.h"
#include "tests/game/resources/pack_writer.h"

using namespace testpack;

namespace {

// Listed in colour-index order: write_skin writes kKeys[i] for colour i, and ge_init's fatal
// messages name these keys.
const char *const kKeys[GE_COLOURS] = {
    "Bevel_LT", "Bevel_T", "Bevel_RT", "Bevel_L", "Bevel_R", "Bevel_LB", "Bevel_B", "Bevel_RB",
    "ButtonTextActive", "ButtonTextInactive", "ButtonTextHover", "ButtonTextShadow",
    "TrackbarText", "TrackbarTextShadow", "WindowTitleText", "WindowTitleTextShadow",
    "EditBoxText", "EditBoxBackground", "MsgBoxText", "MsgBoxTextShadow",
    "PreviewOutlineActive", "PreviewOutlineInactive", "PreviewNumberOfPiecesText",
    "PreviewNumberOfPiecesTextShadow", "PreviewBottomText", "PreviewBottomTextShadow", "PreviewSurprise",
    "RoomTitleBar", "RoomTitleBarText", "RoomTitleBarTextShadow", "Selection", "CreateDesk",
    "CreateDeskOutline", "CreateDeskPresentSize", "CreateCurvePreview", "GalleryOutline"};

// Colour i is "i 0 <i + 1>" unless overridden.
void write_skin(const std::vector<std::pair<int, std::string>> &overrides, int drop = -1) {
  // With green 0, colour 35 packs to 35 * 65536 + 36. A drop index leaves that key out of the file
  // entirely, and a later override for the same index wins.
  std::ofstream out("skin.ini");
  out << "[COLORS]\n";
  for (int i = 0; i < GE_COLOURS; i++) {
    if (i == drop) continue;
    std::string value = std::to_string(i) + " 0 " + std::to_string(i + 1);
    for (const auto &o : overrides)
      if (o.first == i) value = o.second;
    out << kKeys[i] << "=" << value << "\n";
  }
}

// One recorded call: the sheet image, the target position, the source corner on the sheet and the
// size copied.
struct blit {
  const img *image;
  int x, y, sx, sy, w, h;
};
std::vector<blit> blits;
void recording_blitter(const img *image, int x, int y, int sx, int sy, int w, int h) {
  blits.push_back({image, x, y, sx, sy, w, h});
}

class Skin : public ::testing::Test {
 protected:
  void SetUp() override {
    io_fatal_set_hook(throwing_hook);
    // Two 24-bit sheets with alpha: 192 x 272 for active and 64 x 76 for inactive, their pixels a
    // running count from make_img.
    write_file("skin.pck", make_pack({{"img/active.img", make_img(192, 272, IMG_24BIT | IMG_ALPHA)},
                                      {"img/inactive.img", make_img(64, 76, IMG_24BIT | IMG_ALPHA)}}));
    dp_open("skin.pck");
    write_skin({});
    ge_init("skin.ini");
    previous = ge_set_blitter(recording_blitter);
    ge_set_origin(0, 0);
    blits.clear();
  }
  void TearDown() override {
    ge_set_blitter(previous);
    ge_set_origin(0, 0);
    cache_done();
    dp_done();
    io_fatal_set_hook(nullptr);
  }
  // The pieces drawn, as "piece@x,y" (cut tiles show their width as "piece/w").
  static std::string drawn() {
    // Pieces are recognised by their source corner in ge_bevel_pieces. A blit whose size differs
    // from its piece gets "/wxh" before "@x,y", so 1/6x12@12,0 is piece 1 cut to 6 x 12 at (12,
    // 0).
    std::string s;
    for (const blit &b : blits) {
      int piece = -1;
      for (int i = 0; i < GE_BEVEL_PIECES; i++)
        if (ge_bevel_pieces[i].x == b.sx && ge_bevel_pieces[i].y == b.sy) piece = i;
      s += (s.empty() ? "" : " ") + std::to_string(piece);
      if (b.w != ge_bevel_pieces[piece].w || b.h != ge_bevel_pieces[piece].h)
        s += "/" + std::to_string(b.w) + "x" + std::to_string(b.h);
      s += "@" + std::to_string(b.x) + "," + std::to_string(b.y);
    }
    return s;
  }
  ge_blitter previous;
};

TEST_F(Skin, ColoursFollowTheirSyntax) {
  EXPECT_EQ(ge_colour(0), 1);
  EXPECT_EQ(ge_colour(35), 35 * 65536 + 36);
  write_skin({{3, "Transparent"}, {8, "255 0 0"}});
  ge_init("skin.ini");
  EXPECT_EQ(ge_colour(3), -1);
  EXPECT_EQ(ge_colour(8), 0xFF0000);

  // Two components are not a colour, and the fatal message names the key, here the one at index
  // 14.
  write_skin({{14, "12 34"}});
  EXPECT_EQ(fatal_text([] { ge_init("skin.ini"); }), "ge_init: color WindowTitleText not found\n");
  write_skin({}, 35);
  EXPECT_EQ(fatal_text([] { ge_init("skin.ini"); }), "ge_init: color GalleryOutline not found\n");
}

TEST_F(Skin, TheShippedSkinFileHasEveryColour) {
  ge_init(SUITE_SOURCE_DIR "/assets/skin.ini");  // a missing or malformed colour would be fatal
  EXPECT_NE(ge_colour(GE_WINDOW_TITLE_TEXT), -1);
}

TEST_F(Skin, NarrowBevelDrawsItsCornersButNoTopOrBottomEdge) {
  ge_set_origin(100, 200);
  // The origin shifts the box to (110, 220). With 12 x 12 corners, the right ones sit at 110 + 24
  // - 12 = 122 and the bottom ones at 220 + 40 - 12 = 248, and the 4-high side piece repeats from
  // 232.
  ge_bevel(0, 10, 20, 24, 40);
  // Corners; then only the side columns (12..28 high) and no inside, since left == right.
  EXPECT_EQ(drawn(), "0@110,220 4@122,220 20@110,248 24@122,248 10@110,232 10@110,236 10@110,240 10@110,244"
                     " 14@122,232 14@122,236 14@122,240 14@122,244");
  const img *active = img_lock(ge_sheet(GE_SHEET_ACTIVE));
  for (const blit &b : blits) EXPECT_EQ(b.image, active);
  img_unlock(ge_sheet(GE_SHEET_ACTIVE));
}

// For 30 x 30 the middle strip is 30 - 2 * 12 = 6 wide, so the edges are cut to 6, and each side
// ends with a 2-high cut (18 - 16). GE_HOLLOW drops the inside piece 11. The ALT corners are 6
// high, so the sides run from y 6 to 24. GE_FLAT tiles piece 11 (12 x 4) over everything: 12 + 12
// + 6 across, and seven rows plus one 2-high row down.
TEST_F(Skin, BevelStylesChooseSheetSidesAndInside) {
  struct Case {
    int style;
    const char *pieces;
  } cases[] = {
      // 30 x 30: corners, a 6-pixel top and bottom edge, a 6-pixel left and right edge, the inside.
      {0, "0@0,0 4@18,0 20@0,18 24@18,18 1/6x12@12,0 21/6x12@12,18 10@0,12 10/12x2@0,16 14@18,12"
          " 14/12x2@18,16 11/6x4@12,12 11/6x2@12,16"},
      {GE_HOLLOW, "0@0,0 4@18,0 20@0,18 24@18,18 1/6x12@12,0 21/6x12@12,18 10@0,12 10/12x2@0,16"
                  " 14@18,12 14/12x2@18,16"},
      {GE_ALT_LEFT | GE_ALT_RIGHT | GE_ALT_TOP | GE_ALT_BOTTOM,
       "8@0,0 7@18,0 18@0,24 17@18,24 6/6x6@12,0 16/6x6@12,24 13@0,6 13@0,10 13@0,14"
       " 13@0,18 13/12x2@0,22 12@18,6 12@18,10 12@18,14 12@18,18 12/12x2@18,22"
       " 11/6x4@12,6 11/6x4@12,10 11/6x4@12,14 11/6x4@12,18 11/6x2@12,22"},
      {GE_FLAT, "11@0,0 11@12,0 11/6x4@24,0 11@0,4 11@12,4 11/6x4@24,4 11@0,8 11@12,8 11/6x4@24,8 11@0,12"
                " 11@12,12 11/6x4@24,12 11@0,16 11@12,16 11/6x4@24,16 11@0,20 11@12,20 11/6x4@24,20 11@0,24"
                " 11@12,24 11/6x4@24,24 11/12x2@0,28 11/12x2@12,28 11/6x2@24,28"},
  };
  for (const Case &c : cases) {
    blits.clear();
    ge_bevel(c.style, 0, 0, 30, 30);
    EXPECT_EQ(drawn(), c.pieces) << c.style;
  }
  blits.clear();
  ge_bevel(GE_INACTIVE, 0, 0, 24, 24);
  // A 24 x 24 box is just the four corners, here taken from the inactive sheet.
  ASSERT_EQ(blits.size(), 4u);
  EXPECT_EQ(blits[0].image, img_lock(ge_sheet(GE_SHEET_INACTIVE)));
  img_unlock(ge_sheet(GE_SHEET_INACTIVE));
}

TEST_F(Skin, CaptionStripEndsWhereItsButtonsLeaveRoom) {
  struct Case {
    int movable, collapsible, hideable;
    const char *pieces;
  } cases[] = {
      {1, 0, 0, "25@5,7 26@17,7 27@29,7 27@41,7 27@53,7 27@65,7 27@77,7 27@89,7 27@101,7 27@113,7 27@125,7"
                " 27@137,7 27@149,7 27@161,7 27/8x18@173,7 28@181,7 29@193,7"},
      {0, 1, 0, "25@5,7 31@17,7 32@29,7 32@41,7 32@53,7 32@65,7 32@77,7 32@89,7 32@101,7 32@113,7 32@125,7"
                " 32/8x18@137,7 33@145,7 34@157,7 30@187,7 29@193,7"},
      {0, 0, 1, "25@5,7 31@17,7 32@29,7 32@41,7 32@53,7 32@65,7 32@77,7 32@89,7 32@101,7 32@113,7 32@125,7"
                " 32@137,7 32@149,7 32/2x18@161,7 33@163,7 34@175,7"},
  };
  for (const Case &c : cases) {
    blits.clear();
    // From x 5 each strip opens with piece 25 and tiles a 12-wide piece, cutting the last tile to
    // fit. Movable ends with 28 at 181 and 29 at 193 = 5 + 188. Collapsible stops tiling at 137,
    // then adds 33, 34 and 30 before the same 29. Hideable tiles on to 161 and ends with 34 at
    // 175, without 29.
    ge_caption(5, 7, 200, c.movable, c.collapsible, c.hideable);
    EXPECT_EQ(drawn(), c.pieces) << c.movable << c.collapsible << c.hideable;
  }
  // A movable window 200 wide without buttons ends with piece 29 at x + 188.
  blits.clear();
  ge_caption(0, 0, 200, 1, 0, 0);
  EXPECT_EQ(blits.back().sx, 48);
  EXPECT_EQ(blits.back().sy, 0);
  EXPECT_EQ(blits.back().x, 188);
}

TEST_F(Skin, IconsAndTheAlphaCopyIntoAnImage) {
  int w, h;
  ge_icon_size(37, &w, &h);
  // Icon 37 is 48 x 48, while icon 49 reports a width of 0.
  EXPECT_EQ(w, 48);
  EXPECT_EQ(h, 48);
  ge_icon_size(49, &w, &h);
  EXPECT_EQ(w, 0);
  ge_set_origin(3, 4);
  ge_icon(28, 10, 10);
  ASSERT_EQ(blits.size(), 1u);
  // The origin (3, 4) is added, so x 10 lands at 13. Icon 28 copies an 18 x 24 area from (114,
  // 112) on the sheet.
  EXPECT_EQ(blits[0].x, 13);
  EXPECT_EQ(blits[0].sx, 114);
  EXPECT_EQ(blits[0].sy, 112);
  EXPECT_EQ(blits[0].w, 18);
  EXPECT_EQ(blits[0].h, 24);

  // Into an image: the sheet's alpha bytes, origin (0, 0), and the blitter and origin restored afterwards.
  img *target = img_new(40, 40, IMG_8BIT);
  img_fill(target, 0);
  blits.clear();
  ge_bevel_to_image(target, GE_INACTIVE, 2, 2, 24, 24);
  EXPECT_TRUE(blits.empty());
  const img *sheet = img_lock(ge_sheet(GE_SHEET_INACTIVE));
  img_view sv, tv;
  img_view_of(sheet, 0, 18, &sv);  // piece 0 of the inactive sheet
  img_view_of(target, 2, 2, &tv);
  // Target pixels equal the alpha bytes of piece 0, whose source corner is (0, 18) on the inactive
  // sheet. The check at row 5, column 7 uses each image's own stride.
  EXPECT_EQ(tv.pixels[0], sv.alpha[0]);
  EXPECT_EQ(tv.pixels[5 * tv.stride + 7], sv.alpha[5 * sv.astride + 7]);
  img_unlock(ge_sheet(GE_SHEET_INACTIVE));
  // The pixel just left of (2, 2) stays 0, so nothing is written before the box.
  EXPECT_EQ(tv.pixels[-1], 0);
  int ox, oy;
  ge_get_origin(&ox, &oy);
  EXPECT_EQ(ox, 3);
  EXPECT_EQ(oy, 4);
  ge_icon(0, 0, 0);
  // One new blit reaches the recorder, which shows the recording blitter was put back.
  EXPECT_EQ(blits.size(), 1u);
  img_free(target);
}

TEST_F(Skin, LineFrameLeavesOutTransparentParts) {
  win_init(0, nullptr);
  write_skin({{GE_BEVEL_T, "transparent"},
              {GE_BEVEL_LT, "255 0 0"}, {GE_BEVEL_RT, "0 255 0"}, {GE_BEVEL_L, "0 0 255"},
              {GE_BEVEL_R, "255 255 0"}, {GE_BEVEL_LB, "0 255 255"}, {GE_BEVEL_B, "255 0 255"},
              {GE_BEVEL_RB, "128 128 128"}});
  ge_init("skin.ini");
  ASSERT_TRUE(io_video_create(32, 24, 24));
  io_video_begin_paint();
  ge_set_origin(1, 2);
  ge_frame(2, 3, 10, 8);  // absolute (3, 5) to (12, 12)
  auto colour = [](int x, int y) {
    // Each pixel is three bytes stored blue, green, red, so p[2] is the red component.
    const uint8_t *p = screen.buf + (long)y * screen.pitch + x * 3;
    return (int32_t)(p[2] << 16 | p[1] << 8 | p[0]);
  };
  EXPECT_EQ(colour(3, 5), 0xFF0000);
  EXPECT_EQ(colour(12, 5), 0x00FF00);
  EXPECT_EQ(colour(12, 12), 0x808080);
  EXPECT_EQ(colour(3, 12), 0x00FFFF);
  // x 4 to 11 lies between the corners at 3 and 12. The transparent top edge leaves those pixels
  // 0, while the bottom edge is drawn.
  for (int x = 4; x <= 11; x++) {
    EXPECT_EQ(colour(x, 5), 0) << x;         // the transparent top edge
    EXPECT_EQ(colour(x, 12), 0xFF00FF) << x; // bottom edge
  }
  for (int y = 6; y <= 11; y++) {
    EXPECT_EQ(colour(3, y), 0x0000FF) << y;
    EXPECT_EQ(colour(12, y), 0xFFFF00) << y;
  }
  EXPECT_EQ(colour(2, 8), 0);
  EXPECT_EQ(colour(13, 8), 0);
  io_video_end_paint();
  io_video_close();
}

}  // namespace
