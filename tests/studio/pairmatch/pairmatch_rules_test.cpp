// The Pair Match board: layouts, which picture counts fill it, and what Next says when they do not.
#include <gtest/gtest.h>

#include "studio/pairmatch/cards.h"

TEST(PairMatchRules, FullCountsFromTwoToFifty) {
  // These are the picture counts the rule accepts between 2 and 50. A count that is not listed
  // needs cards added or deleted before Next will go on.
  const std::vector<int> expected = {2, 3, 6, 8, 10, 12, 15, 18, 21, 24, 27, 28, 32, 35, 36, 40, 44, 45, 50};
  std::vector<int> full;
  for (int pictures = 2; pictures <= CARDS_MAX; pictures++)
    if (cards_full(pictures)) full.push_back(pictures);
  EXPECT_EQ(full, expected);
  // No pictures and a single picture never fill the board.
  EXPECT_FALSE(cards_full(0));
  EXPECT_FALSE(cards_full(1));
}

TEST(PairMatchRules, WhatNextSays) {
  // An empty text means Next goes on. For 4 pictures, adding 2 reaches the full count 6 and
  // deleting 1 reaches 3. For 49, adding 1 reaches 50 and deleting 4 reaches 45. "image" is
  // singular only when the number is 1.
  const struct { int pictures; const char *text; } table[] = {
      {4, "Please add 2 image(s) or delete 1 image to obtain a full matrix."},
      {5, "Please add 1 image or delete 2 image(s) to obtain a full matrix."},
      {7, "Please add 1 image or delete 1 image to obtain a full matrix."},
      {49, "Please add 1 image or delete 4 image(s) to obtain a full matrix."},
      {0, TEXT_CARDS_TOO_FEW},
      {1, TEXT_CARDS_TOO_FEW},
      {2, ""},
      {12, ""},
      {50, ""},
  };
  for (const auto &row : table) EXPECT_EQ(cards_next_refusal(row.pictures), row.text) << row.pictures << " pictures";
}

TEST(PairMatchRules, SuggestionsLandOnFullCounts) {
  // The loop starts at 3 because 2 is already full. For every count that is not full, both
  // suggestions must be positive and land on a full count. Adding must not pass CARDS_MAX.
  for (int pictures = 3; pictures <= CARDS_MAX; pictures++) {
    if (cards_full(pictures)) continue;
    const int add = cards_add_suggestion(pictures), remove = cards_delete_suggestion(pictures);
    EXPECT_TRUE(add > 0 && cards_full(pictures + add) && pictures + add <= CARDS_MAX) << pictures;
    EXPECT_TRUE(remove > 0 && cards_full(pictures - remove)) << pictures;
  }
}
