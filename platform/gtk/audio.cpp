// Music and sounds mixed by us and played through the PulseAudio simple API, opened by name: without a
// sound server everything plays silently at the same pace, so loops and finished reports still come.
// WAV (PCM) and Ogg Vorbis are decoded here; the finished report reaches the GLib main loop.
#include "platform/audio.h"

#include <dlfcn.h>
#include <glib.h>
#include <pulse/simple.h>   // the simple API's types; its functions are looked up by name
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <time.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "platform/audiolib.h"
#include "platform/files.h"

enum { RATE = 44100, CHANNELS = 2, CHUNK_FRAMES = 1024, PULSE_LATENCY_MS = 60 };

// A decoded source: PCM (from a WAV, in memory) or an Ogg Vorbis stream read as it plays. Either is
// resampled to RATE and mixed as stereo.
struct source {
  int kind;                       // 0 none, 1 PCM, 2 Vorbis
  unsigned char *file;            // the file's bytes (owned for music, borrowed for sounds)
  long file_size;
  const unsigned char *pcm;       // PCM: first sample byte
  long pcm_frames;
  int bits, channels, rate;
  stb_vorbis *vorbis;
  short decoded[4096 * 2];        // Vorbis: frames decoded and not yet used
  int decoded_frames;
  double position;                // in source frames
  long pcm_at;                    // Vorbis: the source frame decoded[0] holds
  int loop;
  int playing;
};

static struct {
  std::mutex lock;
  std::condition_variable wake;
  std::thread mixer;
  int running;
  int quitting;
  void *library;
  pa_simple *(*pa_new)(const char *, const char *, pa_stream_direction_t, const char *, const char *,
                       const pa_sample_spec *, const pa_channel_map *, const pa_buffer_attr *, int *);
  int (*pa_write)(pa_simple *, const void *, size_t, int *);
  void (*pa_free)(pa_simple *);
  pa_simple *stream;
  source music;
  int music_open;
  source sound;
  unsigned generation;            // of the open piece; a report of an older one is dropped
  audio_music_notify_fn notify;
  void (*sound_started_hook)(void);
  char library_name[256];
} A;

void audio_set_library_names(const char *pulse_simple, const char *unused) {
  (void)unused;
  g_strlcpy(A.library_name, pulse_simple && *pulse_simple ? pulse_simple : AUDIO_PULSE_SIMPLE_LIBRARY, sizeof A.library_name);
}

void audio_music_set_notify(audio_music_notify_fn notify) { A.notify = notify; }
void audio_set_sound_started_hook(void (*hook)(void)) { A.sound_started_hook = hook; }

// ---- Decoding -------------------------------------------------------------------------------------------

