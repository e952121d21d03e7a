// The play room: the game as the player sees it, its control panel, settings, completion and notice windows.
#pragma once

#include "game/puzzle/cut.h"
#include "game/resources/img.h"
#include "shared/web_addresses.h"

enum {
  PLAYROOM_BUTTONS = 5,                 // Ghost, Scramble, Help, Print, Wallpaper, top to bottom
  PLAYROOM_GHOST = 0,
  PLAYROOM_SCRAMBLE = 1,
  PLAYROOM_HELP = 2,
  PLAYROOM_PRINT = 3,
  PLAYROOM_WALLPAPER = 4,
  PLAYROOM_PANEL_TEXT = 200,            // the control panel's title
  PLAYROOM_PANEL_MIN_W = 71,
  PLAYROOM_BUTTON_H = 24,
  PLAYROOM_MIN_SIDE = 40,               // the picture's shorter side is never shown smaller
  PLAYROOM_CONGRATS_W = 400,
  PLAYROOM_CONGRATS_H = 300,
  PLAYROOM_NOTICE_W = 320,
  PLAYROOM_NOTICE_H = 150,
  PLAYROOM_MESSAGE_ROOM = 1024,         // the completion message's buffer: the text's length + this
};

// The help page lives on the maker's web server; the host is a setting ("sfiles/config.ini" MAIN HelpHost).
#define PLAYROOM_HELP_HOST WEB_BRAND_HOST
#define PLAYROOM_HELP_PAGE WEB_HELP_PATH
// With the studio installed, its local help page instead (beside the program its registry value names).
#define PLAYROOM_STUDIO_KEY "SOFTWARE\\Kelvane Software\\Orv Fotoplay\\Studio"
#define PLAYROOM_LOCAL_HELP "help/kinds.html"
// Shown over the room when the setup's picture cannot be loaded at start (missing, cut short, not a picture).
#define PLAYROOM_NO_PICTURE_TEXT "The picture could not be loaded."

// ---- Sizes and settings -------------------------------------------------------------------------------------
// Fits (w, h) into the box (mw, mh): enlarged or reduced to fill it, at most twice its size, its shorter side at
// least 40 pixels unless the box is smaller.
void playroom_picture_size(int mw, int mh, int *w, int *h);
// Program start (before any window): the puzzle picture's size for a surface of width x height.
void playroom_describe(int width, int height);
void playroom_shown_size(int *w, int *h);
// OldScreenSize of "sfiles/config.ini": read at start-up, written at the end with the screen's size.
void playroom_read_old_screen_size(void);
void playroom_write_old_screen_size(void);
// A stored position scaled from the screen size the settings were written on to the current one.
void playroom_scale_position(int *x, int *y);

// ---- Life -----------------------------------------------------------------------------------------------------
void playroom_setup(void);              // after the curves, the background and the message window
// Starts loading and scaling the puzzle picture on a worker thread, so that it is ready when the game
// starts (after the codec, before the loading box). Whatever the worker cannot finish, the game start does
// as always; the picture is the same either way.
void playroom_prefetch_picture(void);
void playroom_start_game(void);         // end of start-up
void playroom_completion(void);         // the puzzle logic found one group
void playroom_show_notice(const char *text);
void playroom_release(void);            // at the very end: the corner images and whatever a game left

// A new buffer (counted memory, the caller frees it) holding the completion message.
char *playroom_completion_message(int show_time, int seconds, const char *text, int placeholder);
// The help page's address: the studio's local help page where the studio is installed, else from the
// setting (a host name; anything else gives the default host).
void playroom_help_address(char *out, int size);

// ---- What the room holds (the rest of the game and tests) --------------------------------------------------
int playroom_window(void);
int playroom_panel(void);
int playroom_button(int index);
int playroom_congrats_window(void);
int playroom_congrats_ok(void);
int playroom_notice_window(void);
int playroom_notice_ok(void);
const char *playroom_message(void);     // the congratulations text last built ("" before)
const char *playroom_notice_text(void);
int playroom_ghost_visible(void);
int playroom_elapsed(void);             // seconds counted so far (up to the last completion or game end)
int playroom_solved(void);
const img *playroom_picture(void);      // the scaled puzzle picture, null when no game runs
const PuzzleParams *playroom_params(void);
