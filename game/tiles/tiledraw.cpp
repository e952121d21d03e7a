// Tile Shuffle drawing: bevelled tiles, slide and fade, the status line.
#include "game/tiles/tiledraw.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "game/resources/clip.h"
#include "game/resources/draw.h"
#include "game/resources/font.h"
#include "game/resources/text.h"
#include "game/ui/window.h"

// The status line takes STATUS_H rows directly under the last tile row, and its text is drawn 4
// rows into it.
enum {
  STATUS_H = 22,              // the status line's height below the board
  STATUS_COLOUR = 0xF0F0F0,
  STATUS_SHADOW = 0x202020,
  LIGHT = 70,                 // the bevel's lift and shade, out of 256
  SHADE = 80,
};

// ---- Module state -------------------------------------------------------------------------------------------
static struct {
  int window;
  // Not owned here: tiledraw_release only forgets it, while it frees the tiles and fade images.
  const img *picture;
  img *tiles;                 // the picture with every tile's edges bevelled
  img *fade;                  // the missing tile at the fade's current strength
  int x, y;                   // the board's top left on the screen
  int tile_w, tile_h;
  BoardSlide slide;           // the slide in progress (count 0: none)
  // Game time in ms when the slide began; tiledraw_tick measures elapsed time from it.
  int slide_start;
  int slide_offset;           // pixels still to go, along the slide's direction
  // Game time in ms when the fade began; the fade level is derived from the time since then.
  int fade_start;
  int fade_level;             // 0..256 while fading, -1 when not
  int revealed;               // the missing tile has faded in (the board solved)
  // The last status text built. It is compared against to skip unchanged repaints, and while it is
  // empty no status is drawn.
  char status[64];
} d = {-1, nullptr, nullptr, nullptr, 0, 0, 0, 0, {}, 0, 0, 0, -1, 0, ""};

// Marks a screen rectangle for repainting: through the room window (so that a modal loop gets it), or straight
// on the clip grid without one.
static void mark(int x, int y, int w, int h) {
  if (d.window >= 0)
    window_invalidate_rect(d.window, x, y, w, h);
  else
    clip_mark(x, y, w, h);
}

// ---- Tiles ----------------------------------------------------------------------------------------------------

static void shade_rect(img *image, int x, int y, int w, int h, int lift) {
  // Brightens or darkens a rectangle in place, byte by byte. A positive lift moves each byte
  // toward 255 by lift/256 of the gap, and a negative one moves it toward 0 by -lift/256 of its
  // value.
  int pitch = 0, width = 0, height = 0;
  uint8_t *bits = img_bits(image, &pitch, &width, &height);
  // Bytes per pixel come from the pitch over the width, or 3 when the image reports no width.
  const int bpp = width ? pitch / width : 3;
  for (int r = y; r < y + h && r < height; r++) {
    uint8_t *p = bits + (long)r * pitch + (long)x * bpp;
    for (int n = 0; n < w * bpp; n++) {
      int c = p[n];
      // Example: byte 100 with lift 70 gives 100 + (155*70 >> 8) = 142; with lift -80 it gives 100
      // - (8000 >> 8) = 69.
      p[n] = (uint8_t)(lift > 0 ? c + ((255 - c) * lift >> 8) : c - (c * -lift >> 8));
    }
  }
}

// Rebuilds the bevelled copy from the picture. Each tile gets a lit top strip and a lit left strip
// below it, a shaded bottom strip right of the left one, and a shaded right strip between top and
// bottom, so no pixel is shaded twice.
static void build_tiles(void) {
  img_free(d.tiles);
  d.tiles = nullptr;
  // Without a picture the tiles stay null, and frame, cell lookup and board marking then do
  // nothing.
  if (!d.picture) return;
  d.tiles = img_new(d.picture->width, d.picture->height, d.picture->format);
  img_copy(d.tiles, d.picture, 0, 0);
  const int b = TILEDRAW_BEVEL;
  // Needs tile_w and tile_h already set, which is why tiledraw_set computes them before calling
  // this.
  for (int r = 0; r < board_rows(); r++)
    for (int c = 0; c < board_cols(); c++) {
      const int x = c * d.tile_w, y = r * d.tile_h;
      shade_rect(d.tiles, x, y, d.tile_w, b, LIGHT);
      shade_rect(d.tiles, x, y + b, b, d.tile_h - b, LIGHT);
      shade_rect(d.tiles, x + b, y + d.tile_h - b, d.tile_w - b, b, -SHADE);
      shade_rect(d.tiles, x + d.tile_w - b, y + b, b, d.tile_h - 2 * b, -SHADE);
    }
}

