// Large memory blocks that the system may back with huge pages. Filling a fresh picture buffer of a few
// megabytes page by page costs thousands of page faults; with huge pages it costs a handful. Requests below
// BIGMEM_THRESHOLD go to the C heap. Blocks from here are resized and freed only here.
#pragma once

#include <cstddef>

enum : size_t { BIGMEM_THRESHOLD = (size_t)2 << 20 };

void *bigmem_alloc(size_t size);                  // nullptr when there is no memory
void *bigmem_realloc(void *block, size_t size);   // like realloc; a null block allocates
void bigmem_free(void *block);

// Hands the C heap's free pages back to the system. Decoding a large photo leaves many megabytes freed
// but still resident; call this once such work is done.
void bigmem_give_back(void);
