// Drawing the Pair Match cards on the locked screen: the card backs, the faces, the narrowing of a card
// that turns, and the keyboard highlight. The room (table.cpp) decides when; this module draws what the rules
// (match.h) say a card shows at a time.
#pragma once

#include <cstdint>

#include "game/pairs/match.h"
#include "game/resources/img.h"

enum {
  CARD_FACE_COLOUR = 0xFFFFFF,
  CARD_EDGE_COLOUR = 0x303030,
  CARD_HIGHLIGHT_COLOUR = 0xFFD040,
};

#define CARD_BACK_ASSET "img/cardback.img"

// What the cards are drawn with: a face per picture (fitted into the card, null draws a blank face) and
// the card back at the card's size.
struct carddraw_set {
  const match_geometry *board;
  img *const *faces;
  const img *back;
  int highlight;   // the highlighted card, -1 for none
};

// Fills a rectangle of the screen, cut to the screen.
void carddraw_fill(int x, int y, int w, int h, uint32_t colour);
// Every card of the deal as it shows at now_ms.
void carddraw_cards(const carddraw_set *set, int now_ms);
// The game's card back art from the data pack ("img/cardback.img") fitted to edge x edge; the drawn one of
// carddraw_own_back when the pack lacks it or it cannot be used.
img *carddraw_default_back(int edge);
// The drawn card back at edge x edge: a blue card with a lattice of light lines and a light frame.
img *carddraw_own_back(int edge);
