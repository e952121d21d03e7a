// The games' mixer: WAV and Ogg Vorbis music and sounds, finished reports on the GLib loop, loops that
// report nothing, MIDI refused with a reason; without a sound server everything plays silently in time.
#include "platform/audio.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>   // a short Ogg Vorbis piece made for the test

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// `ms` of 16-bit mono sound at 22.05 kHz.
std::vector<uint8_t> wav(int ms) {
  // 300 ms gives 22050 * 300 / 1000 = 6615 samples, so 13230 bytes of sound data.
  const uint32_t samples = 22050u * (uint32_t)ms / 1000u;
  std::vector<uint8_t> out;
  auto text = [&out](const char *s) { out.insert(out.end(), s, s + 4); };
  auto u32 = [&out](uint32_t v) { for (int i = 0; i < 4; i++) out.push_back((uint8_t)(v >> (8 * i))); };
  auto u16 = [&out](uint16_t v) { out.push_back((uint8_t)v); out.push_back((uint8_t)(v >> 8)); };
  // The usual 44-byte PCM header: the RIFF size is 36 plus the data bytes, a 16-byte fmt chunk,
  // one channel at 22050 Hz, 44100 bytes a second, 2-byte frames of 16 bits.
  text("RIFF"), u32(36 + samples * 2), text("WAVE"), text("fmt "), u32(16), u16(1), u16(1), u32(22050);
  u32(44100), u16(2), u16(16), text("data"), u32(samples * 2);
  // A sine of amplitude 8000, stored as little-endian signed 16-bit samples.
  for (uint32_t i = 0; i < samples; i++) u16((uint16_t)(int16_t)(8000 * std::sin(i * 0.1)));
  return out;
}

// `ms` of a stereo tone at 44.1 kHz, encoded with libvorbis.
std::vector<uint8_t> ogg(int ms) {
  vorbis_info info;
  vorbis_info_init(&info);
  // An EXPECT rather than an ASSERT, because the helper returns a value; a failed set-up is
  // recorded and the test goes on.
  EXPECT_EQ(vorbis_encode_init_vbr(&info, 2, 44100, 0.3f), 0);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  std::vector<uint8_t> out;
  ogg_page page;
  auto take = [&out](const ogg_page &p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  ogg_packet header, header_comment, header_code;
  // The three header packets are flushed onto their own pages ahead of any sound, where a Vorbis
  // reader looks for them.
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  while (ogg_stream_flush(&stream, &page)) take(page);
  // 300 ms gives 13230 frames, fed in chunks of at most 1024.
  const int frames = 44100 * ms / 1000;
  // The loop makes one pass beyond the last frame: with done equal to frames, n is 0,
  // vorbis_analysis_wrote(…, 0) marks the end of the stream, and done then steps by 1 so the loop
  // ends.
  for (int done = 0; done <= frames;) {
    const int n = done == frames ? 0 : std::min(1024, frames - done);
    if (n > 0) {
      float **buffer = vorbis_analysis_buffer(&dsp, n);
      for (int i = 0; i < n; i++) buffer[0][i] = buffer[1][i] = 0.3f * std::sin((done + i) * 0.05f);
    }
    vorbis_analysis_wrote(&dsp, n);
    done += n > 0 ? n : 1;
    // Each finished block is analysed and passed through bitrate management, and its packets go
    // into the stream, which gives out pages as they fill.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) take(page);
      }
    }
  }
  while (ogg_stream_flush(&stream, &page)) take(page);
  // The encoder state is cleared once its pages are copied into out.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

void write(const char *name, const std::vector<uint8_t> &bytes) {
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), (long)bytes.size());
}

// A successful report adds 1 and a failed one 100, so exactly one success reads as 1 and any
// failure shows as a large count.
int reports;
void count_report(int successful) { reports += successful ? 1 : 100; }

// Runs the GLib loop until `done` or the limit; the milliseconds it took.
template <typename Done> long run_loop(Done done, int limit_ms) {
  auto start = std::chrono::steady_clock::now();
  auto elapsed = [&start] {
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  while (!done() && elapsed() < limit_ms) g_main_context_iteration(nullptr, FALSE), g_usleep(2000);
  // The time is returned even when the limit ended the loop, so a caller can tell a timeout from a
  // report.
  return elapsed();
}

class GtkAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("PULSE_SERVER", "unix:/nonexistent/suite-no-server", 1);   // silent, whatever the machine has
    reports = 0;
    // Every test starts with a zero count and the finished report routed to count_report.
    audio_music_set_notify(count_report);
  }
  // Shutting down after each test drops any open piece before the next test opens its own.
  void TearDown() override { audio_shutdown(); }
};

