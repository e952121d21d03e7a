// The Pair Match table as the player sees it: the room window with the cards, the turns and time line, the
// completion picture, and the game's side of the Controls panel, messages, timer and music of game/common.
#pragma once

#include "game/pairs/match.h"

enum {
  TABLE_BUTTONS = 4,                    // Scramble, Help, Print, Wallpaper, top to bottom
  TABLE_SCRAMBLE = 0,
  TABLE_STATUS_H = 28,                  // the turns and time line above the board
  TABLE_MARGIN = 16,
};

// Shown when fewer than two card pictures can be shown (missing or not pictures).
#define TABLE_TOO_FEW_TEXT "This game needs at least 2 card pictures, and fewer than 2 could be loaded."

void table_setup(void);                 // after app_init_ui: the room, sparkle, Controls panel, messages
void table_start_game(void);            // loads the cards and deals
void table_release(void);               // at the very end

// What the room holds (tests and the scripted player's log).
int table_window(void);
int table_solved(void);
int table_pairs_shown(void);            // pairs whose pictures loaded (the game's pairs)
const match_geometry *table_geometry(void);
