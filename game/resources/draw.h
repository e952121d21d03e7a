// Pixel operations: views copied, composited, darkened, tinted, mixed, filled and blurred, and the screen
// drawing calls that apply them only inside the dirty cells of the clip grid.
#pragma once

#include <cstdint>

#include "game/resources/img.h"
#include "shared/img_view.h"

// ---- Screen drawing (inside EV_FRAME; clipped to the dirty cells; nothing happens while unlocked) ---------
// The image's colour depth must equal the screen's: "img_draw: jine rozliseni nez screen". Images with an
// alpha plane are composited (premultiplied "over"), others copied. The source rectangle is kept inside the
// image; without one (img_draw(image, x, y)) the whole image is drawn. One function per name, so that it can
// be passed as a blitter anywhere.
enum { IMG_WHOLE = -0x7FFFFFFF };  // source width or height: up to the image's edge
void img_draw(const img *image, int x, int y, int sx = 0, int sy = 0, int w = IMG_WHOLE, int h = IMG_WHOLE);
// Colours the screen with colour (0x00RRGGBB) through the levels of an 8-bit image (the bitmap fonts).
void img_draw_tinted(const img *image, int x, int y, int32_t colour, int sx, int sy, int w, int h);
// Darkens the screen through the levels of an image whose format is exactly IMG_8BIT.
void img_draw_shadow(const img *image, int x, int y, int sx = 0, int sy = 0, int w = IMG_WHOLE,
                     int h = IMG_WHOLE);

// ---- View operations (no clip grid; the source's width and height are used) -----------------------------
// Same format and no alpha in dst: row copy. 24-bit with alpha onto 24-bit: composite (dst's alpha plane is
// left alone). Other pairs do nothing. The copied area is kept inside dst.
void img_view_copy(const img_view *dst, const img_view *src);
// 24-bit dst at least as large as the 8-bit level view: channel * (255 - level) / 255 rounded.
void img_view_shadow(const img_view *dst, const img_view *levels);
// 24-bit dst: c += ((k - c) * level) >> 8 for every pixel whose level is not 0; colour 0 darkens instead.
void img_view_tint(const img_view *dst, int32_t colour, const img_view *levels);
// 24-bit dst and second, 8-bit mask: c += ((e - c) * m) >> 8.
void img_view_mix(const img_view *dst, const img_view *second, const img_view *mask);
// Fills colour and alpha planes with 0xAARRGGBB (colour premultiplied by A when the view has alpha).
void img_view_fill(const img_view *view, uint32_t colour);

// Blur: sigma stays until set again. The copy-and-blur copies src into dst, then blurs dst's colour bytes
// (each byte of a pixel on its own, columns first, then rows); the alpha plane is not blurred.
void img_blur_set_sigma(double sigma);
int img_blur_radius(double sigma);     // R = ceil(sqrt(-ln(1/255) * 2 sigma^2)); 0 when there is no kernel
// The 2R + 1 kernel weights for sigma into out (room for 2R + 1 ints); returns R (0: nothing written).
int img_blur_kernel(double sigma, int *out, int room);
void img_view_blur(const img_view *dst, const img_view *src);
// The same copy-and-blur at an explicit sigma with the caller's scratch (no allocation, no shared state), so
// that blurs may run on several threads at once. The scratch serves lines of up to `longest` bytes and
// sigmas up to the one it was made for; it comes from the blur's scratch memory.
struct img_blur_scratch;
img_blur_scratch *img_blur_scratch_new(int longest, double largest_sigma);
void img_blur_scratch_free(img_blur_scratch *scratch);   // null ignored
void img_view_blur_with(const img_view *dst, const img_view *src, double sigma, img_blur_scratch *scratch);

// ---- Image-to-image conveniences --------------------------------------------------------------------------
void img_copy(img *dst, const img *src, int x, int y);
void img_copy_part(img *dst, const img *src, int x, int y, int sx, int sy, int w, int h);
void img_fill(img *image, uint32_t colour);
void img_fill_rect(img *image, int x, int y, int w, int h, uint32_t colour);
void img_copy_blur(img *dst, const img *src);    // blurred with the current sigma
// Scaled copy of the whole of src into the whole of dst; the resampler is the puzzle's (mode: its filter).
typedef void (*img_scaler_fn)(img *dst, const img *src, int mode);
void img_set_scaler(img_scaler_fn scaler);
void img_copy_scaled(img *dst, const img *src, int mode);