// Drops any running animation without marking its area, then sizes tiles by integer division. For
// example, a 403-pixel-wide picture over 4 columns gives 100-pixel tiles, and its last 3 columns
// are never drawn.
void tiledraw_set(int window, const img *picture, int x, int y) {
  d.window = window;
  d.picture = picture;
  d.slide.count = 0;
  d.fade_level = -1;
  d.revealed = 0;
  img_free(d.fade);
  d.fade = nullptr;
  d.tile_w = picture ? picture->width / board_cols() : 0;
  d.tile_h = picture ? picture->height / board_rows() : 0;
  d.x = x;
  d.y = y;
  build_tiles();
  tiledraw_invalidate_board();
}

// Frees both built images but leaves geometry and status as they are and marks nothing.
void tiledraw_release(void) {
  img_free(d.tiles);
  img_free(d.fade);
  d.tiles = d.fade = nullptr;
  d.picture = nullptr;
}

void tiledraw_geometry(int *x, int *y, int *tile_w, int *tile_h) {
  *x = d.x;
  *y = d.y;
  *tile_w = d.tile_w;
  *tile_h = d.tile_h;
}

// Example: board at x 40 with 100-pixel tiles, so point x 255 gives column 2. A point in the
// status line gives row == board_rows() and so returns 0.
int tiledraw_cell_at(int x, int y, int *col, int *row) {
  if (!d.tiles || x < d.x || y < d.y) return 0;
  *col = (x - d.x) / d.tile_w;
  *row = (y - d.y) / d.tile_h;
  return *col < board_cols() && *row < board_rows();
}

void tiledraw_invalidate_board(void) {
  // The marked rectangle includes the status line under the board.
  if (d.tiles) mark(d.x, d.y, board_cols() * d.tile_w, board_rows() * d.tile_h + STATUS_H);
}

// ---- Animations -----------------------------------------------------------------------------------------------

// The strip a slide covers: its tiles' cells and the one they move into.
static void invalidate_slide(void) {
  // The rectangle spans from the cell cells[0] moves into to the cell the last tile starts from.
  // Sorting the corners lets either direction work; for example, 4 columns, cells {5, 6} and dx -1
  // marks columns 0..2 of row 1.
  if (!d.slide.count) return;
  const int first = d.slide.cells[0] + d.slide.dy * board_cols() + d.slide.dx;
  const int last = d.slide.cells[d.slide.count - 1];
  int c0 = first % board_cols(), r0 = first / board_cols(), c1 = last % board_cols(), r1 = last / board_cols();
  if (c0 > c1) std::swap(c0, c1);
  if (r0 > r1) std::swap(r0, r1);
  mark(d.x + c0 * d.tile_w, d.y + r0 * d.tile_h, (c1 - c0 + 1) * d.tile_w, (r1 - r0 + 1) * d.tile_h);
}

static void invalidate_cell(int cell) {
  // Converts the cell index to column and row, then to screen pixels.
  mark(d.x + cell % board_cols() * d.tile_w, d.y + cell / board_cols() * d.tile_h, d.tile_w, d.tile_h);
}

void tiledraw_start_slide(const BoardSlide *slide, int now_ms) {
  // Ending the previous animation first marks its area so its final state is drawn before this one
  // replaces it.
  tiledraw_finish();
  d.slide = *slide;
  d.slide_start = now_ms;
  // Any move hides the missing tile again, even after a solve.
  d.revealed = 0;
  // The offset starts a full tile along the slide's axis; a nonzero dx means horizontal.
  d.slide_offset = slide->dx ? d.tile_w : d.tile_h;
  invalidate_slide();
}

void tiledraw_start_fade(int now_ms) {
  tiledraw_finish();
  if (!d.tiles) return;
  d.fade_start = now_ms;
  d.fade_level = 0;
  d.revealed = 0;
  img_free(d.fade);
  // A tile-sized buffer is allocated anew for each fade; build_fade fills it each time
  // tiledraw_tick finds a new level.
  d.fade = img_new(d.tile_w, d.tile_h, d.tiles->format);
  invalidate_cell(board_blank_home());
}

// Marks the cut-short areas so they are drawn in their final state. It never sets revealed, so a
// fade ended here leaves the missing tile hidden.
void tiledraw_finish(void) {
  if (d.slide.count) invalidate_slide();
  d.slide.count = 0;
  if (d.fade_level >= 0) invalidate_cell(board_blank_home());
  d.fade_level = -1;
}

// The fading tile: the bevelled tile scaled toward black by the level.
static void build_fade(void) {
  // Copies the missing tile's home cell out of the bevelled tiles, then scales every byte of every
  // row by level/256. For example, level 128 turns 200 into 100.
  img_copy_part(d.fade, d.tiles, 0, 0, board_blank_home() % board_cols() * d.tile_w,
                board_blank_home() / board_cols() * d.tile_h, d.tile_w, d.tile_h);
  int pitch = 0, width = 0, height = 0;
  uint8_t *bits = img_bits(d.fade, &pitch, &width, &height);
  const int level = d.fade_level;
  for (int r = 0; r < height; r++) {
    uint8_t *p = bits + (long)r * pitch;
    for (int n = 0; n < pitch; n++) p[n] = (uint8_t)(p[n] * level >> 8);
  }
}

