// The game kinds the studio makes, one row each: everything of the model that differs from kind to kind is
// found here. What a kind shows with widgets (its settings dialog, its preview drawing) is its row of
// studio/settings/kind_views.cpp; a new kind is a row in both plus its own settings, dialog and pages.
//
//   const game_kind *k = game_kind_of(project.kind);   // null for KIND_NONE and unknown numbers
//   if (k) files_exists(k->cabinet);
#pragma once

#include "shared/game_settings.h"

struct open_project;

// The number a kind has in the project file, the setup file and every table indexed by kind.
enum GameKind { KIND_NONE = -1, KIND_JIGSAW = 0, KIND_TILE_SHUFFLE = 1, KIND_PAIR_MATCH = 2 };
enum { STUDIO_KIND_COUNT = 3 };

// The ids the model and the application share.

// The nine pages of the studio, in the order their windows are made.
enum StudioPage {
  PAGE_SELECT = 0,     // home: choose a game kind or the saved projects
  PAGE_PROJECTS = 1,   // saved-projects list
  PAGE_PICTURE = 2,    // picture, game settings, background music
  PAGE_FINAL = 3,      // completion settings
  PAGE_EXPORT = 4,     // finish: play, e-mail, save, export
  PAGE_MEM = 5,        // Pair Match card images
  PAGE_MEMTAIL = 6,    // Pair Match card back
  PAGE_SCRAMBLE = 7,   // Tile Shuffle blank tile
  PAGE_END = 8,        // edit again or start a new puzzle
  PAGE_COUNT = 9
};

// Command ids carried by the studio's buttons; each kind's button carries its own (game_kind::command).
enum StudioCommand {
  CMD_HOME = 103, CMD_WEBSITE = 104, CMD_HELP = 105, CMD_END_EDIT = 107, CMD_END_NEW = 108,
  CMD_KIND_JIGSAW = 2001, CMD_KIND_TILE_SHUFFLE = 2002, CMD_KIND_PAIR_MATCH = 2003, CMD_PROJECTS = 2004,
  CMD_BACK = 2005, CMD_NEXT = 2006, CMD_INSERT_PICTURE = 2007, CMD_MUSIC = 2008, CMD_GAME_SETTINGS = 2011,
  CMD_PLAY = 2013, CMD_SAVE = 2018, CMD_EXPORT = 2020, CMD_EMAIL = 2021
};

// The settings dialogs of the picture page's "Puzzle Settings".
enum { DIALOG_JIGSAW_SETTINGS = 109, DIALOG_TILE_GRID = 111 };

// One setting of a kind: its key and limits, and the record's field that holds it.
struct kind_setting {
  const game_setting *setting;
  int open_project::*field;
};
enum { KIND_SETTINGS_MAX = 4, KIND_ROUTE_MAX = 2 };

// A kind's button on the home page: where it stands (every kind's at y 311) and its column of the home page's
// button sheet (resource 156), the normal picture at the top, the hot and pressed one 190 pixels lower.
struct kind_home_button {
  int x;
  int sheet_x, w, h;
};
enum { HOME_BUTTON_Y = 311, HOME_SHEET_HOT_Y = 190 };

struct game_kind {
  const char *name;              // "Jigsaw Puzzle": the header badge, default titles
  const char *cabinet;           // the game in the studio folder, added to its packages ("jp.cab")
  const char *setup_name;        // the setup file's `name` (the game window's caption)
  int command;                   // of its button on the home page and its badge in the header
  kind_home_button home_button;
  int badge;                     // resource number of the header badge strip
  int list_icon;                 // resource number of its icon in the project list
  int settings_dialog;           // DIALOG_*, 0 when the kind has none
  int route[KIND_ROUTE_MAX];     // the pages before the completion page, in order (0 ends early)
  bool completion_picture;       // the completion page takes a picture of its own (the project's picture)
  bool cards;                    // made of card pictures: the representative picture is a card's
  kind_setting settings[KIND_SETTINGS_MAX];   // in the order the files carry them (null setting ends)
  // Keeps settings that depend on each other consistent after a read or a change (may be null).
  void (*keep_consistent)(open_project &r);
};

extern const game_kind (&game_kinds)[STUDIO_KIND_COUNT];   // the rows, in kind order

const game_kind *game_kind_of(int kind);        // null for KIND_NONE and numbers out of range
int game_kind_number(int kind);                 // kind itself when it is one, else KIND_NONE
int game_kind_of_command(int command);          // the kind whose button carries command, else KIND_NONE
void game_kinds_keep_consistent(open_project &r);   // every kind's keep_consistent
bool game_kind_completion_picture(int kind);   // the kind's completion_picture; false for none

// The settings of every kind, kind by kind and each in its order: visit(kind, setting).
template <typename Visit> void game_kind_settings(Visit visit) {
  for (const game_kind &k : game_kinds)
    for (const kind_setting &s : k.settings)
      if (s.setting) visit(k, s);
}
