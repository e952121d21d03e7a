// The Tile Shuffle game's read-only copy of "gsetup.ini" (type 1), read once before the main window exists.
#pragma once

#include <cstdint>

#include "game/common/gsetup.h"

// The common keys and the board's: columns, rows and the tile taken out, clamped into range on reading.
struct TilesSetup : GameSetupCommon {
  int32_t scr_cx;
  int32_t scr_cy;
  int32_t scr_blank_x;
  int32_t scr_blank_y;
};

const TilesSetup *gsetup_get(void);
