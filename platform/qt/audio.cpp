// The mixer behind music and sounds: device set-up, one music piece, one sound channel, finished reports.
//
// The mixer and the forty-odd libraries it pulls in are opened by name at the first music or sound, not
// at program start: loading them there took a third of the game's time before main, for sounds that come
// later if at all. Only SDL's headers are used at build time.
#include "platform/audio.h"

#include <SDL2/SDL.h>         // audio subsystem, memory streams
#include <SDL2/SDL_mixer.h>   // music pieces, sound chunks, the music-finished hook
#include <dlfcn.h>

#include <QCoreApplication>   // the event loop that receives finished reports
#include <QMetaObject>

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "platform/audiolib.h"
#include "platform/files.h"

// ---- The libraries, opened at first use ---------------------------------------------------------------
// Every entry is set once the libraries are open; nothing calls them before.
#define AUDIO_SDL_API(X) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_GetError) X(SDL_RWFromConstMem)
#define AUDIO_MIXER_API(X)                                                                             \
  X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_HookMusicFinished) X(Mix_LoadMUS)  \
  X(Mix_FreeMusic) X(Mix_PlayMusic) X(Mix_HaltMusic) X(Mix_PlayingMusic) X(Mix_LoadWAV_RW)            \
  X(Mix_PlayChannel) X(Mix_FreeChunk) X(Mix_HaltChannel)

namespace mixer {
#define AUDIO_ENTRY(name) static decltype(&::name) name;
AUDIO_SDL_API(AUDIO_ENTRY)
AUDIO_MIXER_API(AUDIO_ENTRY)
#undef AUDIO_ENTRY
}  // namespace mixer

enum { LIBRARY_SDL, LIBRARY_MIXER };
static const char *library_names[] = {AUDIO_SDL_LIBRARY, AUDIO_MIXER_LIBRARY};

void audio_set_library_names(const char *sdl, const char *mixer) {
  library_names[LIBRARY_SDL] = sdl;
  library_names[LIBRARY_MIXER] = mixer;
}

// Sets `entry` to the library's function `name`; false with the reason in `error` when it lacks it.
template <typename Function>
static bool find_entry(void *library, int which, const char *name, Function *&entry, char *error, int error_size) {
  entry = reinterpret_cast<Function *>(dlsym(library, name));
  if (!entry)
    snprintf(error, (size_t)error_size, "%s lacks %s", library_names[which], name);
  return entry != nullptr;
}

// Opens the libraries and fills the table; 0 with the system's reason in `error` when one is missing.
// The libraries are opened once per process and stay open (the mixer cannot be unloaded safely).
static int open_libraries(char *error, int error_size) {
  static bool opened;
  if (opened)
    return 1;
  void *handles[2] = {};
  for (int which : {LIBRARY_SDL, LIBRARY_MIXER}) {
    handles[which] = dlopen(library_names[which], RTLD_LAZY | RTLD_LOCAL);
    if (!handles[which]) {
      const char *reason = dlerror();
      snprintf(error, (size_t)error_size, "%s", reason ? reason : library_names[which]);
      return 0;
    }
  }
  bool found = true;
#define AUDIO_FIND_SDL(name) found = found && find_entry(handles[LIBRARY_SDL], LIBRARY_SDL, #name, mixer::name, error, error_size);
#define AUDIO_FIND_MIXER(name) found = found && find_entry(handles[LIBRARY_MIXER], LIBRARY_MIXER, #name, mixer::name, error, error_size);
  AUDIO_SDL_API(AUDIO_FIND_SDL)
  AUDIO_MIXER_API(AUDIO_FIND_MIXER)
#undef AUDIO_FIND_SDL
#undef AUDIO_FIND_MIXER
  opened = found;
  return found ? 1 : 0;
}

// ---- Module state ------------------------------------------------------------------------------
static bool device_open;
// A device that failed to open is not tried again (each try can take long) until audio_shutdown.
static bool device_failed;
static char device_error[256];
static Mix_Music *music;
static Mix_Chunk *sound;
static audio_music_notify_fn music_notify;
static void (*sound_started_hook)(void);
// Each play and close makes a new generation, so a report of an earlier piece finds a different one.
static std::atomic<unsigned> music_generation;
// Set while we halt the piece ourselves: the mixer calls the finished hook for that too.
static std::atomic<bool> music_halting;

enum {
  AUDIO_RATE = 44100,
  AUDIO_CHANNELS = 2,
  AUDIO_BUFFER_SAMPLES = 2048,
  SOUND_CHANNEL = 0,   // every sound plays here, so a new one cuts the last
};

static void copy_error(const char *prefix, char *error, int error_size) {
  if (error && error_size > 0)
    snprintf(error, (size_t)error_size, "%s%s", prefix, mixer::SDL_GetError());
}

