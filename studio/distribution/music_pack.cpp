// The project's music as the games play it: MIDI rendered with FluidSynth, big WAV files encoded, both to
// Ogg Vorbis, so that the games need no synthesiser and the package stays small enough to mail.
#include "studio/distribution/music_pack.h"

#include <fluidsynth.h>          // rendering MIDI faster than real time
#include <vorbis/vorbisenc.h>    // Ogg Vorbis encoding

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/tempfile.h"

// A piece renders for 20 minutes at the most: a file whose tempo or last event lies absurdly far away
// would otherwise render for hours into a vast file (the game repeats background music anyway).
enum { RENDER_RATE = 44100, RENDER_BLOCK = 1024, RENDER_MAX_SECONDS = 20 * 60 };
static const float MUSIC_QUALITY = 0.0f;   // about 64 kbit/s for stereo: three minutes in about 1.4 MB
static const char TEMP_PREFIX[] = "ogg";

// ---- Ogg Vorbis writer -------------------------------------------------------------------------------------

struct ogg_writer {
  // The encoder and stream states live here from writer_open to writer_close; ok turns false on
  // the first short write and stays false, so writer_close reports a write that failed many pages
  // earlier.
  std::FILE *file = nullptr;
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  bool ok = true;
};

// Each Ogg page is written as its header bytes followed by its body bytes; a short write of either
// only marks the writer failed, and later pages are still written.
static void write_page(ogg_writer *w, const ogg_page &page) {
  if (std::fwrite(page.header, 1, (size_t)page.header_len, w->file) != (size_t)page.header_len ||
      std::fwrite(page.body, 1, (size_t)page.body_len, w->file) != (size_t)page.body_len)
    w->ok = false;
}

// Sets up the VBR encoder before opening the file, so a channel count or rate that libvorbis
// refuses leaves no file behind and needs only vorbis_info_clear.
static bool writer_open(ogg_writer *w, const char *path, int channels, long rate) {
  vorbis_info_init(&w->info);
  // A nonzero return means libvorbis has no mode for this channel count, rate and quality
  // together.
  if (vorbis_encode_init_vbr(&w->info, channels, rate, MUSIC_QUALITY) != 0) {
    vorbis_info_clear(&w->info);
    return false;
  }
  w->file = std::fopen(path, "wb");
  if (!w->file) {
    vorbis_info_clear(&w->info);
    return false;
  }
  vorbis_comment_init(&w->comment);
  vorbis_analysis_init(&w->dsp, &w->info);
  vorbis_block_init(&w->dsp, &w->block);
  // The file holds a single logical stream, so a fixed serial number of 1 serves.
  ogg_stream_init(&w->stream, 1);
  ogg_packet header, header_comment, header_code;
  // The three Vorbis header packets must lead the stream; flushing right after queueing them puts
  // them on pages ahead of any audio.
  vorbis_analysis_headerout(&w->dsp, &w->comment, &header, &header_comment, &header_code);
  ogg_stream_packetin(&w->stream, &header);
  ogg_stream_packetin(&w->stream, &header_comment);
  ogg_stream_packetin(&w->stream, &header_code);
  ogg_page page;
  while (ogg_stream_flush(&w->stream, &page)) write_page(w, page);
  // Returns true even when writing the header pages failed: that failure is held in w->ok and
  // reported by writer_close.
  return true;
}

// Hands `frames` analysed frames (already in the encoder's buffer) over; 0 frames ends the stream.
static void writer_wrote(ogg_writer *w, int frames) {
  // Tells the encoder how many frames of its buffer are now filled; with 0 it marks the end of the
  // stream, so that the last blocks come out.
  vorbis_analysis_wrote(&w->dsp, frames);
  ogg_page page;
  // Drains every block that is ready for analysis; bitrate management can release zero or more
  // packets for each block, and pageout emits only full pages.
  while (vorbis_analysis_blockout(&w->dsp, &w->block) == 1) {
    vorbis_analysis(&w->block, nullptr);
    vorbis_bitrate_addblock(&w->block);
    ogg_packet packet;
    while (vorbis_bitrate_flushpacket(&w->dsp, &packet)) {
      ogg_stream_packetin(&w->stream, &packet);
      while (ogg_stream_pageout(&w->stream, &page)) write_page(w, page);
    }
  }
  // At the end, flush forces out the last partial page, which pageout would otherwise keep back,
  // losing the tail of the audio.
  if (frames == 0)
    while (ogg_stream_flush(&w->stream, &page)) write_page(w, page);
}

