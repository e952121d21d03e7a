// The sound libraries, opened by name at the first music or sound (platform/audio.cpp) rather than linked,
// and checked by name by setup.exe, which cannot see them among the game's linked libraries.
#pragma once

#define AUDIO_SDL_LIBRARY "libSDL2-2.0.so.0"
#define AUDIO_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
