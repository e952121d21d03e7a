// Background music and short sounds: looping, sound ownership in the file cache, stopping at the end.
#pragma once

// ---- Music: at most one piece -------------------------------------------------------------------
// Stops any music, then opens and plays the file (MIDI or WAV), repeating it when `loop` is set.
// Failures are logged ("play_midi open: ..." / "play_midi play: ...") and give 0; the game goes on.
int io_music_play(const char *path, int loop);
void io_music_stop(void);
// The completion report: ignored unless music is open and it completed successfully; then a looping
// piece starts again from its beginning and any other piece is closed.
void io_music_notify(int successful);
int io_music_is_open(void);
const char *io_music_path(void);   // the last file asked for ("" before the first)

// ---- Sounds: at most one plays -----------------------------------------------------------------
int io_sound_register(const char *name);   // file-cache entry of the data-pack file (whole-file loader)
// Plays the entry from its cached block, cutting off the sound before it. The entry stays locked while
// it may play; the previous entry is unlocked only after the new sound has been started.
void io_sound_play(int entry);
void io_sound_reset(void);   // at kernel_init: nothing is playing
void io_sound_stop(void);    // at kernel_done: stops the sound and unlocks its entry
int io_sound_playing(void);  // entry of the sound that may still play, or -1

// At kernel_done, after the sounds: stops the music and closes the audio device.
void io_media_done(void);
