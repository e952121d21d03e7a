// Piece rendering: lookup tables, piece geometry by quarter, lit and tinted quads, shadows, repaint marking.
#pragma once

#include <cstdint>

#include "game/puzzle/cut.h"
#include "game/puzzle/piece.h"
#include "game/resources/img.h"

enum {
  RENDER_FADE_SIZE = 65536,     // F[d * 256 + m]: destination d weighted by 31 - (m & 31)
  RENDER_COLOUR_SIZE = 262144,  // C[L5 * 8192 + a5 * 256 + c]: source c lit at level L5, times a5 / 31
  RENDER_LIGHT_SIZE = 65536,    // T[code * 32 + a5], stored twice: (L5 * 32 + a5) * 64
};

// ---- Tables (built once at start, before the first game) ------------------------------------------------
void render_build_tables(void);
const uint8_t *render_fade_table(void);
const uint8_t *render_colour_table(void);
const uint16_t *render_light_table(void);
double render_light_intensity(int normal_code);   // 0.2 ambient + diffuse + specular
int render_light_base(int angle);                 // light-table base that turns the light with the piece

// ---- What is drawn --------------------------------------------------------------------------------------
// The scaled puzzle picture (24-bit); null draws no pieces. Owned by the play room.
void render_set_picture(const img *picture);
// The play room window at (0, 0): repaints are marked through it (so that a modal loop gets them);
// -1 marks the clip grid directly.
void render_set_window(int window);

// ---- Geometry -------------------------------------------------------------------------------------------
// Turns (x, y) about (0, 0) by angle degrees counter-clockwise on the screen: x' = x cos a + y sin a,
// y' = y cos a - x sin a, exact at multiples of 90.
void render_rotate(double x, double y, int angle, double *out_x, double *out_y);
// The piece quad's bounding box (left, top, right, bottom) at the piece's position and angle, not clipped.
void render_piece_box(const Piece *piece, int32_t box[4]);
// Recomputes the quads and drawn boxes from position, angle, lift and shape; off-screen boxes get right -1.
void render_geometry(Piece *piece);
// The mask corners (0, 0), (w - 1, 0), (w - 1, h - 1), (0, h - 1) of the piece's masks.
void render_set_texture_quads(Piece *piece);
// Marks the union of the piece's drawn piece and shadow boxes for repainting.
void render_invalidate(const Piece *piece);

// ---- Frame drawing (inside EV_FRAME, through the dirty cells of the clip grid) ------------------------------
void render_update(void);          // start of every play room paint: repaint marks and geometry
void render_draw_resting(void);    // bottom up, pieces with lift 0, no shadows
void render_draw_lifted(void);     // on WE_CAPTURE_FRAME: the lifted pieces' shadows, then the pieces