int tiledraw_tick(int now_ms) {
  if (d.slide.count) {
    const int elapsed = now_ms - d.slide_start;
    const int full = d.slide.dx ? d.tile_w : d.tile_h;
    // The offset shrinks linearly and reaches 0 only at TILEDRAW_SLIDE_MS. Example: a 100-pixel
    // tile 60 ms in gives 100 - 100*60/120 = 50.
    const int offset = elapsed >= TILEDRAW_SLIDE_MS ? 0 : full - full * elapsed / TILEDRAW_SLIDE_MS;
    // Marks only when the whole-pixel offset changes, so ticks between pixel steps repaint
    // nothing.
    if (offset != d.slide_offset) {
      d.slide_offset = offset;
      invalidate_slide();
    }
    // The final position has just been marked above, so the slide can end at once.
    if (!offset) {
      d.slide.count = 0;
      return 1;
    }
  } else if (d.fade_level >= 0) {
    const int elapsed = now_ms - d.fade_start;
    if (elapsed >= TILEDRAW_FADE_MS) {
      // Finishing clears the fade level and marks the cell; revealed is set afterwards so the
      // frame then draws the real tile.
      tiledraw_finish();
      d.revealed = 1;
      return 1;
    }
    // Example: 300 ms into a 600 ms fade gives level 128.
    const int level = 256 * elapsed / TILEDRAW_FADE_MS;
    if (level != d.fade_level) {
      d.fade_level = level;
      build_fade();
      invalidate_cell(board_blank_home());
    }
  }
  return 0;
}

int tiledraw_busy(void) { return d.slide.count || d.fade_level >= 0; }
int tiledraw_fading(void) { return d.fade_level >= 0; }

// Unchanged text returns early, so calling this every tick repaints at most once per move or
// second. Example: 125 seconds shows as 2:05.
void tiledraw_set_status(int moves, int seconds) {
  char text[sizeof d.status];
  snprintf(text, sizeof text, "Moves: %d    Time: %d:%02d", moves, seconds / 60, seconds % 60);
  if (!strcmp(text, d.status)) return;
  strcpy(d.status, text);
  // The text is stored even without tiles, but the status line is only marked when a board is set.
  if (d.tiles) mark(d.x, d.y + board_rows() * d.tile_h, board_cols() * d.tile_w, STATUS_H);
}

// ---- Frame ------------------------------------------------------------------------------------------------------

static void draw_tile(int tile, int x, int y) {
  // A tile's number is its home cell, which locates its source in the bevelled image. Both source
  // and destination are inset by the gap on every side.
  const int g = TILEDRAW_GAP;
  img_draw(d.tiles, x + g, y + g, tile % board_cols() * d.tile_w + g, tile / board_cols() * d.tile_h + g,
           d.tile_w - 2 * g, d.tile_h - 2 * g);
}

// A cell belongs to the moving strip when some slide tile's starting cell plus the direction
// equals it.
static int sliding(int cell) {
  for (int i = 0; i < d.slide.count; i++)
    if (d.slide.cells[i] + d.slide.dy * board_cols() + d.slide.dx == cell) return 1;
  return 0;
}

// Walks every cell and draws the tile the board holds there. The missing tile's home tile is
// skipped, or drawn as the fade image during the solve's fade, until the board is solved and
// revealed.
void tiledraw_frame(void) {
  if (!d.tiles) return;
  const int n = board_cols() * board_rows();
  const int solved = board_solved();
  for (int cell = 0; cell < n; cell++) {
    const int tile = board_tile(cell);
    const int x = d.x + cell % board_cols() * d.tile_w, y = d.y + cell / board_cols() * d.tile_h;
    if (tile == board_blank_home() && !(solved && d.revealed)) {
      // Taken out while playing; at the solve it fades in once the last slide has ended.
      if (solved && d.fade_level >= 0 && d.fade)
        img_draw(d.fade, x + TILEDRAW_GAP, y + TILEDRAW_GAP, TILEDRAW_GAP, TILEDRAW_GAP, d.tile_w - 2 * TILEDRAW_GAP,
                 d.tile_h - 2 * TILEDRAW_GAP);
      continue;
    }
    // A cell in the moving strip is drawn shifted back by the remaining offset, toward the cell
    // its tile came from.
    if (d.slide.count && sliding(cell))
      draw_tile(tile, x - d.slide.dx * d.slide_offset, y - d.slide.dy * d.slide_offset);
    else
      draw_tile(tile, x, y);
  }
  if (!d.status[0]) return;
  text_set_style(&font12, STATUS_COLOUR, STATUS_SHADOW);
  text_draw(d.status, d.x, d.y + board_rows() * d.tile_h + 4);
}
