// The game's blend table and the allocation hooks through which the blur and the scaled copy get scratch memory.
#pragma once

#include <cstdint>

typedef void *(*blend_alloc_fn)(long size);
typedef void (*blend_free_fn)(void *block);

// At start-up: remember the hooks (null keeps the counted allocator) and build the table.
void blend_init(blend_alloc_fn alloc, blend_free_fn release);

// 65536 entries, [a * 256 + v] = (255 - a) * v / 255 rounded. Built on first use if blend_init has not run.
const uint8_t *blend_table(void);

void *blend_scratch_alloc(long size);
void blend_scratch_free(void *block);
