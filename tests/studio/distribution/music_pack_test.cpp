// The project's music as the games get it: MIDI rendered to Ogg Vorbis and kept for the friend's studio,
// big WAV files encoded under their own name, everything else (and what cannot be rendered) unchanged.
#include "studio/distribution/music_pack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// One track: a few quarter notes on the piano, about one second at 120 beats a minute.
std::string small_midi() {
  std::string track;
  auto event = [&track](std::initializer_list<int> bytes) { for (int b : bytes) track += (char)b; };
  for (int note : {60, 64, 67, 72}) {
    event({0x00, 0x90, note, 100});
    event({0x60, 0x80, note, 0});   // a quarter note later (96 ticks)
  }
  event({0x00, 0xFF, 0x2F, 0x00});
  std::string out("MThd\0\0\0\6\0\0\0\1\0\x60", 14);
  out += "MTrk";
  const uint32_t n = (uint32_t)track.size();
  for (int shift : {24, 16, 8, 0}) out += (char)(n >> shift);
  return out + track;
}

// `seconds` of 16-bit stereo sound at 44.1 kHz.
std::string wav(double seconds) {
  const uint32_t frames = (uint32_t)(44100 * seconds), bytes = frames * 4;
  std::string out;
  auto u32 = [&out](uint32_t v) { for (int i = 0; i < 4; i++) out += (char)(v >> (8 * i)); };
  auto u16 = [&out](uint16_t v) { out += (char)v, out += (char)(v >> 8); };
  out += "RIFF", u32(36 + bytes), out += "WAVEfmt ", u32(16), u16(1), u16(2), u32(44100), u32(176400), u16(4), u16(16);
  out += "data", u32(bytes);
  for (uint32_t i = 0; i < frames; i++) {
    const int16_t v = (int16_t)(6000 * std::sin(i * 0.06));
    u16((uint16_t)v), u16((uint16_t)v);
  }
  return out;
}

std::string read(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MusicPack, EachKindOfMusicGoesToTheGameAsItCanPlayIt) {
  ASSERT_FALSE(music_soundfont().empty()) << "the studio's soundfont (timgm6mb-soundfont) is not installed";
  const fs::path folder = fs::current_path() / "copy";
  fs::create_directories(folder);
  std::ofstream(folder / "bckgmusic.MID", std::ios::binary) << small_midi();
  std::ofstream(folder / "broken.mid", std::ios::binary) << "MThd tune";
  std::ofstream(folder / "big.wav", std::ios::binary) << wav(8.0);     // 1.4 MB
  std::ofstream(folder / "small.wav", std::ios::binary) << wav(0.5);

  struct Case { const char *name, *entry; bool converted, keep_source; } cases[] = {
      {"bckgmusic.MID", "bckgmusic.ogg", true, true},
      {"broken.mid", "broken.mid", false, false},
      {"big.wav", "big.wav", true, false},
      {"small.wav", "small.wav", false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    music_pack music;
    music_pack_prepare(folder.string(), c.name, &music);
    EXPECT_EQ(music.game_entry, c.entry);
    EXPECT_EQ(music.keep_source, c.keep_source);
    EXPECT_EQ(music.temporary, c.converted);
    const std::string bytes = read(music.game_file);
    if (c.converted) {
      EXPECT_EQ(bytes.substr(0, 4), "OggS");
      EXPECT_LT(bytes.size(), fs::file_size(folder / c.name) + (c.keep_source ? 100000u : 0u));
    } else {
      EXPECT_EQ(bytes, read((folder / c.name).string()));
    }
    const std::string made = music.game_file;
    music_pack_release(&music);
    EXPECT_EQ(fs::exists(made), !c.converted);
    EXPECT_TRUE(fs::exists(folder / c.name));   // the project's own file stays
  }
}

TEST(MusicPack, WhatCannotBeReadIsRefused) {
  std::ofstream("odd.wav", std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt ";
  EXPECT_FALSE(music_encode_wav("odd.wav", "odd.ogg"));
  EXPECT_FALSE(music_encode_wav("absent.wav", "absent.ogg"));
  EXPECT_FALSE(music_render_midi("odd.wav", "odd.ogg", music_soundfont().c_str()));
  EXPECT_FALSE(fs::exists("odd.ogg"));
}

}  // namespace
