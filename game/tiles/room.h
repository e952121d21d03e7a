// The Tile Shuffle play room: game start and end, clicks and keys, the solve, the Controls panel's Numbers and
// Scramble, on the message windows, timer and music of game/common.
#pragma once

enum {
  ROOM_BUTTONS = 4,          // Scramble, Help, Print, Wallpaper, top to bottom
  ROOM_SCRAMBLE = 0,
  ROOM_HELP = 1,
  ROOM_PRINT = 2,
  ROOM_WALLPAPER = 3,
};

// Shown over the room when the setup's picture cannot be loaded at start (missing, cut short, not a picture).
#define ROOM_NO_PICTURE_TEXT "The picture could not be loaded."

void room_describe(int width, int height);   // program start: the picture's shown size for the screen
void room_setup(void);                       // the room window, panel and message windows
void room_start_game(void);
void room_release(void);

int room_window(void);
int room_solved(void);
