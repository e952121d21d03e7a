// The 64 KB blend table and its row kernels, used alike by the game's drawing and the studio's picture toolkit.
#pragma once

#include <cstdint>

enum { BLEND_TABLE_SIZE = 65536 };

// Fills table[a * 256 + v] with (255 - a) * v / 255 rounded to nearest (real quotient + 0.5, truncated).
// Index by (alpha or shadow level) * 256 + channel: "what is left of the channel under that cover".
void blend_table_build(uint8_t *table);

// Premultiplied "over" of n pixels: each channel d of the 24-bit row dst becomes s + table[a * 256 + d],
// with s from the 24-bit row src and a from the alpha row. Groups of four fully opaque pixels are copied
// as whole words; groups of four fully transparent black pixels are skipped.
void blend_over_row(const uint8_t *table, uint8_t *dst, const uint8_t *src, const uint8_t *alpha, int n);

// Darkens n 24-bit pixels of dst through n levels: every channel c becomes table[level * 256 + c].
void blend_shadow_row(const uint8_t *table, uint8_t *dst, const uint8_t *levels, int n);
