// The join sparkle: 8 frames of 32 x 32 pixels played where pieces join, 2 ticks per frame.
#pragma once

#include "game/kernel/kernel.h"

enum {
  SPARKLE_SIZE = 32,        // one frame; the image holds the frames side by side
  SPARKLE_FRAMES = 8,
  SPARKLE_TICKS = 2,        // ticks per frame
};

// The sparkle's window (a mouse-through child covering the play room; -1 marks the clip grid directly)
// and the cache id of "img/connected.img" (-1: nothing is drawn). Stops any running sparkle.
void sparkle_init(int window, int image_id);
// Its window handler: draws on EV_FRAME, advances on EV_TICK; never claims an event, so that the frame
// and tick walks go on to the windows after it.
int sparkle_handler(int window, io_event *event);
void sparkle_start(int x, int y);   // centred on the pointer: the square's corner is (x - 32, y - 32)
void sparkle_stop(void);
void sparkle_tick(void);
void sparkle_draw(void);
int sparkle_counter(void);          // -1 idle, else 0..15
void sparkle_square(int *x, int *y);
