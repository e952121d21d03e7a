// The Pair Match cards on a small screen: which card back the game takes (the pack's art fitted to the card,
// or the drawn one), and what a face-down, a face-up and a highlighted card show.
#include "game/pairs/carddraw.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/clip.h"
#include "game/resources/datapack.h"
#include "game/resources/draw.h"
#include "game/resources/filecache.h"
#include "tests/game/resources/pack_writer.h"

namespace {

enum { W = 640, H = 480, EDGE = 40 };

uint32_t pixel(const img *image, int x, int y) {
  int pitch;
  const uint8_t *p = img_bits(image, &pitch, nullptr, nullptr) + y * pitch + x * 3;
  return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
}

uint32_t screen_pixel(int x, int y) {
  const uint8_t *p = screen.buf + y * screen.pitch + x * 3;
  return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
}

class CardDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    io_fatal_set_hook(testpack::throwing_hook);
    ASSERT_TRUE(io_video_create(W, H, 24));
    clip_init(W, H);
  }
  void TearDown() override {
    if (screen.buf) io_video_end_paint();
    cache_done();
    dp_done();
    clip_done();
    io_video_close();
    io_fatal_set_hook(nullptr);
  }
};

// A 24-bit picture of one colour (blue, green, red bytes) as an IMG file of the given format.
testpack::bytes art(int w, int h, int format) {
  testpack::bytes image = testpack::make_img(w, h, format);
  for (size_t i = 36; i < 36 + (size_t)w * h * 3 && (format & 0x0F) == 3; i += 3) {
    image[i] = 0xC0, image[i + 1] = 0x40, image[i + 2] = 0x20;
  }
  if ((format & 0x0F) == 3)
    for (size_t i = 36 + (size_t)w * h * 3; i < image.size(); i++) image[i] = 0xFF;   // opaque
  return image;
}

TEST_F(CardDraw, TheBackIsThePacksArtFittedToTheCardOrElseTheDrawnOne) {
  const struct {
    const char *why;
    std::vector<testpack::file> pack;
    bool art;
  } cases[] = {
      {"no pack", {}, false},
      {"a pack without the card back", {{"img/other.img", art(8, 8, 3)}}, false},
      {"the card back in colour", {{CARD_BACK_ASSET, art(200, 200, 3)}}, true},
      {"the card back with alpha", {{CARD_BACK_ASSET, art(64, 64, 0x13)}}, true},
      {"the card back in 8 bits", {{CARD_BACK_ASSET, art(64, 64, 1)}}, false},
  };
  img *drawn = carddraw_own_back(EDGE);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.why);
    if (!c.pack.empty()) {
      testpack::write_file("cards.pck", testpack::make_pack(c.pack));
      dp_open("cards.pck");
    }
    img *back = carddraw_default_back(EDGE);
    ASSERT_EQ(back->width, EDGE);
    ASSERT_EQ(back->height, EDGE);
    int differ = 0;
    for (int y = 0; y < EDGE; y++)
      for (int x = 0; x < EDGE; x++) {
        if (c.art) {
          EXPECT_EQ(pixel(back, x, y), 0x2040C0u) << x << ", " << y;
        }
        differ += pixel(back, x, y) != pixel(drawn, x, y);
      }
    if (!c.art) {
      EXPECT_EQ(differ, 0);
    }
    img_free(back);
    cache_done();
    dp_done();
  }
  img_free(drawn);
}

// Card 0 face up after its turn, card 1 face down and highlighted: the face, the back, the highlight in the
// border around card 1 and nothing of it around card 0.
TEST_F(CardDraw, FaceDownFaceUpAndHighlight) {
  match_geometry board;
  match_board(2, 0, 0, W, H, &board);
  match_deal(2, 7);
  ASSERT_EQ(match_click(0, 0), MATCH_TURNED);
  img *faces[2] = {img_new(EDGE, EDGE, IMG_24BIT), img_new(EDGE, EDGE, IMG_24BIT)};
  img_fill(faces[0], 0x11AA33);
  img_fill(faces[1], 0x11AA33);
  img *back = img_new(board.edge, board.edge, IMG_24BIT);
  img_fill(back, 0x2B4F8C);
  io_video_begin_paint();
  const carddraw_set set = {&board, faces, back, 1};
  carddraw_cards(&set, MATCH_FLIP_MS + 1);
  int x0, y0, x1, y1;
  match_card_rect(&board, 0, &x0, &y0);
  match_card_rect(&board, 1, &x1, &y1);
  EXPECT_EQ(screen_pixel(x0 + board.edge / 2, y0 + board.edge / 2), 0x11AA33u);
  EXPECT_EQ(screen_pixel(x1 + board.edge / 2, y1 + board.edge / 2), 0x2B4F8Cu);
  ASSERT_GE(board.border, 2);   // the card's dark edge line lies one pixel out, the highlight beyond it
  EXPECT_EQ(screen_pixel(x1 - board.border, y1 + board.edge / 2), (uint32_t)CARD_HIGHLIGHT_COLOUR);
  EXPECT_NE(screen_pixel(x0 - board.border, y0 + board.edge / 2), (uint32_t)CARD_HIGHLIGHT_COLOUR);
  img_free(faces[0]);
  img_free(faces[1]);
  img_free(back);
}

}  // namespace