static bool writer_close(ogg_writer *w) {
  // The stream is ended before any state is cleared, because clearing first would drop the packets
  // and pages still held by the encoder.
  writer_wrote(w, 0);
  ogg_stream_clear(&w->stream);
  vorbis_block_clear(&w->block);
  vorbis_dsp_clear(&w->dsp);
  vorbis_comment_clear(&w->comment);
  vorbis_info_clear(&w->info);
  // fflush and ferror catch errors that stdio buffering held back until now.
  bool ok = w->ok && std::fflush(w->file) == 0 && !std::ferror(w->file);
  // fclose is evaluated first, so the file is closed even when an earlier step failed; a failing
  // close also counts as a failure.
  ok = std::fclose(w->file) == 0 && ok;
  return ok;
}

// ---- MIDI ---------------------------------------------------------------------------------------------------

std::string music_soundfont(void) {
  // SDL_SOUNDFONTS may list fonts separated by ";", and only the first is tried: "a.sf2;b.sf2"
  // gives "a.sf2", while a value without ";" is taken whole, because find returns npos.
  const char *configured = std::getenv("SDL_SOUNDFONTS");
  if (configured && *configured) {
    std::string first = configured;
    first = first.substr(0, first.find(';'));
    if (files_exists(first.c_str())) return first;
  }
  for (const char *font : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                           "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
    if (files_exists(font)) return font;
  // An empty result makes music_render_midi return false before it does anything else.
  return "";
}

// Log handler that drops every FluidSynth message.
static void quiet_log(int, const char *, void *) {}

// MIDI stores its lengths big-endian: the bytes 00 00 00 06 give 6.
static uint32_t be32(const unsigned char *p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
// Declared here because the MIDI check uses it before its definition in the WAV section.
static bool read_whole(const char *path, std::vector<unsigned char> &out);

// A header chunk of its fixed size followed by a track chunk that fits the file: the synthesiser would
// "play" a file with a bare header as silence.
static bool midi_well_formed(const char *path) {
  // The layout is "MThd" at 0, a header length of 6 at 4, the header body at 8 to 13, "MTrk" at
  // 14, the track length at 18 and the track data from 22, so 22 bytes is the least that holds
  // both chunk headers.
  std::vector<unsigned char> midi;
  if (!read_whole(path, midi) || midi.size() < 22 || std::memcmp(midi.data(), "MThd", 4) || be32(&midi[4]) != 6)
    return false;
  // The subtraction cannot wrap, because the size is at least 22 here; only the first track's
  // length is checked against the bytes left in the file.
  return !std::memcmp(&midi[14], "MTrk", 4) && be32(&midi[18]) <= midi.size() - 22;
}

bool music_render_midi(const char *midi_path, const char *ogg_path, const char *soundfont) {
  if (!soundfont || !*soundfont || !midi_well_formed(midi_path)) return false;
  // The log functions are global to the library, so FluidSynth stays silent for the rest of the
  // run, not only during this render.
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; level++) fluid_set_log_function(level, quiet_log, nullptr);
  fluid_settings_t *settings = new_fluid_settings();
  // The player follows the samples rendered, not the clock: a piece renders as fast as the machine can.
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  // The synth renders at the same 44100 Hz rate that the Ogg writer is opened with below.
  fluid_settings_setnum(settings, "synth.sample-rate", RENDER_RATE);
  fluid_synth_t *synth = new_fluid_synth(settings);
  // Each later step depends on the one before it through short-circuits on player and ok, so a
  // failure anywhere skips the rest but still reaches the teardown.
  fluid_player_t *player = synth ? new_fluid_player(synth) : nullptr;
  bool ok = player && fluid_synth_sfload(synth, soundfont, 1) != FLUID_FAILED &&
            fluid_player_add(player, midi_path) == FLUID_OK && fluid_player_play(player) == FLUID_OK;
  ogg_writer writer;
  // The output file is opened only once the synth, soundfont and player are all ready.
  if (ok) ok = writer_open(&writer, ogg_path, 2, RENDER_RATE);
  if (ok) {
    std::vector<float> left(RENDER_BLOCK), right(RENDER_BLOCK);
    long rendered = 0;
    // 20 * 60 * 44100 = 52,920,000 frames.
    const long most = (long)RENDER_MAX_SECONDS * RENDER_RATE;
    // The loop ends when the player stops or when the cap is reached; it checks the cap only
    // between whole blocks, so it stops after 51,680 blocks, which is 52,920,320 frames.
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && rendered < most) {
      rendered += RENDER_BLOCK;
      // The samples are written non-interleaved: left and right go to separate buffers, each from
      // offset 0 with a stride of 1.
      if (fluid_synth_write_float(synth, RENDER_BLOCK, left.data(), 0, 1, right.data(), 0, 1) != FLUID_OK) {
        ok = false;
        break;
      }
      // The encoder hands out one float buffer per channel; writer_wrote then takes the copied
      // block.
      float **buffer = vorbis_analysis_buffer(&writer.dsp, RENDER_BLOCK);
      std::memcpy(buffer[0], left.data(), sizeof(float) * RENDER_BLOCK);
      std::memcpy(buffer[1], right.data(), sizeof(float) * RENDER_BLOCK);
      writer_wrote(&writer, RENDER_BLOCK);
    }
    // Once the writer is open it is always closed, even after a render failure, so the file and
    // the encoder states are released; && ok keeps any earlier failure.
    ok = writer_close(&writer) && ok;
  }
  // The player is stopped and deleted before the synth it drives, and the synth before its
  // settings.
  if (player) {
    fluid_player_stop(player);
    delete_fluid_player(player);
  }
  if (synth) delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  // Any failure removes ogg_path, including a partial file and the case where writer_open never
  // ran.
  if (!ok) files_delete(ogg_path);
  return ok;
}