// Runs on the event loop's thread.
static void deliver_finished(unsigned generation) {
  if (generation != music_generation.load() || !music || !music_notify)
    return;
  music_notify(1);
}

// Runs on SDL's audio thread (a piece ended) or inside Mix_HaltMusic (our own stop). It may not call
// the mixer, so it only posts the report to the event loop.
static void music_finished(void) {
  if (music_halting.load())
    return;
  const unsigned generation = music_generation.load();
  QCoreApplication *app = QCoreApplication::instance();
  if (!app)
    return;
  QMetaObject::invokeMethod(app, [generation] { deliver_finished(generation); }, Qt::QueuedConnection);
}

static int ensure_device(char *error, int error_size) {
  if (device_open)
    return 1;
  if (!device_failed) {
    if (!open_libraries(device_error, (int)sizeof device_error)) {
      device_failed = true;
    } else if (mixer::SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      copy_error("", device_error, (int)sizeof device_error);
      device_failed = true;
    } else {
      mixer::Mix_Init(MIX_INIT_MID);   // MIDI through the synthesizer; WAV needs no decoder library
      if (mixer::Mix_OpenAudio(AUDIO_RATE, MIX_DEFAULT_FORMAT, AUDIO_CHANNELS, AUDIO_BUFFER_SAMPLES) != 0) {
        copy_error("", device_error, (int)sizeof device_error);
        device_failed = true;
        mixer::Mix_Quit();
        mixer::SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    }
  }
  if (device_failed) {
    if (error && error_size > 0)
      snprintf(error, (size_t)error_size, "%s", device_error);
    return 0;
  }
  mixer::Mix_HookMusicFinished(music_finished);
  device_open = true;
  return 1;
}

void audio_music_set_notify(audio_music_notify_fn notify) { music_notify = notify; }

int audio_device_ready(char *error, int error_size) { return ensure_device(error, error_size); }

int audio_music_open(const char *path, char *error, int error_size) {
  audio_music_close();
  if (!ensure_device(error, error_size))
    return 0;
  char resolved[4096];
  if (files_resolve(path, resolved, (int)sizeof resolved) < 0) {
    if (error && error_size > 0)
      snprintf(error, (size_t)error_size, "path too long");
    return 0;
  }
  music = mixer::Mix_LoadMUS(resolved);
  if (!music) {
    copy_error("", error, error_size);
    return 0;
  }
  music_generation++;
  return 1;
}

int audio_music_play(int loop, char *error, int error_size) {
  if (!music) {
    if (error && error_size > 0)
      snprintf(error, (size_t)error_size, "no music is open");
    return 0;
  }
  music_generation++;
  // Starting over a piece that still plays halts it first; that is no end of the piece either.
  music_halting = true;
  const int failed = mixer::Mix_PlayMusic(music, loop ? -1 : 1);
  music_halting = false;
  if (failed) {
    copy_error("", error, error_size);
    return 0;
  }
  return 1;
}

void audio_music_close(void) {
  if (!music)
    return;
  music_halting = true;
  mixer::Mix_HaltMusic();
  music_halting = false;
  mixer::Mix_FreeMusic(music);
  music = nullptr;
  music_generation++;
}

int audio_music_is_open(void) { return music != nullptr; }

int audio_music_is_playing(void) { return music && mixer::Mix_PlayingMusic(); }

int audio_sound_play(const void *data, long size) {
  if (!ensure_device(nullptr, 0))
    return 0;
  Mix_Chunk *next = nullptr;
  if (data && size > 0 && size <= INT32_MAX) {
    SDL_RWops *stream = mixer::SDL_RWFromConstMem(data, (int)size);
    if (stream)
      next = mixer::Mix_LoadWAV_RW(stream, 1);
  }
  audio_sound_stop();
  if (!next)
    return 0;
  if (mixer::Mix_PlayChannel(SOUND_CHANNEL, next, 0) < 0) {
    mixer::Mix_FreeChunk(next);
    return 0;
  }
  sound = next;
  if (sound_started_hook)
    sound_started_hook();
  return 1;
}

void audio_sound_stop(void) {
  if (!sound)
    return;
  mixer::Mix_HaltChannel(SOUND_CHANNEL);
  mixer::Mix_FreeChunk(sound);
  sound = nullptr;
}

void audio_set_sound_started_hook(void (*hook)(void)) { sound_started_hook = hook; }

void audio_shutdown(void) {
  audio_music_close();
  audio_sound_stop();
  device_failed = false;
  if (!device_open)
    return;
  mixer::Mix_HookMusicFinished(nullptr);
  mixer::Mix_CloseAudio();
  mixer::Mix_Quit();
  mixer::SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_open = false;
}
