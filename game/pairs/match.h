// The Pair Match game's rules, without a window: the board's geometry, the deal, the turns (flip, pair,
// non-pair, turning back), the keyboard highlight and the solve. Times are the game's milliseconds, given
// by the caller, so that tests can play without a clock.
//
//   match_board    once per game: where the cards of n pairs lie in the play room
//   match_deal     a new game: 2 x n cards in a random order, all face down
//   match_click    a card clicked (or match_press for the highlighted one): what happened
//   match_tick     every tick: a non-pair shown long enough turns back
//   match_card_*   what the drawing shows of a card at a time
#pragma once

#include <cstdint>

enum {
  MATCH_MIN_PAIRS = 2,
  MATCH_MAX_PAIRS = 50,
  MATCH_MAX_CARDS = 2 * MATCH_MAX_PAIRS,
  MATCH_FLIP_MS = 160,          // a card's turn, face down to up or back
  MATCH_SHOW_MS = 1000,         // a non-pair stays up this long after its flip, unless clicked on
  MATCH_TABLE_W = 800,          // the table the card size is computed on
  MATCH_TABLE_H = 600,
};

// What a click did.
enum match_outcome {
  MATCH_IGNORED,                // on a face-up card, during a flip, outside the cards, after the solve
  MATCH_TURNED,                 // the first card of a turn is up
  MATCH_PAIR,                   // the second card matches the first: both stay up
  MATCH_MISS,                   // the second card does not match: both turn back later
  MATCH_SOLVED,                 // the last pair
};

enum match_face { MATCH_DOWN, MATCH_UP, MATCH_FOUND };

// The board in the play room: card places, card size and border, all scaled from the 800 x 600 table.
struct match_geometry {
  int columns, rows;
  int x, y;                     // the board's top left corner
  int pitch;                    // from one card's place to the next (card + two borders)
  int edge;                     // the card's side
  int border;
};

// Lays 2 x pairs cards out in the room (x, y, w, h): the card layout and size of the 800 x 600 table, scaled
// to fit and centred. pairs is clamped to MIN..MAX.
void match_board(int pairs, int x, int y, int w, int h, match_geometry *out);
// The card at a point of the room, -1 when none.
int match_card_at(const match_geometry *g, int cards, int px, int py);
void match_card_rect(const match_geometry *g, int card, int *x, int *y);

// A new game of n pairs (clamped to MIN..MAX) dealt from the seed: every picture 0..n-1 twice, in a random
// order, face down; turns and highlight reset.
void match_deal(int pairs, uint32_t seed);
int match_pairs(void);
int match_cards(void);
int match_picture(int card);    // the picture on a card, -1 when there is no such card

match_outcome match_click(int card, int now_ms);
// The highlight (keyboard): moves by columns and rows within the cards; match_press turns its card.
void match_move(int dx, int dy);
match_outcome match_press(int now_ms);
int match_highlight(void);
// A non-pair whose time is up turns back. 1 when a card began to turn.
int match_tick(int now_ms);

int match_turns(void);          // turns done (two cards each)
int match_found(void);          // pairs found
int match_solved(void);
int match_busy(int now_ms);     // a card is turning
match_face match_card_face(int card);
// How a card shows at a time: 1 when its picture side faces the player, and its width in thousandths
// (1000 flat, towards 0 in the middle of a turn).
int match_card_shows_face(int card, int now_ms, int *width_permille);
