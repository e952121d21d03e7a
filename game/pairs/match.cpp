// The Pair Match rules: geometry, deal, turns and highlight. State in one block; no window calls.
#include "game/pairs/match.h"

#include <algorithm>
#include <cstdlib>

#include "shared/cards.h"

static struct {
  int pairs, cards;
  int picture[MATCH_MAX_CARDS];
  match_face face[MATCH_MAX_CARDS];
  int flip_start[MATCH_MAX_CARDS];   // game time the card's last turn began; turning while now < start + FLIP
  int flipped[MATCH_MAX_CARDS];      // the card has turned at least once (a fresh deal shows no animation)
  int first, second;                 // cards up in the current turn, -1 when none
  int turn_back_at;                  // a non-pair's time to turn back (first and second set)
  int turns, found;
  int highlight;
  int columns;
} m = {0, 0, {}, {}, {}, {}, -1, -1, 0, 0, 0, 0, 2};

static int clamp_pairs(int pairs) { return std::clamp(pairs, (int)MATCH_MIN_PAIRS, (int)MATCH_MAX_PAIRS); }

// ---- Geometry ---------------------------------------------------------------------------------------------------

void match_board(int pairs, int x, int y, int w, int h, match_geometry *out) {
  pairs = clamp_pairs(pairs);
  card_layout(2 * pairs, &out->columns, &out->rows);
  const int edge = card_edge(pairs, MATCH_TABLE_W, MATCH_TABLE_H), border = card_border(edge);
  const int pitch = edge + 2 * border;
  // Scaled so that the board fills the room's width or height, whichever comes first.
  const double s = std::min((double)std::max(w, 1) / (pitch * out->columns), (double)std::max(h, 1) / (pitch * out->rows));
  out->pitch = std::max(3, (int)(pitch * s));
  out->border = std::max(1, (int)(border * s + 0.5));
  out->edge = std::max(1, out->pitch - 2 * out->border);
  out->x = x + (w - out->pitch * out->columns) / 2;
  out->y = y + (h - out->pitch * out->rows) / 2;
}

int match_card_at(const match_geometry *g, int cards, int px, int py) {
  if (px < g->x || py < g->y) return -1;
  const int c = (px - g->x) / g->pitch, r = (py - g->y) / g->pitch;
  if (c >= g->columns || r >= g->rows) return -1;
  const int dx = (px - g->x) % g->pitch, dy = (py - g->y) % g->pitch;   // the border is not the card
  if (dx < g->border || dx >= g->border + g->edge || dy < g->border || dy >= g->border + g->edge) return -1;
  const int card = r * g->columns + c;
  return card < cards ? card : -1;
}

void match_card_rect(const match_geometry *g, int card, int *x, int *y) {
  *x = g->x + (card % g->columns) * g->pitch + g->border;
  *y = g->y + (card / g->columns) * g->pitch + g->border;
}

// ---- Deal -------------------------------------------------------------------------------------------------------

void match_deal(int pairs, uint32_t seed) {
  m.pairs = clamp_pairs(pairs);
  m.cards = 2 * m.pairs;
  for (int i = 0; i < m.cards; i++) {
    m.picture[i] = i / 2;
    m.face[i] = MATCH_DOWN;
    m.flip_start[i] = 0;
    m.flipped[i] = 0;
  }
  // Fisher-Yates with a small generator of its own, so that a seed always gives the same deal.
  uint32_t x = seed ? seed : 0x9e3779b9u;
  for (int i = m.cards - 1; i > 0; i--) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    std::swap(m.picture[i], m.picture[x % (uint32_t)(i + 1)]);
  }
  m.first = m.second = -1;
  m.turns = m.found = 0;
  m.highlight = 0;
  int rows = 0;
  card_layout(m.cards, &m.columns, &rows);
}

int match_pairs(void) { return m.pairs; }
int match_cards(void) { return m.cards; }
int match_picture(int card) { return card >= 0 && card < m.cards ? m.picture[card] : -1; }

// ---- Turns ------------------------------------------------------------------------------------------------------

static void turn(int card, match_face face, int now_ms) {
  m.face[card] = face;
  m.flip_start[card] = now_ms;
  m.flipped[card] = 1;
}

static void turn_back_non_pair(int now_ms) {
  turn(m.first, MATCH_DOWN, now_ms);
  turn(m.second, MATCH_DOWN, now_ms);
  m.first = m.second = -1;
}

int match_busy(int now_ms) {
  for (int i = 0; i < m.cards; i++)
    if (m.flipped[i] && now_ms - m.flip_start[i] < MATCH_FLIP_MS) return 1;
  return 0;
}

match_outcome match_click(int card, int now_ms) {
  if (card < 0 || card >= m.cards || match_solved() || match_busy(now_ms)) return MATCH_IGNORED;
  if (m.face[card] != MATCH_DOWN) return MATCH_IGNORED;
  if (m.second >= 0) turn_back_non_pair(now_ms);   // a third card: the non-pair goes at once
  m.highlight = card;
  turn(card, MATCH_UP, now_ms);
  if (m.first < 0) {
    m.first = card;
    return MATCH_TURNED;
  }
  m.second = card;
  m.turns++;
  if (m.picture[m.first] == m.picture[card]) {
    m.face[m.first] = m.face[card] = MATCH_FOUND;
    m.first = m.second = -1;
    m.found++;
    return match_solved() ? MATCH_SOLVED : MATCH_PAIR;
  }
  m.turn_back_at = now_ms + MATCH_FLIP_MS + MATCH_SHOW_MS;
  return MATCH_MISS;
}

int match_tick(int now_ms) {
  if (m.second < 0 || now_ms < m.turn_back_at) return 0;
  turn_back_non_pair(now_ms);
  return 1;
}

void match_move(int dx, int dy) {
  const int to = m.highlight + dx + dy * m.columns;
  if (dx && (m.highlight % m.columns) + dx >= 0 && (m.highlight % m.columns) + dx < m.columns && to < m.cards)
    m.highlight = to;
  else if (dy && to >= 0 && to < m.cards)
    m.highlight = to;
}

match_outcome match_press(int now_ms) { return match_click(m.highlight, now_ms); }
int match_highlight(void) { return m.highlight; }
int match_turns(void) { return m.turns; }
int match_found(void) { return m.found; }
int match_solved(void) { return m.cards > 0 && m.found == m.pairs; }
match_face match_card_face(int card) { return card >= 0 && card < m.cards ? m.face[card] : MATCH_DOWN; }

int match_card_shows_face(int card, int now_ms, int *width_permille) {
  *width_permille = 1000;
  if (card < 0 || card >= m.cards) return 0;
  const int up = m.face[card] != MATCH_DOWN;
  const int t = now_ms - m.flip_start[card];
  if (!m.flipped[card] || t >= MATCH_FLIP_MS || t < 0) return up;
  // The first half shows the side it came from narrowing, the second the new side widening.
  const int half = MATCH_FLIP_MS / 2;
  *width_permille = std::max(20, std::abs(t - half) * 1000 / half);
  return t < half ? !up : up;
}
