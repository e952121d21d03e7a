// The keys of "gsetup.ini" every game kind has, and the hooks through which each game reads its own.
//
// Each game defines the two hooks below in its own folder (the jigsaw's: game/puzzle/gsetup.cpp). Its
// setup struct derives from GameSetupCommon; gsetup_read fills it with gsetup_read_common (which checks
// the game's `type`) and then reads the game's own keys from `ini` with profile_get_int / gsetup_media_path.
// The kernel calls gsetup_read before any window: 0 ends the program quietly (no file, another kind).
#pragma once

#include <cstdint>

struct GameSetupCommon {
  char name[1024];          // the window caption
  char image[260];          // the picture (full path in the game folder; "" when missing or unsafe)
  char bckgmusic[260];
  char finalmusic[260];
  char *finaltext;          // completion text; never null after a successful read ("" when none)
  int32_t image_w;
  int32_t image_h;
  int32_t showtimecompletion;
};

// ---- Hooks each game defines ----------------------------------------------------------------------------------
int gsetup_read(void);                  // 1 when a setup of this game's kind was read from the start folder
void gsetup_release(void);              // frees what the read kept (gsetup_release_common does the common part)

// ---- The common reader ----------------------------------------------------------------------------------------
// Reads the common keys into `setup` (zeroed first) when "gsetup.ini" lies in the start folder and its
// `type` is `type`; `ini` receives the file's path for the game's own keys. 1 when read, 0 otherwise.
// The setup becomes the one gsetup_common returns.
int gsetup_read_common(GameSetupCommon *setup, int type, char *ini, int ini_size);
void gsetup_release_common(GameSetupCommon *setup);
// The setup last read (an empty one before): what the common modules (messages, music, print, wallpaper) show.
const GameSetupCommon *gsetup_common(void);
// Reads a media key into `out` as a full path in the start folder, as the file is spelled on disk; a missing
// or unsafe name (anything but a plain file name in the game folder) leaves it empty.
void gsetup_media_path(const char *ini, const char *key, char *out, int size);
