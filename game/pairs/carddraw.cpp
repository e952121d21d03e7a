// Drawing the Pair Match cards: backs, faces, turning cards and the highlight.
#include "game/pairs/carddraw.h"

#include <algorithm>

#include "game/common/background.h"
#include "game/kernel/video.h"
#include "game/resources/datapack.h"
#include "game/resources/draw.h"

enum {
  CARD_BACK_COLOUR = 0x2B4F8C,
  CARD_BACK_LINE = 0x6F93D0,
};

void carddraw_fill(int x, int y, int w, int h, uint32_t colour) {
  // Left and top are raised to 0, and the size is cut at the right and bottom screen edges;
  // nothing is drawn when no area is left.
  x = std::max(x, 0);
  y = std::max(y, 0);
  w = std::min(w, screen.width - x);
  h = std::min(h, screen.height - y);
  if (w <= 0 || h <= 0) return;
  img_view v;
  img_screen_view(x, y, &v);
  v.w = w;
  v.h = h;
  img_view_fill(&v, colour);
}

static void draw_card(const carddraw_set *set, int card, int now_ms) {
  const match_geometry *g = set->board;
  // width is in thousandths of the card; 1000 is full width unless match_card_shows_face lowers it
  // for a turning card.
  int x, y, width = 1000;
  match_card_rect(g, card, &x, &y);
  const int edge = g->edge, b = g->border;
  // The highlight is drawn first as a border b pixels wide, so the card covers its middle.
  if (card == set->highlight) carddraw_fill(x - b, y - b, edge + 2 * b, edge + 2 * b, CARD_HIGHLIGHT_COLOUR);
  const int face_up = match_card_shows_face(card, now_ms, &width);
  // Edge 80 at width 500 gives w 40 and cut 20, centring the narrowed card; at least 1 pixel stays
  // visible.
  const int w = std::max(1, edge * width / 1000), cut = (edge - w) / 2;
  // The edge colour reaches one pixel past the narrowed card on every side.
  carddraw_fill(x + cut - 1, y - 1, w + 2, edge + 2, CARD_EDGE_COLOUR);
  if (face_up) {
    carddraw_fill(x + cut, y, w, edge, CARD_FACE_COLOUR);
    const img *face = set->faces[match_picture(card)];
    if (face) {
      const int fx = x + (edge - face->width) / 2, fy = y + (edge - face->height) / 2;
      // The centred picture is clipped to the visible strip; left - fx picks the matching source
      // column.
      const int left = std::max(x + cut, fx), right = std::min(x + cut + w, fx + face->width);
      if (right > left) img_draw(face, left, fy, left - fx, 0, right - left, face->height);
    }
  } else {
    // Starting at source column cut shows the middle strip of the back, as it would look when
    // turned.
    img_draw(set->back, x + cut, y, cut, 0, w, edge);
  }
}

void carddraw_cards(const carddraw_set *set, int now_ms) {
  for (int i = 0; i < match_cards(); i++) draw_card(set, i, now_ms);
}

img *carddraw_own_back(int edge) {
  img *back = img_new(edge, edge, IMG_SCREEN);
  img_fill(back, CARD_BACK_COLOUR);
  const int step = std::max(6, edge / 8);
  // d runs over every diagonal offset; drawing each pixel also at x2 mirrors the lines into a
  // crosshatch, spaced step pixels apart.
  for (int d = -edge; d < edge; d += step)
    for (int i = 0; i < edge; i++) {
      const int x1 = i, y1 = i + d, x2 = edge - 1 - i;
      if (y1 >= 0 && y1 < edge) {
        img_fill_rect(back, x1, y1, 1, 1, CARD_BACK_LINE);
        img_fill_rect(back, x2, y1, 1, 1, CARD_BACK_LINE);
      }
    }
  // A one-pixel frame in the face colour, inset by at least 2 pixels.
  const int frame = std::max(2, edge / 16);
  img_fill_rect(back, frame, frame, edge - 2 * frame, 1, CARD_FACE_COLOUR);
  img_fill_rect(back, frame, edge - frame - 1, edge - 2 * frame, 1, CARD_FACE_COLOUR);
  img_fill_rect(back, frame, frame, 1, edge - 2 * frame, CARD_FACE_COLOUR);
  img_fill_rect(back, edge - frame - 1, frame, 1, edge - 2 * frame, CARD_FACE_COLOUR);
  return back;
}

img *carddraw_default_back(int edge) {
  // Without the asset in the data pack, the generated back is used.
  if (dp_get_index(CARD_BACK_ASSET, 0) < 0) return carddraw_own_back(edge);
  const int id = img_load(CARD_BACK_ASSET);
  const img *art = img_lock(id);
  img *back = nullptr;
  // Only 24-bit art, with or without alpha, is used; any other format falls back to the generated
  // back.
  if (art && (art->format & ~IMG_ALPHA) == IMG_24BIT) {
    // Converted to the screen's format at its own size, then fitted to the card.
    img *art_screen = img_new(art->width, art->height, IMG_SCREEN);
    img_view from, to;
    img_view_of(art, 0, 0, &from);
    img_view_of(art_screen, 0, 0, &to);
    img_convert(&from, &to);
    back = img_new(edge, edge, IMG_SCREEN);
    // When resampling fails the generated back is used instead.
    if (!bg_try_resample(back, art_screen, BG_SMOOTH)) {
      img_free(back);
      back = nullptr;
    }
    img_free(art_screen);
  }
  // Unlocked on every path once loaded, whether or not the art was usable.
  img_unlock(id);
  return back ? back : carddraw_own_back(edge);
}
