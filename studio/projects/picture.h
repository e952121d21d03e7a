// The studio's picture toolkit: pictures in the view layout, fill, blur, shadow, compositing, edge shading.
//
// Usage: call pic_set_allocator once at start-up (null routines mean malloc/free); then
//   img_view *p = pic_new(600, 450, IMG_24BIT);        // pixels undefined
//   pic_fill(p, 0x00FFFFFF);                            // white
//   img_view v = pic_view(p, 10, 10); v.w = 100; v.h = 50;   // a rectangle of p
//   pic_resample(&v, source);                           // Hermite, grey sources become 24-bit
//   pic_free(p);
// Colours are 0xAARRGGBB; 24-bit pixels are blue, green, red; an alpha plane means premultiplied colours.
// fit_inside (the size rule) comes from shared/resample.h.
#pragma once

#include <cstdint>

#include "shared/img_view.h"
#include "shared/resample.h"

// Allocation routines for every picture, list and buffer of the toolkit; builds the blend table.
// The reallocation routine is kept but never called. Nulls choose malloc, free and realloc.
typedef void *(*pic_allocate_fn)(long size);
typedef void (*pic_release_fn)(void *block);
typedef void *(*pic_reallocate_fn)(void *block, long size);
void pic_set_allocator(pic_allocate_fn allocate, pic_release_fn release, pic_reallocate_fn reallocate);

// A picture: the view record followed in the same block by its colour plane and, for formats with
// IMG_ALPHA, its alpha plane; rows padded to 4 bytes, top row first. Null for a size that is not
// positive, a format other than 1, 3, 0x11 or 0x13, or when memory runs out.
img_view *pic_new(int w, int h, int format);
void pic_free(img_view *picture);   // null ignored; never for views
// A view of a picture or view from (x, y) to its right and bottom edges; shrink w and h as needed.
img_view pic_view(const img_view *picture, int x, int y);

void pic_fill(const img_view *view, uint32_t colour);
// Scales the source onto exactly the target's size with the smooth filter. Formats must agree, except
// that a grey (1-byte) source goes into a 24-bit target as grey colour. 1 when done, 0 otherwise.
int pic_resample(const img_view *target, const img_view *source);
// Gaussian blur in place of every colour channel; with a null picture only the radius is computed.
// Returns the kernel radius (34 for sigma 10); 0 leaves the picture as it is.
int pic_blur(const img_view *picture, double sigma);
// Darkens the 24-bit target through the 8-bit mask: v becomes v x (255 - m) / 255 rounded.
void pic_shadow(const img_view *target, const img_view *mask);
// Composites the premultiplied 24-bit + alpha source over the 24-bit target (source's size).
void pic_over(const img_view *target, const img_view *source);
// Repeats the tile over the target, calling op(target view at the position, clipped tile view).
typedef void (*pic_tile_op)(const img_view *target, const img_view *tile);
void pic_tile(const img_view *target, const img_view *tile, pic_tile_op op);
// Composites the colour (alpha in bits 24-31) over every pixel of the 24-bit view. 0 when out of memory.
int pic_tint(const img_view *target, uint32_t colour);
// Shades the rectangle's edges: left and top towards white by light, right and bottom by dark
// (fractions, e.g. 0.4 and -0.2). The rectangle is clipped to the picture.
void pic_shade_edges(const img_view *picture, int x, int y, int w, int h, double light, double dark);
// One channel value shaded by a factor as pic_shade_edges does it (f x 127 truncated; > 0 towards white).
int pic_shade_value(int value, double factor);

// A JPEG among the program's resources (Qt resource ":/<module>/<id>.jpg" or ":/<module>/<id>", e.g.
// module "studio", id 153; type is "RT_RCDATA") decoded into a new 24-bit picture through the codec
// library, straight from memory. Null on failure. The program must link the resources (studio_res).
img_view *resource_bitmap(const char *module, int id, const char *type);

// The allocator the toolkit uses, for code that hands it on (the resampler's working memory).
const resample_allocator *pic_allocator(void);
