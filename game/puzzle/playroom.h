// The play room: the jigsaw as the player sees it, on the Controls panel, message windows, timer and music of
// game/common.
#pragma once

#include "game/common/config.h"
#include "game/common/controls.h"
#include "game/common/message.h"
#include "game/common/picture.h"
#include "game/puzzle/cut.h"
#include "game/resources/img.h"

// The Controls panel's entries, top to bottom (controls_button(i) is the i-th).
enum {
  PLAYROOM_BUTTONS = 5,                 // Ghost, Scramble, Help, Print, Wallpaper, top to bottom
  PLAYROOM_GHOST = 0,
  PLAYROOM_SCRAMBLE = 1,
  PLAYROOM_HELP = 2,
  PLAYROOM_PRINT = 3,
  PLAYROOM_WALLPAPER = 4,
  PLAYROOM_BUTTON_H = CONTROLS_BUTTON_H,
  PLAYROOM_MIN_SIDE = PICTURE_MIN_SIDE,
  PLAYROOM_CONGRATS_H = MESSAGE_CONGRATS_H,
  PLAYROOM_MESSAGE_ROOM = MESSAGE_ROOM,
};

#define PLAYROOM_HELP_HOST CONFIG_HELP_HOST
#define PLAYROOM_STUDIO_KEY CONFIG_STUDIO_KEY
// Shown over the room when the setup's picture cannot be loaded at start (missing, cut short, not a picture).
#define PLAYROOM_NO_PICTURE_TEXT "The picture could not be loaded."

// ---- Sizes ----------------------------------------------------------------------------------------------------
// The picture size rule (picture_fit of game/common/picture.h).
void playroom_picture_size(int mw, int mh, int *w, int *h);
// Program start (before any window): the puzzle picture's size for a surface of width x height.
void playroom_describe(int width, int height);
void playroom_shown_size(int *w, int *h);

// ---- Life -----------------------------------------------------------------------------------------------------
void playroom_setup(void);              // after the curves (app_init_ui has made the background strip)
// Starts loading and scaling the puzzle picture on a worker thread, so that it is ready when the game
// starts (after the codec, before the loading box). Whatever the worker cannot finish, the game start does
// as always; the picture is the same either way.
void playroom_prefetch_picture(void);
void playroom_start_game(void);         // end of start-up
void playroom_completion(void);         // the puzzle logic found one group
void playroom_release(void);            // at the very end: the corner images and whatever a game left

// The same as message_completion_text and config_help_address.
char *playroom_completion_message(int show_time, int seconds, const char *text, int placeholder);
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
int playroom_solved(void);
const img *playroom_picture(void);      // the scaled puzzle picture, null when no game runs
const PuzzleParams *playroom_params(void);
