// The Pair Match game's setup: the common keys with type 2, then the number of pairs, the card pictures and
// the card back.
#include "game/pairs/gsetup.h"

#include <algorithm>
#include <cstdio>

#include "game/kernel/support.h"
#include "platform/profile.h"
#include "shared/gsetup_keys.h"

static PairsSetup setup;

int gsetup_read(void) {
  gsetup_release();
  char ini[IO_MAX_PATH];
  if (!gsetup_read_common(&setup, GSETUP_PAIR_MATCH, ini, sizeof ini)) return 0;
  const int n = profile_get_int(ini, GSETUP_SECTION, GSETUP_KEY_MEM_N, 0);
  setup.mem_n = std::clamp(n, (int)MATCH_MIN_PAIRS, (int)MATCH_MAX_PAIRS);
  if (n != setup.mem_n) io_log("gsetup: mem_n %d taken as %d\n", n, (int)setup.mem_n);
  for (int i = 0; i < setup.mem_n; i++) {
    char key[32];
    std::snprintf(key, sizeof key, GSETUP_KEY_MEM_IMAGE_FMT, i);
    gsetup_media_path(ini, key, setup.mem_image[i], sizeof setup.mem_image[i]);
  }
  gsetup_media_path(ini, GSETUP_KEY_MEM_TAIL, setup.mem_tail, sizeof setup.mem_tail);
  return 1;
}

const PairsSetup *gsetup_get(void) { return &setup; }

void gsetup_release(void) {
  gsetup_release_common(&setup);
  setup.mem_n = 0;
  for (auto &name : setup.mem_image) name[0] = 0;
  setup.mem_tail[0] = 0;
}
