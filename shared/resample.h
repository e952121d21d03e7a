// The separable picture resampler both programs use: contribution lists in 16.16 fixed point, mirrored edges,
// a smooth (Hermite) or sharp (Lanczos-3) filter, and the rule that fits a size into a box.
#pragma once

#include <cstdint>

#include "shared/img_view.h"

// Filters and their supports: smooth for the puzzle picture, the picture window and the studio's pictures;
// sharp for the wallpaper.
enum ResampleFilter {
  RESAMPLE_HERMITE = 0,   // (2|t| - 3) t^2 + 1 for |t| < 1; support 1
  RESAMPLE_LANCZOS3 = 1,  // sinc(t) sinc(t / 3) for |t| < 3; support 3
};
enum { RESAMPLE_ONE = 65536 };   // every contribution list sums to exactly this weight

// Where the resampler's working memory (the intermediate picture, the lists, the column buffer) comes from.
// The game hands in its counted allocator, the studio its toolkit's; null means malloc and free.
struct resample_allocator {
  void *(*allocate)(long size);   // may return null: the resample then fails cleanly
  void (*release)(void *block);
};

// One entry of a contribution list: the source pixel's byte offset (index x bytes per pixel) and its weight
// in 16.16 fixed point (truncated toward zero, then corrected so the list sums to RESAMPLE_ONE).
struct resample_contrib {
  int32_t offset;
  int32_t weight;
};

double resample_filter_value(int filter, double t);
double resample_filter_support(int filter);

// Room a list needs for one target pixel when target_size pixels are made from source_size: 2 x the filter
// width + 1, truncated (the width is support / scale when shrinking, else the support).
int resample_list_room(int target_size, int source_size, int filter);
// Builds the list of target pixel i into out (room entries) and returns its entry count. Entries keep the
// order of the source positions they were computed for, zero weights included.
int resample_list(int i, int target_size, int source_size, int bpp, int filter, resample_contrib *out, int room);

// Scales the whole source onto exactly the target's width and height: first along rows into an intermediate
// picture of target width x source height, then along columns. Both views must have the same colour format
// with 1 or 3 bytes per pixel, except that a 1-byte (grey) source may go into a 3-byte target: it is
// resampled as one channel and each result written to blue, green and red alike (the same as converting
// it to 24-bit first). Alpha planes are neither read nor written. Views may have negative strides.
// Returns 1 when done, 0 when the formats differ otherwise or are unsupported, a size is not positive, or
// memory ran out (the target is then left untouched).
int pic_resample(const img_view *target, const img_view *source, int filter, const resample_allocator *allocator);

// Fits (*w, *h) into the box: when not enlarging and the box is wider than *w and taller than *h the size
// stays; otherwise both are scaled by the smaller of box_w / *w and box_h / *h, each truncated toward zero.
// A size that is not positive is left as it is.
void fit_inside(int box_w, int box_h, int *w, int *h, int enlarge);
