// The sound libraries are opened at the first music or sound: a missing one fails that use with the
// system's reason (and sounds stay silent) instead of keeping the program from starting.
#include "platform/audio.h"
#include "platform/audiolib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A tenth of a second of 8-bit mono sound at 8 kHz.
std::vector<uint8_t> short_wav() {
  const uint32_t samples = 800;
  std::vector<uint8_t> out;
  auto text = [&out](const char *s) { out.insert(out.end(), s, s + 4); };
  auto u32 = [&out](uint32_t v) { for (int i = 0; i < 4; i++) out.push_back((uint8_t)(v >> (8 * i))); };
  auto u16 = [&out](uint16_t v) { out.push_back((uint8_t)v); out.push_back((uint8_t)(v >> 8)); };
  text("RIFF"), u32(36 + samples), text("WAVE"), text("fmt "), u32(16), u16(1), u16(1), u32(8000), u32(8000);
  u16(1), u16(8), text("data"), u32(samples);
  for (uint32_t i = 0; i < samples; i++) out.push_back((uint8_t)(i % 16 < 8 ? 168 : 88));
  return out;
}

TEST(Audio, LibrariesAreOpenedAtFirstUseAndAMissingOneIsReported) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::vector<uint8_t> wav = short_wav();
  std::ofstream("tone.wav", std::ios::binary).write(reinterpret_cast<const char *>(wav.data()), (long)wav.size());

  audio_set_library_names(AUDIO_SDL_LIBRARY, "libsuite_absent_mixer.so.0");
  char error[256] = "";
  EXPECT_EQ(audio_music_open("tone.wav", error, (int)sizeof error), 0);
  EXPECT_NE(std::string(error).find("libsuite_absent_mixer.so.0"), std::string::npos) << error;
  EXPECT_EQ(audio_sound_play(wav.data(), (long)wav.size()), 0);
  EXPECT_EQ(audio_music_is_open(), 0);
  EXPECT_EQ(audio_music_is_playing(), 0);
  audio_sound_stop();
  audio_shutdown();

  // The right library, once the failed device is forgotten: music and sounds play.
  audio_set_library_names(AUDIO_SDL_LIBRARY, AUDIO_MIXER_LIBRARY);
  error[0] = 0;
  ASSERT_EQ(audio_music_open("tone.wav", error, (int)sizeof error), 1) << error;
  EXPECT_EQ(audio_music_play(0, error, (int)sizeof error), 1) << error;
  EXPECT_EQ(audio_sound_play(wav.data(), (long)wav.size()), 1);
  audio_shutdown();
  EXPECT_EQ(audio_music_is_open(), 0);
}

}  // namespace