TEST_F(GtkAudio, PiecesPlayToTheirEndInTimeAndReportOnceOnTheLoop) {
  // The same checks run on a 300 ms WAV and a 300 ms Ogg Vorbis piece.
  struct { const char *name; std::vector<uint8_t> bytes; } pieces[] = {{"piece.wav", wav(300)}, {"piece.ogg", ogg(300)}};
  for (auto &piece : pieces) {
    SCOPED_TRACE(piece.name);
    write(piece.name, piece.bytes);
    reports = 0;
    char error[256] = "";
    ASSERT_EQ(audio_music_open(piece.name, error, (int)sizeof error), 1) << error;
    ASSERT_EQ(audio_music_play(0, error, (int)sizeof error), 1) << error;
    EXPECT_EQ(audio_music_is_playing(), 1);
    // Reports come only through the GLib loop, so it is turned until one arrives or 3 s pass.
    long took = run_loop([] { return reports > 0; }, 3000);
    EXPECT_EQ(reports, 1);
    EXPECT_GE(took, 250);   // not before the music's own length
    EXPECT_LT(took, 1500);
    EXPECT_EQ(audio_music_is_playing(), 0);
    // A piece that ended stops playing but stays open until closed.
    EXPECT_EQ(audio_music_is_open(), 1);
    audio_music_close();
  }
}

TEST_F(GtkAudio, LoopsRepeatWithoutReportsAndAClosedPieceReportsNothing) {
  write("loop.ogg", ogg(100));
  char error[256] = "";
  ASSERT_EQ(audio_music_open("LOOP.OGG", error, (int)sizeof error), 1) << error;   // letter case falls back
  // Played as a loop, a 100 ms piece runs several passes in 500 ms and must still report nothing.
  ASSERT_EQ(audio_music_play(1, error, (int)sizeof error), 1);
  run_loop([] { return false; }, 500);
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(audio_music_is_playing(), 1);

  // A piece closed just before its end: its report, if one was on the way, is dropped.
  write("short.wav", wav(50));
  ASSERT_EQ(audio_music_open("short.wav", error, (int)sizeof error), 1);
  ASSERT_EQ(audio_music_play(0, error, (int)sizeof error), 1);
  // The loop is not run during this sleep, so the 50 ms piece ends and any report it sends stays
  // queued while the piece is closed.
  g_usleep(150000);
  audio_music_close();
  // Turning the loop now would deliver a queued report, had one been kept.
  run_loop([] { return false; }, 200);
  EXPECT_EQ(reports, 0);
}

TEST_F(GtkAudio, MidiAndBrokenFilesAreRefusedWithAReason) {
  // Each case names the text its refusal must contain.
  struct { const char *name; std::string bytes; const char *reason; } cases[] = {
      {"song.mid", std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14), "MIDI"},
      {"noise.wav", "RIFF\x04\x01\x01\x01WAVE", "without sound data"},
      {"bad.ogg", "OggS and nothing more", "Ogg Vorbis"},
      {"missing.wav", "", "cannot open"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The missing case has no bytes, so no file is written and the open fails on the file itself.
    if (*c.bytes.c_str()) std::ofstream(c.name, std::ios::binary) << c.bytes;
    char error[256] = "";
    EXPECT_EQ(audio_music_open(c.name, error, (int)sizeof error), 0);
    EXPECT_NE(std::string(error).find(c.reason), std::string::npos) << error;
    // A refused piece leaves nothing open.
    EXPECT_EQ(audio_music_is_open(), 0);
  }
}

// Counts calls to the hook that runs when a sound starts.
int started;
TEST_F(GtkAudio, SoundsPlayFromMemoryAndCutEachOtherOff) {
  audio_set_sound_started_hook([] { started++; });
  const std::vector<uint8_t> tone = wav(200);
  // The second sound starts while the first still plays; both calls succeed and both count as
  // started.
  EXPECT_EQ(audio_sound_play(tone.data(), (long)tone.size()), 1);
  EXPECT_EQ(audio_sound_play(tone.data(), (long)tone.size()), 1);
  const std::string junk = "not a sound";
  // Bytes that are no sound give 0 and never reach the hook, so the count stays 2.
  EXPECT_EQ(audio_sound_play(junk.data(), (long)junk.size()), 0);
  EXPECT_EQ(started, 2);
  audio_sound_stop();
  // Clearing the hook keeps later tests from touching the counter.
  audio_set_sound_started_hook(nullptr);
}

}  // namespace
