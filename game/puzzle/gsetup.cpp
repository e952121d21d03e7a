// The jigsaw game's setup: the common keys with type 0, then difficulty, curve and rotation.
#include "game/puzzle/gsetup.h"

#include <climits>

#include "game/kernel/support.h"
#include "platform/profile.h"
#include "shared/curves_table.h"
#include "shared/game_settings.h"
#include "shared/gsetup_keys.h"

enum { GSETUP_JIGSAW = 0 };
static_assert(JIGSAW_CURVE.high == CURVE_COUNT - 1, "every curve can be chosen");

static GameSetup setup;

// A value outside its range counts as absent and takes the default.
static int gsetup_int_in(const char *ini, const char *key, int def, int low, int high) {
  const int value = profile_get_int(ini, GSETUP_SECTION, key, def);
  return value < low || value > high ? def : value;
}

int gsetup_read(void) {
  gsetup_release();
  setup.jp_diff = setup.jp_curve = setup.jp_rotate = 0;
  char ini[IO_MAX_PATH];
  if (!gsetup_read_common(&setup, GSETUP_JIGSAW, ini, sizeof ini)) return 0;
  setup.jp_diff = gsetup_int_in(ini, JIGSAW_DIFFICULTY.key, 0, JIGSAW_DIFFICULTY.low, INT_MAX);
  setup.jp_curve = gsetup_int_in(ini, JIGSAW_CURVE.key, GSETUP_DEFAULT_CURVE, JIGSAW_CURVE.low, JIGSAW_CURVE.high);
  setup.jp_rotate = profile_get_int(ini, GSETUP_SECTION, JIGSAW_ROTATION.key, 0) != 0;
  return 1;
}

const GameSetup *gsetup_get(void) { return &setup; }

void gsetup_release(void) { gsetup_release_common(&setup); }
