// The Controls panel: a movable framed panel of push buttons, top to bottom, whose list and labels the game
// gives (the jigsaw's Ghost, Scramble, Help, Print, Wallpaper; another game e.g. Numbers, Scramble, Help,
// Print, Wallpaper, or no Ghost at all).
//
// controls_create once the game's room window exists: the clicks go to the room as WE_CLICKED (p1 the
// button's window), clicks on a button still locked as WE_CLICKED_DISABLED. In the room's handler:
//   WE_CLICKED:          controls_action(p1) says which entry; the game does its own (Ghost, Scramble,
//                        Numbers) and hands the rest to controls_run (Help, Print, Wallpaper).
//   WE_CLICKED_DISABLED: controls_disabled_click(p1) tells the player why.
// At the solve controls_unlock(1) enables the entries flagged CONTROLS_AFTER_SOLVE (Print, Wallpaper).
// controls_restore_place after creation and controls_store_place at the room's WE_DESTROY keep the panel's
// place in "sfiles/config.ini" (key "CPanelWin").
#pragma once

enum {
  CONTROLS_MAX = 8,                      // entries of one panel
  CONTROLS_PANEL_TEXT = 200,             // the panel's title in the language file
  CONTROLS_PANEL_MIN_W = 71,
  CONTROLS_BUTTON_H = 24,
  CONTROLS_X = 20, CONTROLS_Y = 30,     // the panel's place before any stored one
};

// What an entry does. The game handles its own; controls_run does the common ones.
enum controls_action_kind {
  CONTROLS_GHOST,                        // game's own
  CONTROLS_NUMBERS,                      // game's own
  CONTROLS_SCRAMBLE,                     // game's own (a new game, music_restart)
  CONTROLS_HELP,                         // the help page (config_open_help)
  CONTROLS_PRINT,                        // print_picture
  CONTROLS_WALLPAPER,                    // wallpaper_set
};

enum { CONTROLS_AFTER_SOLVE = 1 };       // locked until the game is solved (clicks then explain why)

struct controls_entry {
  int action;                            // controls_action_kind
  const char *label;
  int key;                               // shortcut key code, 0 for none
  int flags;                             // CONTROLS_AFTER_SOLVE
};

// Shown when a locked entry is clicked.
#define CONTROLS_LOCKED_TEXT "This feature will become available after the puzzle has been completed."

void controls_create(int room, const controls_entry *entries, int count);
void controls_release(void);
int controls_panel(void);
int controls_button(int index);          // the index-th entry's button window, -1 when none
int controls_action(int button);         // the action of a button window, -1 when it is none of the panel's
int controls_run(int action);            // Help, Print, Wallpaper: done, 1; anything else: 0
int controls_disabled_click(int button); // the notice for a locked entry: 1 when the button is one
void controls_unlock(int unlocked);      // enables or disables the CONTROLS_AFTER_SOLVE entries
void controls_restore_place(void);
void controls_store_place(void);
