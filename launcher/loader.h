// The launcher `loader`: unpacks the game package behind its own bytes into a temporary game folder, runs
// "setup.exe" when the studio is missing, adds the game to the studio's projects, plays "game.exe", cleans
// up, and may advertise the studio.
#pragma once

#include <cstdio>

enum { LOADER_PATH_MAX = 4096 };

// Texts and names the launcher shows or uses.
#define LOADER_CAPTION "Orv Fotoplay"
// Shown only where the studio is not installed, so it says where the studio comes from.
#define LOADER_INFO_TEXT                                                                                   \
  "Create and send your own picture games with the Orv Fotoplay studio.\n"                                 \
  "It is not installed on this computer: ask the friend who sent you this game for the package "          \
  "\"orv-fotoplay\" (orv-fotoplay_1.0.0_amd64.deb) and install it. The studio then starts from your "      \
  "desktop's menu as \"Crafton\", and the games you receive show up among your projects."
#define LOADER_INFO_CHECK "Don't show this message next time"
#define LOADER_NO_MARKER_TEXT "Coupler not found."
#define LOADER_NOT_FOUND_CAPTION "file not found"
#define LOADER_DAMAGED_TEXT \
  "This game file is damaged or incomplete, so it cannot be played. Please ask the sender for a new copy."
#define LOADER_WRITE_FAILED_TEXT \
  "The game could not be unpacked into the temporary folder %s. Please make room on the disk and try again."
#define LOADER_INSTALL_FAILED_TEXT                                                                      \
  "The game could not be added to your Orv Fotoplay projects in %s. Please make room on the disk or check " \
  "that the folder can be written to. The game is played all the same."
#define LOADER_NO_MEMORY_TEXT "There is not enough memory to play this game. Please close other programs and try again."
#define LOADER_MAIN_KEY "SOFTWARE\\Kelvane Software\\Orv Fotoplay"
#define LOADER_STUDIO_KEY "SOFTWARE\\Kelvane Software\\Orv Fotoplay\\Studio"

// One run, from the start up to the moment "game.exe" is started.
struct loader_session {
  bool test_mode;                        // "NI" on the command line: no setup, installation or info dialog
  char temp[LOADER_PATH_MAX];            // temporary folder with its trailing "/"
  char package_copy[LOADER_PATH_MAX];    // "ksf<hex>.tmp" in the temporary folder
  char game_folder[LOADER_PATH_MAX];     // "ksorv<N>" in the temporary folder
  char project_folder[LOADER_PATH_MAX];  // the "game_<N>" made by this run, or ""
};

// Steps up to the game's start: tidy, copy, game folder, extract pass, [setup], [install], delete the copy.
// Result -1 when the game is to be played next, else the exit code to end with (the game folder and the
// package copy are then already removed).
int loader_prepare(loader_session *s, const char *own_path, const char *args);
// Plays "game.exe", removes the game folder and, unless in test mode, may show the info dialog. Exit code.
int loader_finish(loader_session *s);
// Removes the game folder and its content.
void loader_remove_game_folder(loader_session *s);

// The whole run; `args` is the command line without the program name (arguments joined by blanks).
int loader_main(const char *own_path, const char *args);