static uint32_t le32(const unsigned char *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
static uint16_t le16(const unsigned char *p) { return (uint16_t)(p[0] | p[1] << 8); }

// Reads the WAV's format and data chunks: 8- or 16-bit PCM, mono or stereo. 0 with a reason otherwise.
static int open_wav(source *s, char *error, int error_size) {
  const unsigned char *p = s->file, *end = s->file + s->file_size;
  if (s->file_size < 12 || memcmp(p, "RIFF", 4) || memcmp(p + 8, "WAVE", 4)) {
    snprintf(error, (size_t)error_size, "not a WAV file");
    return 0;
  }
  int have_format = 0;
  for (p += 12; p + 8 <= end;) {
    uint32_t size = le32(p + 4);
    const unsigned char *body = p + 8;
    if (size > (uint32_t)(end - body))
      size = (uint32_t)(end - body);
    if (!memcmp(p, "fmt ", 4) && size >= 16) {
      if (le16(body) != 1) {
        snprintf(error, (size_t)error_size, "unsupported WAV encoding %u", le16(body));
        return 0;
      }
      s->channels = le16(body + 2);
      s->rate = (int)le32(body + 4);
      s->bits = le16(body + 14);
      have_format = 1;
    } else if (!memcmp(p, "data", 4) && have_format) {
      if ((s->bits != 8 && s->bits != 16) || s->channels < 1 || s->channels > 2 || s->rate < 1000 || s->rate > 192000) {
        snprintf(error, (size_t)error_size, "unsupported WAV format");
        return 0;
      }
      s->pcm = body;
      s->pcm_frames = size / (s->bits / 8 * s->channels);
      s->kind = 1;
      return 1;
    }
    p = body + size + (size & 1);
  }
  snprintf(error, (size_t)error_size, "WAV file without sound data");
  return 0;
}

static int open_source(source *s, unsigned char *file, long size, char *error, int error_size) {
  memset(s, 0, sizeof *s);
  s->file = file;
  s->file_size = size;
  if (size >= 4 && !memcmp(file, "OggS", 4)) {
    int failure = 0;
    s->vorbis = stb_vorbis_open_memory(file, (int)size, &failure, nullptr);
    if (!s->vorbis) {
      snprintf(error, (size_t)error_size, "cannot decode the Ogg Vorbis file (%d)", failure);
      return 0;
    }
    stb_vorbis_info info = stb_vorbis_get_info(s->vorbis);
    s->channels = info.channels;
    s->rate = (int)info.sample_rate;
    s->kind = 2;
    return 1;
  }
  if (size >= 4 && !memcmp(file, "MThd", 4)) {
    snprintf(error, (size_t)error_size, "MIDI music cannot be played here (no synthesiser)");
    return 0;
  }
  return open_wav(s, error, error_size);
}

static void rewind_source(source *s) {
  s->position = 0;
  s->pcm_at = 0;
  s->decoded_frames = 0;
  if (s->vorbis)
    stb_vorbis_seek_start(s->vorbis);
}

static void close_source(source *s) {
  if (s->vorbis)
    stb_vorbis_close(s->vorbis);
  s->vorbis = nullptr;
  s->kind = 0;
  s->playing = 0;
}

// The source's frame `index` as left and right samples; 0 past the end. Vorbis is decoded block by block
// as the index moves on; pcm_at is the index of the block's first frame.
static int frame_at(source *s, long index, int *left, int *right) {
  if (s->kind == 1) {
    if (index >= s->pcm_frames)
      return 0;
    const unsigned char *p = s->pcm + index * (s->bits / 8) * s->channels;
    if (s->bits == 8) {
      *left = (p[0] - 128) << 8;
      *right = s->channels == 2 ? (p[1] - 128) << 8 : *left;
    } else {
      *left = (int16_t)le16(p);
      *right = s->channels == 2 ? (int16_t)le16(p + 2) : *left;
    }
    return 1;
  }
  while (index >= s->pcm_at + s->decoded_frames) {
    s->pcm_at += s->decoded_frames;
    s->decoded_frames = stb_vorbis_get_samples_short_interleaved(s->vorbis, 2, s->decoded, 4096 * 2);
    if (s->decoded_frames <= 0) {
      s->decoded_frames = 0;
      return 0;
    }
  }
  *left = s->decoded[(index - s->pcm_at) * 2];
  *right = s->decoded[(index - s->pcm_at) * 2 + 1];
  return 1;
}

// Adds `frames` output frames of the source into `mix`; at its end it loops or stops. 1 when it ended.
static int mix_source(source *s, int *mix, int frames) {
  double step = (double)s->rate / (double)RATE;
  for (int i = 0; i < frames; i++) {
    int left, right;
    if (!frame_at(s, (long)s->position, &left, &right)) {
      if (!s->loop) {
        s->playing = 0;
        return 1;
      }
      rewind_source(s);
      if (!frame_at(s, 0, &left, &right)) {
        s->playing = 0;
        return 1;
      }
    }
    mix[i * 2] += left;
    mix[i * 2 + 1] += right;
    s->position += step;
  }
  return 0;
}

// ---- The mixer thread -------------------------------------------------------------------------------------

static gboolean deliver_finished(gpointer data) {
  unsigned generation = GPOINTER_TO_UINT(data);
  int current;
  {
    std::lock_guard<std::mutex> hold(A.lock);
    current = generation == A.generation && A.music_open;
  }
  if (current && A.notify)
    A.notify(1);
  return G_SOURCE_REMOVE;
}

static void mixer_loop(void) {
  static int mix[CHUNK_FRAMES * CHANNELS];
  static int16_t out[CHUNK_FRAMES * CHANNELS];
  const long chunk_ns = (long)CHUNK_FRAMES * 1000000000L / RATE;
  timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  std::unique_lock<std::mutex> hold(A.lock);
  while (!A.quitting) {
    if (!A.music.playing && !A.sound.playing) {
      // Nothing to play: no work at all until something starts.
      A.wake.wait(hold);
      clock_gettime(CLOCK_MONOTONIC, &next);
      continue;
    }
    memset(mix, 0, sizeof mix);
    int ended = A.music.playing && mix_source(&A.music, mix, CHUNK_FRAMES);
    if (A.sound.playing)
      mix_source(&A.sound, mix, CHUNK_FRAMES);
    if (ended)
      g_idle_add(deliver_finished, GUINT_TO_POINTER(A.generation));
    for (int i = 0; i < CHUNK_FRAMES * CHANNELS; i++)
      out[i] = (int16_t)(mix[i] > 32767 ? 32767 : mix[i] < -32768 ? -32768 : mix[i]);
    pa_simple *stream = A.stream;
    hold.unlock();
    int failure = 0;
    if (stream && A.pa_write(stream, out, sizeof out, &failure) >= 0) {
      // The server keeps the pace; a later silent stretch paces itself from now, not from the start.
      clock_gettime(CLOCK_MONOTONIC, &next);
    } else {
      // Silent: keep the pace of the music all the same.
      next.tv_nsec += chunk_ns;
      if (next.tv_nsec >= 1000000000L)
        next.tv_sec++, next.tv_nsec -= 1000000000L;
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    hold.lock();
  }
}

// Opens the sound server at the first use; without the library or a server the mixer still runs.
static void ensure_mixer(void) {
  if (A.running)
    return;
  A.library = dlopen(A.library_name[0] ? A.library_name : AUDIO_PULSE_SIMPLE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (A.library) {
    A.pa_new = reinterpret_cast<decltype(A.pa_new)>(dlsym(A.library, "pa_simple_new"));
    A.pa_write = reinterpret_cast<decltype(A.pa_write)>(dlsym(A.library, "pa_simple_write"));
    A.pa_free = reinterpret_cast<decltype(A.pa_free)>(dlsym(A.library, "pa_simple_free"));
  }
  if (A.pa_new && A.pa_write && A.pa_free) {
    pa_sample_spec spec = {PA_SAMPLE_S16LE, RATE, CHANNELS};
    pa_buffer_attr buffer;
    memset(&buffer, 0xFF, sizeof buffer);   // (uint32_t)-1: the server's choice
    buffer.tlength = (uint32_t)(RATE * CHANNELS * 2 * PULSE_LATENCY_MS / 1000);
    A.stream = A.pa_new(nullptr, g_get_prgname() ? g_get_prgname() : "game", PA_STREAM_PLAYBACK, nullptr, "game",
                        &spec, nullptr, &buffer, nullptr);
  }
  if (!A.stream)
    fprintf(stderr, "audio: no sound server, playing silently\n");
  A.quitting = 0;
  A.mixer = std::thread(mixer_loop);
  A.running = 1;
}

int audio_device_ready(char *error, int error_size) {
  ensure_mixer();
  if (A.stream)
    return 1;
  snprintf(error, (size_t)error_size, "no sound server");
  return 0;
}

// ---- Music ------------------------------------------------------------------------------------------------

int audio_music_open(const char *path, char *error, int error_size) {
  audio_music_close();
  char resolved[4096];
  char *contents = nullptr;
  gsize size = 0;
  if (files_resolve(path, resolved, (int)sizeof resolved) != 1 || !g_file_get_contents(resolved, &contents, &size, nullptr)) {
    snprintf(error, (size_t)error_size, "cannot open %s", path);
    return 0;
  }
  source opened;
  if (!open_source(&opened, reinterpret_cast<unsigned char *>(contents), (long)size, error, error_size)) {
    close_source(&opened);
    g_free(contents);
    return 0;
  }
  ensure_mixer();
  std::lock_guard<std::mutex> hold(A.lock);
  A.music = opened;
  A.music_open = 1;
  A.generation++;
  return 1;
}

int audio_music_play(int loop, char *error, int error_size) {
  std::lock_guard<std::mutex> hold(A.lock);
  if (!A.music_open) {
    snprintf(error, (size_t)error_size, "no music open");
    return 0;
  }
  rewind_source(&A.music);
  A.music.loop = loop;
  A.music.playing = 1;
  A.generation++;
  A.wake.notify_one();
  return 1;
}

void audio_music_close(void) {
  std::lock_guard<std::mutex> hold(A.lock);
  if (!A.music_open)
    return;
  close_source(&A.music);
  g_free(A.music.file);
  A.music.file = nullptr;
  A.music_open = 0;
  A.generation++;
}

int audio_music_is_open(void) {
  std::lock_guard<std::mutex> hold(A.lock);
  return A.music_open;
}

int audio_music_is_playing(void) {
  std::lock_guard<std::mutex> hold(A.lock);
  return A.music_open && A.music.playing;
}

// ---- Sounds ---------------------------------------------------------------------------------------------

int audio_sound_play(const void *data, long size) {
  if (!data || size <= 0)
    return 0;
  char error[128];
  source opened;
  if (!open_source(&opened, static_cast<unsigned char *>(const_cast<void *>(data)), size, error, (int)sizeof error)) {
    close_source(&opened);
    audio_sound_stop();
    return 0;
  }
  ensure_mixer();
  {
    std::lock_guard<std::mutex> hold(A.lock);
    close_source(&A.sound);
    A.sound = opened;
    A.sound.playing = 1;
    A.wake.notify_one();
  }
  if (A.sound_started_hook)
    A.sound_started_hook();
  return 1;
}

void audio_sound_stop(void) {
  std::lock_guard<std::mutex> hold(A.lock);
  close_source(&A.sound);
}

void audio_shutdown(void) {
  audio_music_close();
  audio_sound_stop();
  if (!A.running)
    return;
  {
    std::lock_guard<std::mutex> hold(A.lock);
    A.quitting = 1;
    A.wake.notify_one();
  }
  A.mixer.join();
  A.running = 0;
  if (A.stream)
    A.pa_free(A.stream);
  A.stream = nullptr;
}
