// Names inside the game setup file "gsetup.ini": written by the studio's export, read by the game.
#pragma once

#include "shared/project_keys.h"   // the keys the project file carries as well are named there

inline constexpr char GSETUP_FILE[] = "gsetup.ini";
inline constexpr char GSETUP_SECTION[] = "MAIN";

// Keys in the order the export writes them.
inline constexpr const auto &GSETUP_KEY_TYPE = PROJECT_KEY_TYPE;
inline constexpr char GSETUP_KEY_NAME[] = "name";
inline constexpr const auto &GSETUP_KEY_IMAGE = PROJECT_KEY_IMAGE;
inline constexpr const auto &GSETUP_KEY_SHOWTIMECOMPLETION = PROJECT_KEY_SHOWTIMECOMPLETION;
inline constexpr char GSETUP_KEY_IMAGE_W[] = "image_w";
inline constexpr char GSETUP_KEY_IMAGE_H[] = "image_h";
inline constexpr const auto &GSETUP_KEY_BCKGMUSIC = PROJECT_KEY_BCKGMUSIC;     // only when background music is set
inline constexpr const auto &GSETUP_KEY_FINALMUSIC = PROJECT_KEY_FINALMUSIC;   // only when completion music is set
inline constexpr char GSETUP_KEY_FINALTEXT[] = "finaltext";      // only when the completion text is not empty
// Here the settings of the game's kind (shared/game_settings.h), then the Pair Match cards:
inline constexpr char GSETUP_KEY_MEM_N[] = "mem_n";              // pair match
inline constexpr const auto &GSETUP_KEY_MEM_TAIL = PROJECT_KEY_MEM_TAIL;   // only when a back-of-card picture is set
inline constexpr char GSETUP_KEY_MEM_IMAGE_FMT[] = "mem_image_%i";  // numbered from 0 without gaps

// Values the export writes.
inline constexpr char GSETUP_NAME_OTHER[] = "Orv Puzzle";   // a project of no kind; each kind has its own
inline constexpr char GSETUP_IMAGE_FILE[] = "image.jpg";
inline constexpr char GSETUP_FINALTEXT_FILE[] = "final.txt";
inline constexpr char GSETUP_MEM_TAIL_FILE[] = "mem_tail.jpg";
inline constexpr char GSETUP_MEM_IMAGE_FILE_FMT[] = "mem_%i.jpg";

// What the game takes when a key is absent.
enum {
  GSETUP_DEFAULT_TYPE = -1,   // not a jigsaw: the game ends at start
  GSETUP_DEFAULT_CURVE = 5,
};