// ---- WAV ----------------------------------------------------------------------------------------------------

static uint32_t le32(const unsigned char *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
// WAV fields are little-endian: the bytes 01 00 give 1.
static uint16_t le16(const unsigned char *p) { return (uint16_t)(p[0] | p[1] << 8); }

// Appends to out rather than replacing it, and both callers pass an empty vector; an empty file
// gives true with nothing read, and the checks that follow reject it by size.
static bool read_whole(const char *path, std::vector<unsigned char> &out) {
  std::FILE *f = std::fopen(path, "rb");
  if (!f) return false;
  unsigned char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool music_encode_wav(const char *wav_path, const char *ogg_path) {
  std::vector<unsigned char> wav;
  // A RIFF file has "RIFF" at 0, its size at 4 and its form type "WAVE" at 8; the chunks start at
  // 12.
  if (!read_whole(wav_path, wav) || wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) ||
      std::memcmp(wav.data() + 8, "WAVE", 4))
    return false;
  int channels = 0, bits = 0;
  long rate = 0;
  const unsigned char *data = nullptr;
  size_t data_size = 0;
  // Each chunk is a 4-byte id, a 4-byte little-endian size and then the body, padded to an even
  // length: a chunk at 12 of size 16 leads to 36, and one of size 17 leads to 38.
  for (size_t at = 12; at + 8 <= wav.size();) {
    size_t size = le32(&wav[at + 4]);
    const size_t body = at + 8;
    // The size is clamped to the bytes that remain, so a truncated data chunk still yields the
    // audio it holds.
    if (size > wav.size() - body) size = wav.size() - body;
    // In the fmt body, the format tag is at 0, channels at 2, the rate at 4 and bits per sample at
    // 14; the byte rate and block align in between are not read.
    if (!std::memcmp(&wav[at], "fmt ", 4) && size >= 16) {
      if (le16(&wav[body]) != 1) return false;   // PCM only
      channels = le16(&wav[body + 2]);
      rate = (long)le32(&wav[body + 4]);
      bits = le16(&wav[body + 14]);
    } else if (!std::memcmp(&wav[at], "data", 4)) {
      data = &wav[body];
      data_size = size;
      break;
    }
    at = body + size + (size & 1);
  }
  if (!data || (bits != 8 && bits != 16) || channels < 1 || channels > 2 || rate < 1000 || rate > 192000) return false;
  ogg_writer writer;
  if (!writer_open(&writer, ogg_path, channels, rate)) return false;
  // 16-bit stereo gives 4 bytes per frame and 8-bit mono gives 1; integer division then drops any
  // trailing partial frame.
  const size_t frame_bytes = (size_t)(bits / 8 * channels);
  const size_t frames = data_size / frame_bytes;
  for (size_t done = 0; done < frames;) {
    // The frames go to the encoder in blocks of at most 1024, the last one shorter.
    const int n = (int)(frames - done < RENDER_BLOCK ? frames - done : RENDER_BLOCK);
    float **buffer = vorbis_analysis_buffer(&writer.dsp, n);
    for (int i = 0; i < n; i++)
      for (int c = 0; c < channels; c++) {
        // PCM is interleaved: each frame holds one sample per channel, one after the other.
        const unsigned char *p = data + (done + (size_t)i) * frame_bytes + (size_t)c * (bits / 8);
        // 8-bit samples are unsigned around 128, so they map to -1 through 127/128; 16-bit samples
        // are signed, so 0x8000 gives -1.0.
        buffer[c][i] = bits == 8 ? (p[0] - 128) / 128.0f : (int16_t)le16(p) / 32768.0f;
      }
    writer_wrote(&writer, n);
    done += (size_t)n;
  }
  // A failed close leaves a partial Ogg file, which is removed.
  if (writer_close(&writer)) return true;
  files_delete(ogg_path);
  return false;
}

// ---- What the game gets ---------------------------------------------------------------------------------------

static bool starts_with(const char *path, const char *magic) {
  // Zero-filled so that a file shorter than four bytes compares as no match; the short read
  // already returns false.
  char head[4] = {};
  std::FILE *f = std::fopen(path, "rb");
  if (!f) return false;
  const bool read = std::fread(head, 1, 4, f) == 4;
  std::fclose(f);
  return read && std::memcmp(head, magic, 4) == 0;
}

void music_pack_prepare(const std::string &folder, const std::string &name, music_pack *out) {
  *out = music_pack();
  // Joins without doubling the slash: "music" or "music/" with "a.mid" give "music/a.mid", and ""
  // gives "a.mid".
  out->game_file = folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
  out->game_entry = name;
  const char *source = out->game_file.c_str();
  // The kind is told by the first bytes, not by the extension.
  const bool midi = starts_with(source, "MThd");
  std::error_code unknown;
  // On an error, file_size returns the largest uintmax_t, which would pass the limit; the !unknown
  // test is what rejects that case.
  const bool big_wav = starts_with(source, "RIFF") && std::filesystem::file_size(source, unknown) > MUSIC_PACK_WAV_LIMIT &&
                       !unknown;
  if (!midi && !big_wav) return;
  char temp[4096];
  // If no temporary file can be made, the source goes in unchanged.
  if (!temp_file(TEMP_PREFIX, temp, (int)sizeof temp)) return;
  // The string returned by music_soundfont lives until the end of this statement, so its c_str
  // stays valid during the render.
  const bool made = midi ? music_render_midi(source, temp, music_soundfont().c_str()) : music_encode_wav(source, temp);
  // On failure the temporary file is removed, and out still names the source.
  if (!made) {
    files_delete(temp);
    return;
  }
  if (midi) {
    out->keep_source = true;
    // Only MIDI changes its entry name: "theme.mid" becomes "theme.ogg", and a name without a dot
    // keeps its whole text, so "theme" becomes "theme.ogg".
    out->game_entry = name.substr(0, name.rfind('.')) + ".ogg";
  }
  out->game_file = temp;
  // Marks game_file for music_pack_release to delete.
  out->temporary = true;
}

void music_pack_release(music_pack *pack) {
  // Deletes only a file made by music_pack_prepare; clearing the flag makes a second call do
  // nothing.
  if (pack->temporary) files_delete(pack->game_file.c_str());
  pack->temporary = false;
}
