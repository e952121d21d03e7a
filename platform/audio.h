// Music files and in-memory sounds through the mixer; completion reports come back on the game's thread.
#pragma once

// The mixer opens the audio device at the first use and keeps it until audio_shutdown. Every call is
// made from the thread that runs the Qt event loop.

// ---- Music: one piece at a time ----------------------------------------------------------------
// The finished report is posted to the Qt event loop and delivered there, never on the audio thread.
// `successful` is 1 when the piece played to its end; stopping a piece reports nothing. A report that
// arrives after its piece was closed or replaced is dropped.
typedef void (*audio_music_notify_fn)(int successful);
void audio_music_set_notify(audio_music_notify_fn notify);

// Opens the audio device when it is not open yet: 1 when there is sound output, else 0 with the reason in
// `error` (a computer without a sound device; the answer stays the same for the rest of the run).
int audio_device_ready(char *error, int error_size);
// Loads a MIDI or WAV file (the kind is taken from the file; the name falls back to a case-insensitive
// match). Any earlier piece is closed first. 1 on success; 0 with the mixer's error text in `error`.
int audio_music_open(const char *path, char *error, int error_size);
// Plays the open piece from its start. A looping piece is repeated by the mixer itself, so it starts
// again at its end without a pause and sends no finished report. 1 on success, 0 with the error text.
int audio_music_play(int loop, char *error, int error_size);
void audio_music_close(void);        // stops and frees the piece; nothing when none is open
int audio_music_is_open(void);
int audio_music_is_playing(void);

// ---- Sounds: one at a time, played from the caller's memory -------------------------------------
// Starts the WAV data in `data` (kept by the caller while it may still play); the sound that played
// before is cut off. 1 when it started, 0 when it cannot be played (then nothing plays).
int audio_sound_play(const void *data, long size);
void audio_sound_stop(void);
// Tests: called on the caller's thread right after a sound has started.
void audio_set_sound_started_hook(void (*hook)(void));

// Stops everything and closes the audio device.
void audio_shutdown(void);

// Tests: the file names of the SDL and mixer libraries, opened at the first music or sound (by default
// those of platform/audiolib.h). Once opened, the libraries stay for the life of the process.
void audio_set_library_names(const char *sdl, const char *mixer);
