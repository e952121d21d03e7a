// The Tile Shuffle game's setup: the common keys with type 1, then the board's size and blank tile.
#include "game/tiles/gsetup.h"

#include "game/kernel/support.h"
#include "game/tiles/board.h"
#include "platform/profile.h"
#include "shared/game_settings.h"
#include "shared/gsetup_keys.h"

enum { GSETUP_TILE_SHUFFLE = 1, DEFAULT_SIDE = 4 };

static TilesSetup setup;

int gsetup_read(void) {
  gsetup_release();
  char ini[IO_MAX_PATH];
  if (!gsetup_read_common(&setup, GSETUP_TILE_SHUFFLE, ini, sizeof ini)) return 0;
  int cx = profile_get_int(ini, GSETUP_SECTION, TILE_COLUMNS.key, DEFAULT_SIDE);
  int cy = profile_get_int(ini, GSETUP_SECTION, TILE_ROWS.key, DEFAULT_SIDE);
  // The default blank is the bottom right tile, whatever the size.
  int bx = profile_get_int(ini, GSETUP_SECTION, TILE_BLANK_COLUMN.key, BOARD_MAX);
  int by = profile_get_int(ini, GSETUP_SECTION, TILE_BLANK_ROW.key, BOARD_MAX);
  board_clamp(&cx, &cy, &bx, &by);
  setup.scr_cx = cx;
  setup.scr_cy = cy;
  setup.scr_blank_x = bx;
  setup.scr_blank_y = by;
  return 1;
}

const TilesSetup *gsetup_get(void) { return &setup; }

void gsetup_release(void) { gsetup_release_common(&setup); }
