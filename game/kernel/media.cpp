// Background music and short sounds: the rules above the platform's mixer (looping, logging, cache locks).
#include "game/kernel/media.h"

#include "game/kernel/support.h"
#include "game/resources/datapack.h"
#include "game/resources/filecache.h"
#include "platform/audio.h"

// ---- Module state ------------------------------------------------------------------------------
static int music_loop;
static char music_path[IO_MAX_PATH];
static int sound_entry = -1;   // locked in the file cache while it may be playing

enum { MEDIA_ERROR_TEXT = 512 };

int io_music_play(const char *path, int loop) {
  io_music_stop();
  io_strlcpy(music_path, path ? path : "", (int)sizeof music_path);
  music_loop = loop;

  char error[MEDIA_ERROR_TEXT];
  audio_music_set_notify(io_music_notify);
  if (!audio_music_open(music_path, error, (int)sizeof error)) {
    io_log("play_midi open: %s\n", error);
    return 0;
  }
  if (!audio_music_play(music_loop, error, (int)sizeof error)) {
    io_log("play_midi play: %s\n", error);
    audio_music_close();
    return 0;
  }
  return 1;
}

void io_music_stop(void) { audio_music_close(); }

void io_music_notify(int successful) {
  if (!audio_music_is_open() || !successful)
    return;
  if (!music_loop) {
    audio_music_close();
    return;
  }
  char error[MEDIA_ERROR_TEXT];
  if (!audio_music_play(1, error, (int)sizeof error)) {
    io_log("play_midi play: %s\n", error);
    audio_music_close();
  }
}

int io_music_is_open(void) { return audio_music_is_open(); }

const char *io_music_path(void) { return music_path; }

int io_sound_register(const char *name) { return cache_register(name, dp_load); }

void io_sound_play(int entry) {
  void *block = cache_lock(entry);
  audio_sound_play(block, dp_size(cache_file(entry)));
  // Only now may the old block go: the mixer has let go of the old sound.
  if (sound_entry >= 0)
    cache_unlock(sound_entry);
  sound_entry = entry;
}

void io_sound_reset(void) { sound_entry = -1; }

void io_sound_stop(void) {
  audio_sound_stop();
  if (sound_entry >= 0)
    cache_unlock(sound_entry);
  sound_entry = -1;
}

int io_sound_playing(void) { return sound_entry; }

void io_media_done(void) {
  io_sound_stop();
  io_music_stop();
  audio_shutdown();
}
