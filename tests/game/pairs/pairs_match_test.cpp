// The Pair Match rules without a window: the board in the room, the deal, a table of click sequences, the
// turning back of a non-pair, the keyboard highlight and the solve.
#include "game/pairs/match.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "shared/cards.h"

namespace {

// Two cards that show picture p, and a card that does not show it.
std::vector<int> cards_of(int picture) {
  std::vector<int> found;
  for (int i = 0; i < match_cards(); i++)
    if (match_picture(i) == picture) found.push_back(i);
  return found;
}
int other_than(int picture) {
  for (int i = 0; i < match_cards(); i++)
    if (match_picture(i) != picture && match_card_face(i) == MATCH_DOWN) return i;
  return -1;
}

TEST(MatchBoard, EveryPairCountFitsTheRoomInTheTablesGrid) {
  const struct { int room_w, room_h; } rooms[] = {{800, 600}, {1280, 960}, {1024, 500}, {300, 900}};
  for (int pairs = 2; pairs <= MATCH_MAX_PAIRS; pairs++)
    for (const auto &room : rooms) {
      SCOPED_TRACE(testing::Message() << pairs << " pairs in " << room.room_w << " x " << room.room_h);
      match_geometry g;
      match_board(pairs, 10, 20, room.room_w, room.room_h, &g);
      int columns, rows;
      card_layout(2 * pairs, &columns, &rows);
      EXPECT_EQ(g.columns, columns);
      EXPECT_EQ(g.rows, rows);
      EXPECT_EQ(g.edge + 2 * g.border, g.pitch);
      // Inside the room, centred, and filling it across or down.
      EXPECT_GE(g.x, 10);
      EXPECT_GE(g.y, 20);
      EXPECT_LE(g.x + g.pitch * g.columns, 10 + room.room_w);
      EXPECT_LE(g.y + g.pitch * g.rows, 20 + room.room_h);
      EXPECT_LE(std::abs((g.x - 10) - (10 + room.room_w - g.x - g.pitch * g.columns)), 1);
      EXPECT_TRUE(room.room_w - g.pitch * g.columns < g.columns || room.room_h - g.pitch * g.rows < g.rows);
    }
  // On the table itself the cards have the export's size and border.
  const struct { int pairs, edge, border; } table[] = {{2, 288, 6}, {4, 192, 4}, {12, 127, 3}, {50, 56, 2}};
  for (const auto &row : table) {
    match_geometry g;
    int columns, rows;
    card_layout(2 * row.pairs, &columns, &rows);
    const int pitch = row.edge + 2 * row.border;
    match_board(row.pairs, 0, 0, pitch * columns, pitch * rows, &g);
    EXPECT_EQ(g.edge, row.edge) << row.pairs;
    EXPECT_EQ(g.border, row.border) << row.pairs;
  }
}

TEST(MatchBoard, PointsFindTheirCardsAndBordersNone) {
  match_geometry g;
  match_board(5, 0, 0, 800, 600, &g);   // 10 cards on a 4 x 3 grid: the last two places are empty
  int x, y;
  match_card_rect(&g, 6, &x, &y);
  EXPECT_EQ(match_card_at(&g, 10, x, y), 6);
  EXPECT_EQ(match_card_at(&g, 10, x + g.edge - 1, y + g.edge - 1), 6);
  EXPECT_EQ(match_card_at(&g, 10, x - 1, y), -1);
  match_card_rect(&g, 11, &x, &y);
  EXPECT_EQ(match_card_at(&g, 10, x + 1, y + 1), -1);
  EXPECT_EQ(match_card_at(&g, 10, -5, 5), -1);
  EXPECT_EQ(match_card_at(&g, 10, g.x + g.pitch * g.columns + 1, g.y + 1), -1);
}

TEST(MatchDeal, EveryPictureTwiceAndSeedsDiffer) {
  for (int pairs : {-3, 0, 2, 7, 12, 50, 51, 1000}) {
    match_deal(pairs, 1234u + pairs);
    const int n = std::min(std::max(pairs, 2), 50);
    ASSERT_EQ(match_pairs(), n);
    ASSERT_EQ(match_cards(), 2 * n);
    std::map<int, int> count;
    for (int i = 0; i < match_cards(); i++) {
      count[match_picture(i)]++;
      EXPECT_EQ(match_card_face(i), MATCH_DOWN);
    }
    ASSERT_EQ((int)count.size(), n);
    for (auto &[picture, times] : count) {
      EXPECT_GE(picture, 0);
      EXPECT_LT(picture, n);
      EXPECT_EQ(times, 2) << picture;
    }
    EXPECT_EQ(match_picture(-1), -1);
    EXPECT_EQ(match_picture(2 * n), -1);
  }
  // Different seeds give different orders, the same seed the same one.
  std::vector<int> a, b, c;
  match_deal(12, 1);
  for (int i = 0; i < 24; i++) a.push_back(match_picture(i));
  match_deal(12, 2);
  for (int i = 0; i < 24; i++) b.push_back(match_picture(i));
  match_deal(12, 1);
  for (int i = 0; i < 24; i++) c.push_back(match_picture(i));
  EXPECT_NE(a, b);
  EXPECT_EQ(a, c);
}

// A click sequence: which card (by role) at which time, and what it gives.
enum Role { PAIR_A, PAIR_B, OTHER, SAME_AS_BEFORE, OUTSIDE };
struct Step {
  Role role;
  int at_ms;
  match_outcome outcome;
};
struct Sequence {
  const char *name;
  std::vector<Step> steps;
  int turns_after, found_after;
};

TEST(MatchTurns, ClickSequences) {
  const int F = MATCH_FLIP_MS;
  const Sequence sequences[] = {
      {"pair", {{PAIR_A, 0, MATCH_TURNED}, {PAIR_B, F, MATCH_PAIR}}, 1, 1},
      {"non-pair", {{PAIR_A, 0, MATCH_TURNED}, {OTHER, F, MATCH_MISS}}, 1, 0},
      {"click during the flip", {{PAIR_A, 0, MATCH_TURNED}, {PAIR_B, F - 1, MATCH_IGNORED}}, 0, 0},
      {"face-up card again", {{PAIR_A, 0, MATCH_TURNED}, {SAME_AS_BEFORE, F, MATCH_IGNORED}}, 0, 0},
      {"outside the cards", {{OUTSIDE, 0, MATCH_IGNORED}}, 0, 0},
      // A third card while a non-pair shows: the two turn back at once and the third turns up.
      {"third click", {{PAIR_A, 0, MATCH_TURNED}, {OTHER, F, MATCH_MISS}, {PAIR_B, 2 * F + 10, MATCH_TURNED}}, 1, 0},
      // After the non-pair went back by itself, the first card can be taken again and matched.
      {"again after turning back",
       {{PAIR_A, 0, MATCH_TURNED}, {OTHER, F, MATCH_MISS}, {OUTSIDE, 2 * F + MATCH_SHOW_MS, MATCH_IGNORED},
        {PAIR_A, 3 * F + MATCH_SHOW_MS - 1, MATCH_IGNORED}, {PAIR_A, 3 * F + MATCH_SHOW_MS, MATCH_TURNED},
        {PAIR_B, 4 * F + MATCH_SHOW_MS, MATCH_PAIR}},
       2, 1},
  };
  for (const Sequence &s : sequences) {
    SCOPED_TRACE(s.name);
    match_deal(6, 99);
    const std::vector<int> pair = cards_of(0);
    const int other = other_than(0);
    int last = -1;
    for (const Step &step : s.steps) {
      const int card = step.role == PAIR_A ? pair[0] : step.role == PAIR_B ? pair[1] : step.role == OTHER ? other
                       : step.role == SAME_AS_BEFORE ? last : 99;
      match_tick(step.at_ms);
      EXPECT_EQ(match_click(card, step.at_ms), step.outcome) << "card " << card << " at " << step.at_ms;
      last = card;
    }
    EXPECT_EQ(match_turns(), s.turns_after);
    EXPECT_EQ(match_found(), s.found_after);
  }
}

TEST(MatchTurns, NonPairTurnsBackAfterASecondAndPairsStay) {
  match_deal(4, 7);
  const std::vector<int> pair = cards_of(1);
  const int other = other_than(1);
  const int F = MATCH_FLIP_MS;
  ASSERT_EQ(match_click(pair[0], 0), MATCH_TURNED);
  ASSERT_EQ(match_click(other, F), MATCH_MISS);
  EXPECT_EQ(match_tick(2 * F + MATCH_SHOW_MS - 1), 0);
  EXPECT_EQ(match_card_face(other), MATCH_UP);
  EXPECT_EQ(match_tick(2 * F + MATCH_SHOW_MS), 1);
  EXPECT_EQ(match_card_face(other), MATCH_DOWN);
  EXPECT_EQ(match_card_face(pair[0]), MATCH_DOWN);
  // Halfway through its turn back a card is at its narrowest, and shows its face until then.
  int width = 0;
  EXPECT_EQ(match_card_shows_face(other, 2 * F + MATCH_SHOW_MS + F / 4, &width), 1);
  EXPECT_LT(width, 1000);
  EXPECT_EQ(match_card_shows_face(other, 2 * F + MATCH_SHOW_MS + F / 2 + 1, &width), 0);
  EXPECT_EQ(match_card_shows_face(other, 3 * F + MATCH_SHOW_MS, &width), 0);
  EXPECT_EQ(width, 1000);
  int t = 3 * F + MATCH_SHOW_MS;
  ASSERT_EQ(match_click(pair[0], t), MATCH_TURNED);
  ASSERT_EQ(match_click(pair[1], t + F), MATCH_PAIR);
  EXPECT_EQ(match_tick(t + 100000), 0);
  EXPECT_EQ(match_card_face(pair[0]), MATCH_FOUND);
  EXPECT_EQ(match_card_face(pair[1]), MATCH_FOUND);
}

TEST(MatchTurns, SolvingEveryPairSolvesOnceAndThenIgnoresClicks) {
  match_deal(3, 5);
  int t = 0;
  for (int p = 0; p < 3; p++) {
    const std::vector<int> pair = cards_of(p);
    EXPECT_EQ(match_click(pair[0], t), MATCH_TURNED);
    t += MATCH_FLIP_MS;
    EXPECT_EQ(match_click(pair[1], t), p == 2 ? MATCH_SOLVED : MATCH_PAIR);
    t += MATCH_FLIP_MS;
  }
  EXPECT_TRUE(match_solved());
  EXPECT_EQ(match_turns(), 3);
  EXPECT_EQ(match_click(0, t + 5000), MATCH_IGNORED);
  match_deal(3, 6);   // Scramble: a new game
  EXPECT_FALSE(match_solved());
  EXPECT_EQ(match_turns(), 0);
}

TEST(MatchKeys, HighlightMovesWithinTheCardsAndTurnsItsCard) {
  match_deal(5, 3);   // 10 cards, 4 x 3: the last row holds two
  struct { int dx, dy, expected; } moves[] = {
      {-1, 0, 0}, {0, -1, 0}, {1, 0, 1}, {1, 0, 2}, {1, 0, 3}, {1, 0, 3},   // stops at the row's ends
      {0, 1, 7}, {0, 1, 7},                                                  // no card below
      {-1, 0, 6}, {-1, 0, 5}, {0, 1, 9}, {-1, 0, 8}, {-1, 0, 8}, {0, -1, 4},
  };
  for (const auto &m : moves) {
    match_move(m.dx, m.dy);
    EXPECT_EQ(match_highlight(), m.expected) << m.dx << "," << m.dy;
  }
  EXPECT_EQ(match_press(0), MATCH_TURNED);
  EXPECT_EQ(match_card_face(4), MATCH_UP);
  EXPECT_EQ(match_press(MATCH_FLIP_MS), MATCH_IGNORED);   // already up
}

}  // namespace
