// Music and sounds on the dummy audio driver: looping, closing at the end, error logs, sound ownership.
#include "game/kernel/media.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "game/kernel/support.h"
#include "game/resources/datapack.h"
#include "game/resources/filecache.h"
#include "platform/audio.h"
#include "tests/game/resources/pack_writer.h"

namespace {

using testpack::bytes;

void put16(bytes &out, int v) {
  out.push_back((uint8_t)v);
  out.push_back((uint8_t)(v >> 8));
}

// A mono 8-bit 8 kHz square wave of `ms` milliseconds.
bytes make_wav(int ms) {
  const int samples = 8 * ms;
  bytes out = testpack::text("RIFF");
  testpack::put_u32(out, (uint32_t)(36 + samples));
  const bytes fmt = testpack::text("WAVEfmt ");
  out.insert(out.end(), fmt.begin(), fmt.end());
  testpack::put_u32(out, 16);
  put16(out, 1);
  put16(out, 1);
  testpack::put_u32(out, 8000);
  testpack::put_u32(out, 8000);
  put16(out, 1);
  put16(out, 8);
  const bytes data = testpack::text("data");
  out.insert(out.end(), data.begin(), data.end());
  testpack::put_u32(out, (uint32_t)samples);
  for (int i = 0; i < samples; i++) out.push_back((uint8_t)(i % 16 < 8 ? 168 : 88));
  return out;
}

// One middle C of an eighth of a second.
bytes make_midi() {
  bytes out = testpack::text("MThd");
  const uint8_t head[] = {0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
  out.insert(out.end(), head, head + sizeof head);
  const uint8_t track[] = {0x00, 0x90, 60, 100, 0x30, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
  const bytes mtrk = testpack::text("MTrk");
  out.insert(out.end(), mtrk.begin(), mtrk.end());
  const uint8_t length[] = {0, 0, 0, (uint8_t)sizeof track};
  out.insert(out.end(), length, length + 4);
  out.insert(out.end(), track, track + sizeof track);
  return out;
}

// Runs the event loop (where finished reports arrive) until `done` or the real-time limit.
template <typename F>
bool pump_until(F &&done, int limit_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void pump_for(int ms) {
  pump_until([] { return false; }, ms);
}

std::string log_text() {
  const bytes log = testpack::read_file("application.log");
  return std::string(log.begin(), log.end());
}

class Media : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "media_test";
    static char *argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app;
    app = nullptr;
  }
  void SetUp() override {
    io_debug_init(1);
    io_fatal_set_hook(testpack::throwing_hook);
  }
  void TearDown() override {
    io_media_done();
    cache_done();
    dp_done();
    io_fatal_set_hook(nullptr);
    io_debug_init(0);
  }
  static QApplication *app;
};
QApplication *Media::app;

TEST_F(Media, MusicLoopsOrClosesAtItsEnd) {
  testpack::write_file("short.wav", make_wav(100));
  testpack::write_file("short.mid", make_midi());
  struct Case {
    const char *file;
    int loop;
    int wait_ms;   // past the end when looping; the limit for the end report otherwise (the
                   // synthesizer reports a MIDI piece's end about 3 s after its last note)
  };
  const Case cases[] = {
      {"short.wav", 0, 3000}, {"short.wav", 1, 600}, {"short.mid", 0, 10000}, {"short.mid", 1, 1500}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " loop " << c.loop);
    ASSERT_EQ(io_music_play(c.file, c.loop), 1);
    EXPECT_STREQ(io_music_path(), c.file);
    EXPECT_TRUE(io_music_is_open());
    if (c.loop) {
      // Well past its end the piece is still open and sounding: it started again.
      pump_for(c.wait_ms);
      EXPECT_TRUE(io_music_is_open());
      EXPECT_TRUE(audio_music_is_playing());
      // A completion report for a looping piece starts it again instead of closing it.
      io_music_notify(1);
      EXPECT_TRUE(io_music_is_open());
      EXPECT_TRUE(audio_music_is_playing());
      io_music_stop();
      EXPECT_FALSE(io_music_is_open());
    } else {
      EXPECT_TRUE(pump_until([] { return !io_music_is_open(); }, c.wait_ms));
      // A later report finds no music and is ignored.
      io_music_notify(1);
      EXPECT_FALSE(io_music_is_open());
    }
  }
}

TEST_F(Media, ReportsThatAreNotCompletionsAreIgnored) {
  testpack::write_file("long.wav", make_wav(2000));
  ASSERT_EQ(io_music_play("long.wav", 0), 1);
  io_music_notify(0);
  EXPECT_TRUE(io_music_is_open());
  // Stopping the piece sends no report that could close the next one.
  io_music_stop();
  ASSERT_EQ(io_music_play("long.wav", 0), 1);
  pump_for(200);
  EXPECT_TRUE(io_music_is_open());
  // A file asked for in another letter case is still found.
  testpack::write_file("Tune.WAV", make_wav(2000));
  EXPECT_EQ(io_music_play("tune.wav", 1), 1);
}

TEST_F(Media, MusicErrorsAreLoggedNotShown) {
  testpack::write_file("noise.wav", testpack::text("RIFF....WAVE but no chunks follow"));
  testpack::write_file("fine.wav", make_wav(100));
  EXPECT_EQ(io_music_play("missing.wav", 1), 0);
  EXPECT_FALSE(io_music_is_open());
  EXPECT_EQ(io_music_play("noise.wav", 0), 0);
  EXPECT_FALSE(io_music_is_open());
  // Without an audio device a good file fails the same way, and sounds are silent.
  io_media_done();
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(io_music_play("fine.wav", 0), 0);
  EXPECT_EQ(io_music_play("fine.wav", 0), 0);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  io_media_done();

  const std::string log = log_text();
  int lines = 0;
  for (size_t at = log.find("play_midi open: "); at != std::string::npos; at = log.find("play_midi open: ", at + 1))
    lines++;
  EXPECT_EQ(lines, 4) << log;
  EXPECT_NE(log.find("play_midi open: Couldn't open 'missing.wav'\n"), std::string::npos) << log;
  EXPECT_EQ(log.back(), '\n');
  // With the device back, music plays again.
  EXPECT_EQ(io_music_play("fine.wav", 0), 1);
}

int entry_a = -1, entry_b = -1;
int locks_of_a_when_b_started = -99;
void note_start() {
  if (io_sound_playing() == entry_a && entry_b >= 0) locks_of_a_when_b_started = cache_locks(entry_a);
}

TEST_F(Media, NewSoundCutsTheOldAndFreesItsEntryAfterwards) {
  testpack::write_file("data.pck", testpack::make_pack({{"a.wav", make_wav(1500)},
                                                       {"b.wav", make_wav(1500)},
                                                       {"bad.wav", testpack::text("RIFF but nothing else")}}));
  dp_open("data.pck");
  entry_a = io_sound_register("a.wav");
  EXPECT_EQ(io_sound_register("a.wav"), entry_a);
  io_sound_reset();
  EXPECT_EQ(io_sound_playing(), -1);

  io_sound_play(entry_a);
  EXPECT_EQ(io_sound_playing(), entry_a);
  EXPECT_EQ(cache_locks(entry_a), 1);

  entry_b = io_sound_register("b.wav");
  audio_set_sound_started_hook(note_start);
  io_sound_play(entry_b);
  audio_set_sound_started_hook(nullptr);
  EXPECT_EQ(locks_of_a_when_b_started, 1);   // A was still held while B started
  EXPECT_EQ(cache_locks(entry_a), 0);
  EXPECT_EQ(cache_locks(entry_b), 1);
  EXPECT_EQ(io_sound_playing(), entry_b);

  // A sound that cannot be played is silent but owned the same way.
  const int bad = io_sound_register("bad.wav");
  io_sound_play(bad);
  EXPECT_EQ(cache_locks(entry_b), 0);
  EXPECT_EQ(cache_locks(bad), 1);

  io_sound_play(entry_a);
  io_sound_stop();
  EXPECT_EQ(cache_locks(entry_a), 0);
  EXPECT_EQ(cache_locks(bad), 0);
  EXPECT_EQ(io_sound_playing(), -1);
}

}  // namespace
