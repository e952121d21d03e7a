// The Pair Match board: card layout and card size.
#include "shared/cards.h"

#include <cassert>
#include <cmath>

void card_layout(int cards, int *columns, int *rows) {
  *columns = *rows = 0;
  if (cards < 1) return;
  // Worked case: 10 cards give c0 = 4 and r0 = 3; of the nine candidates only 4 x 3 (waste 2) and
  // 4 x 4 (waste 6) pass the checks, because 5 x 2 and 5 x 3 are too wide, so 4 x 3 wins.
  const int c0 = (int)std::ceil(std::sqrt((double)cards));
  const int r0 = (int)std::ceil((double)cards / c0);
  int best_waste = -1;
  for (int c = c0 - 1; c <= c0 + 1; c++)
    for (int r = r0 - 1; r <= r0 + 1; r++) {
      if (c <= 0 || r <= 0 || c * r < cards || r > c || (double)c / r > 1.5) continue;
      const int waste = c * r - cards;
      if (best_waste < 0 || waste < best_waste) {   // on a tie the first candidate stays
        best_waste = waste;
        *columns = c;
        *rows = r;
      }
    }
}

int card_border(int edge) {
  const int border = (int)(edge / 48.0 + 0.5);
  return border < 2 ? 2 : border;
}

int card_edge(int pairs, int table_w, int table_h) {
  assert(pairs >= 1 && "card_edge: a board needs at least one pair; skip the card size for none");
  int columns, rows;
  card_layout(2 * pairs, &columns, &rows);
  // Guards the division when the layout found no candidate.
  if (rows < 1) return 0;
  int h = table_h / rows;
  // h is decremented before the first test, so the search starts one below table_h / rows, and the
  // border is recomputed for each h; for example 6 pairs on 800 x 600 lay out as 4 x 3 and stop at
  // h = 192 with border 4, since 200 * 4 fits 800.
  do {
    h--;
    const int border = card_border(h);
    if ((h + 2 * border) * columns <= table_w && (h + 2 * border) * rows <= table_h) break;
  } while (h > 0);
  // h reaches 0 when even 1-pixel cards do not fit.
  return h < 1 ? 0 : h;
}
