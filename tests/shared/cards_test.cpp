// The Pair Match board the studio and the game share: layout of n cards, card edge and border.
#include "shared/cards.h"

#include <gtest/gtest.h>

TEST(CardRules, CardLayouts) {
  const struct { int cards, columns, rows; } table[] = {
      {4, 2, 2}, {6, 3, 2}, {8, 3, 3}, {10, 4, 3}, {16, 4, 4}, {36, 6, 6}, {100, 10, 10},
      {2, 2, 2}, {12, 4, 3}, {98, 11, 9}, {0, 0, 0}, {-4, 0, 0},
  };
  for (const auto &row : table) {
    int columns = -1, rows = -1;
    card_layout(row.cards, &columns, &rows);
    EXPECT_EQ(columns, row.columns) << row.cards << " cards";
    EXPECT_EQ(rows, row.rows) << row.cards << " cards";
  }
}

TEST(CardRules, EveryCardCountHasABoard) {
  for (int cards = 1; cards <= 400; cards++) {
    int columns = 0, rows = 0;
    card_layout(cards, &columns, &rows);
    ASSERT_GE(columns * rows, cards) << cards;
    ASSERT_LE(rows, columns) << cards;
  }
}

// Examples of the board rule: grid, card edge and border for a number of pairs.
TEST(CardRules, SizeTable) {
  const struct { int pairs, columns, rows, edge, border; } table[] = {
      {1, 2, 2, 288, 6},  {2, 2, 2, 288, 6},  {3, 3, 2, 256, 5},  {4, 3, 3, 192, 4},  {5, 4, 3, 192, 4},
      {6, 4, 3, 192, 4},  {8, 4, 4, 144, 3},  {10, 5, 4, 144, 3}, {12, 6, 4, 127, 3}, {18, 6, 6, 96, 2},
      {25, 9, 6, 84, 2},  {50, 10, 10, 56, 2},
  };
  for (auto &row : table) {
    SCOPED_TRACE(row.pairs);
    int c, r;
    card_layout(2 * row.pairs, &c, &r);
    EXPECT_EQ(c, row.columns);
    EXPECT_EQ(r, row.rows);
    EXPECT_EQ(card_edge(row.pairs, 800, 600), row.edge);
    EXPECT_EQ(card_border(row.edge), row.border);
  }
  // For every count the edge is the largest that fits: one pixel more would not.
  for (int pairs = 1; pairs <= 50; pairs++) {
    int c, r;
    card_layout(2 * pairs, &c, &r);
    const int e = card_edge(pairs, 800, 600), bigger = e + 1;
    EXPECT_LE((e + 2 * card_border(e)) * c, 800) << pairs;
    EXPECT_LE((e + 2 * card_border(e)) * r, 600) << pairs;
    EXPECT_TRUE((bigger + 2 * card_border(bigger)) * c > 800 || (bigger + 2 * card_border(bigger)) * r > 600 ||
                bigger >= 600 / r)
        << pairs;
  }
}
