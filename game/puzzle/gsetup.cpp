// The jigsaw game's setup: the common keys with type 0, then difficulty, curve and rotation.
#include "game/puzzle/gsetup.h"

#include <climits>

#include "game/kernel/support.h"
#include "platform/profile.h"
#include "shared/curves_table.h"
#include "shared/gsetup_keys.h"

enum { GSETUP_JIGSAW = 0 };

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
  setup.jp_diff = gsetup_int_in(ini, GSETUP_KEY_JP_DIFF, 0, 0, INT_MAX);
  setup.jp_curve = gsetup_int_in(ini, GSETUP_KEY_JP_CURVE, GSETUP_DEFAULT_CURVE, 0, CURVE_COUNT - 1);
  setup.jp_rotate = profile_get_int(ini, GSETUP_SECTION, GSETUP_KEY_JP_ROTATE, 0) != 0;
  return 1;
}

const GameSetup *gsetup_get(void) { return &setup; }

void gsetup_release(void) { gsetup_release_common(&setup); }
