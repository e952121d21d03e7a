// The jigsaw game's read-only copy of "gsetup.ini" (type 0), read once before the main window exists.
#pragma once

#include <cstdint>

#include "game/common/gsetup.h"

// The common keys and the jigsaw's own. gsetup_read and gsetup_release are the hooks of game/common/gsetup.h.
struct GameSetup : GameSetupCommon {
  int32_t jp_diff;
  int32_t jp_curve;
  int32_t jp_rotate;
};

const GameSetup *gsetup_get(void);
