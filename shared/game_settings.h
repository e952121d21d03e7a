// The game settings of each kind, written once: the key (the same in the project file "create.ini" and
// the game setup file "gsetup.ini"), the value a new project starts with, and the limits. The studio
// clamps what it reads into the limits; the games read the same keys with the same limits.
#pragma once

struct game_setting {
  const char *key;
  int initial;   // a new project's value
  int absent;    // what the studio reads when the key is missing (before clamping)
  int low, high;
  bool flag;     // an on/off switch: any value above 0 reads as 1, any other than 0 is written as 1
};

// Jigsaw Puzzle: difficulty, piece edge curve (0 to 7, 0 the straight border), piece rotation.
inline constexpr game_setting JIGSAW_DIFFICULTY = {"jp_diff", 5, 5, 0, 9, false};
inline constexpr game_setting JIGSAW_CURVE = {"jp_curve", 1, 1, 0, 7, false};
inline constexpr game_setting JIGSAW_ROTATION = {"jp_rotate", 0, 0, 0, 1, true};

// Tile Shuffle: the grid, and the tile taken out. A missing blank tile is the last column or row (the
// studio keeps the blank inside the grid).
inline constexpr game_setting TILE_COLUMNS = {"scr_cx", 4, 4, 2, 8, false};
inline constexpr game_setting TILE_ROWS = {"scr_cy", 4, 4, 2, 8, false};
inline constexpr game_setting TILE_BLANK_COLUMN = {"scr_blank_x", 3, 7, 0, 7, false};
inline constexpr game_setting TILE_BLANK_ROW = {"scr_blank_y", 3, 7, 0, 7, false};

inline constexpr int game_setting_clamp(const game_setting &s, int value) {
  if (s.flag) return value > 0 ? 1 : 0;
  return value < s.low ? s.low : value > s.high ? s.high : value;
}
// The value as the files carry it.
inline constexpr int game_setting_written(const game_setting &s, int value) {
  return s.flag ? (value != 0 ? 1 : 0) : value;
}
