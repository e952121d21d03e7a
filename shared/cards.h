// The Pair Match board the studio and the game share: how many columns and rows a number of cards is laid
// out in, and the card size that fits that board on the game's table.
#pragma once

enum { CARD_TABLE_W = 800, CARD_TABLE_H = 600 };

// Columns and rows for n cards (n > 0): of the candidates around the square root, the one that wastes
// the fewest places with no more rows than columns and at most 1.5 columns per row. 0 x 0 for n < 1.
void card_layout(int cards, int *columns, int *rows);
// The square card edge for this many pairs on a table of table_w x table_h pixels: the largest edge,
// below table_h / rows, for which the cards and their borders (edge / 48 rounded, at least 2) fit.
// pairs must be at least 1 (there is no board for none); 0 when nothing fits.
int card_edge(int pairs, int table_w, int table_h);
// The border drawn around a card of this edge.
int card_border(int edge);
