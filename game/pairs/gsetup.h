// The Pair Match game's read-only copy of "gsetup.ini" (type 2), read once before the main window exists.
#pragma once

#include <cstdint>

#include "game/common/gsetup.h"
#include "game/pairs/match.h"

// The common keys (`image` is the completion picture) and the cards. mem_image holds full paths in the game
// folder, "" for a name that is missing or not a plain file name there (that pair is left out later).
struct PairsSetup : GameSetupCommon {
  int32_t mem_n;                            // clamped to MATCH_MIN_PAIRS..MATCH_MAX_PAIRS
  char mem_image[MATCH_MAX_PAIRS][260];
  char mem_tail[260];                       // the card back; "" for the game's own
};

enum { GSETUP_PAIR_MATCH = 2 };

const PairsSetup *gsetup_get(void);
