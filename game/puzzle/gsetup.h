// The game's read-only copy of "gsetup.ini", read once before the main window exists.
#pragma once

#include <cstdint>

struct GameSetup {
  char name[1024];
  char image[260];
  char bckgmusic[260];
  char finalmusic[260];
  char *finaltext;          // completion text; never null after a successful read ("" when none)
  int32_t jp_diff;
  int32_t jp_curve;
  int32_t jp_rotate;
  int32_t image_w;
  int32_t image_h;
  int32_t showtimecompletion;
};

int gsetup_read(void);                  // 1 when a jigsaw setup was read from the start folder
const GameSetup *gsetup_get(void);
void gsetup_release(void);
