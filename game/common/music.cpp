// A game's music from its setup: `bckgmusic` while playing (looped), `finalmusic` once solved.
#include "game/common/music.h"

#include "game/common/gsetup.h"
#include "game/kernel/media.h"

void music_start(void) {
  const GameSetupCommon *setup = gsetup_common();
  if (setup->bckgmusic[0]) io_music_play(setup->bckgmusic, 1);
}

// Unlike music_start, this stops whatever is playing when the setup has no background music, so a
// Scramble after the solve leaves silence.
void music_restart(void) {
  const GameSetupCommon *setup = gsetup_common();
  if (setup->bckgmusic[0])
    io_music_play(setup->bckgmusic, 1);
  else
    io_music_stop();
}

void music_solved(void) {
  const GameSetupCommon *setup = gsetup_common();
  if (setup->finalmusic[0]) io_music_play(setup->finalmusic, 0);
}

void music_end(void) { io_music_stop(); }

// The final music is stopped only when the setup names one, and the background music then restarts
// looped; with neither set, nothing is stopped or started.
void music_after_completion(void) {
  const GameSetupCommon *setup = gsetup_common();
  if (setup->finalmusic[0]) io_music_stop();
  if (setup->bckgmusic[0]) io_music_play(setup->bckgmusic, 1);
}
