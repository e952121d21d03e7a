// The join sparkle: 8 frames of 32 x 32 pixels played where pieces join, 2 ticks per frame.
#include "game/common/sparkle.h"

#include "game/resources/clip.h"
#include "game/resources/draw.h"
#include "game/resources/img.h"
#include "game/ui/window.h"

static int sparkle_window = -1;
static int sparkle_image = -1;
static int counter = -1;               // -1 idle; the frame shown is counter / SPARKLE_TICKS
static int square_x, square_y;         // top-left corner of the square, relative to the sparkle window

enum { SPARKLE_LAST = SPARKLE_FRAMES * SPARKLE_TICKS - 1 };

static void invalidate_square(void) {
  if (sparkle_window >= 0)
    window_invalidate_rect(sparkle_window, square_x, square_y, SPARKLE_SIZE, SPARKLE_SIZE);
  else
    clip_mark(square_x, square_y, SPARKLE_SIZE, SPARKLE_SIZE);
}

void sparkle_init(int window, int image_id) {
  sparkle_window = window;
  sparkle_image = image_id;
  counter = -1;
}

void sparkle_start(int x, int y) {
  if (counter != -1) invalidate_square();
  counter = 0;
  square_x = x - SPARKLE_SIZE;
  square_y = y - SPARKLE_SIZE;
}

// Going idle also repaints the square, so that the last frame shown does not stay on the screen.
void sparkle_stop(void) {
  if (counter != -1) invalidate_square();
  counter = -1;
}

void sparkle_tick(void) {
  if (counter == -1) return;
  int old = counter++;
  if (old >= SPARKLE_LAST) counter = -1;
  invalidate_square();
}

void sparkle_draw(void) {
  if (counter == -1 || sparkle_image < 0) return;
  int frame = counter / SPARKLE_TICKS;
  if (sparkle_window >= 0) {
    window_draw_cached_part(sparkle_window, sparkle_image, square_x, square_y, frame * SPARKLE_SIZE, 0,
                            SPARKLE_SIZE, SPARKLE_SIZE);
    return;
  }
  img *image = img_lock(sparkle_image);
  if (image) img_draw(image, square_x, square_y, frame * SPARKLE_SIZE, 0, SPARKLE_SIZE, SPARKLE_SIZE);
  img_unlock(sparkle_image);
}

int sparkle_handler(int, io_event *event) {
  if (event->type == EV_FRAME) sparkle_draw();
  if (event->type == EV_TICK) sparkle_tick();
  return 0;
}

int sparkle_counter(void) { return counter; }

void sparkle_square(int *x, int *y) {
  *x = square_x;
  *y = square_y;
}
