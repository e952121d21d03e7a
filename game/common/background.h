// The play room's backdrop: the recoloured, shaded background strip, the ghost of the picture, and the picture
// operations the puzzle uses on top of the drawing library (recolour, gradient, smooth and sharp resampling).
#pragma once

#include "game/resources/img.h"
#include "shared/img_view.h"

// Recolour parameters of the backdrop: hue in degrees, lightness change -100..100, saturation 0..100.
enum { BG_HUE = 225, BG_LIGHTNESS = -29, BG_SATURATION = 74 };

// Filters of the resampler: smooth (Hermite, support 1) for the puzzle picture and the picture window, sharp
// (Lanczos-3, support 3) for the wallpaper.
enum { BG_SMOOTH = 0, BG_SHARP = 1 };

// ---- Background strip and ghost ------------------------------------------------------------------------------
// At start-up, after the skin: "img/background.jpg" recoloured, repeated down to the screen's height, shaded
// from GradientTop to GradientBottom of section BACKGROUND in the skin file.
void bg_build_strip(const char *skin_path);
void bg_free_strip(void);
// Inside EV_FRAME: the ghost when asked and built, else the strip repeated across the screen.
void bg_draw(int ghost);
// At game start: the strip repeated over a screen-size image with the picture's rectangle laid over it centred,
// at half strength. Replaces an earlier ghost. The image is made when it is first drawn or asked for (most
// games start without the ghost showing), so the picture must stay until bg_free_ghost.
void bg_build_ghost(const img *picture, int x, int y, int w, int h);
void bg_free_ghost(void);
const img *bg_strip(void);   // null before bg_build_strip
const img *bg_ghost(void);   // null when none

// ---- Picture operations -------------------------------------------------------------------------------------
// Per pixel of 24-bit views (the source's width and height): luma, lightened or darkened, then given the hue and
// saturation. dst may be src.
void bg_recolour(const img_view *dst, const img_view *src, int hue, int lightness, int saturation);
// Every colour byte of row i of a 24-bit image becomes 255 * (c / 255) ^ g with g running linearly from top
// (row 0) towards bottom (reached below the last row), truncated.
void bg_gradient(img *image, double top, double bottom);
int bg_gradient_byte(int c, double exponent);
// Scales the whole of src into the whole of dst (same colour format) with the filter. Also the drawing
// library's scaler (img_copy_scaled), registered by bg_build_strip.
void bg_resample(img *dst, const img *src, int filter);
// The same for worker threads: 0 when memory ran short (dst is then untouched), 1 when done.
int bg_try_resample(img *dst, const img *src, int filter);
