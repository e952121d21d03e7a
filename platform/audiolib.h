// The sound libraries, opened by name at the first music or sound rather than linked, and checked by name
// by setup.exe, which cannot see them among the game's linked libraries: SDL and its mixer for the
// studio's previews (platform/qt/audio.cpp), the sound server's simple API for the games
// (platform/gtk/audio.cpp).
#pragma once

#define AUDIO_SDL_LIBRARY "libSDL2-2.0.so.0"
#define AUDIO_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#define AUDIO_PULSE_SIMPLE_LIBRARY "libpulse-simple.so.0"
