// The game's copy of the blend table and the scratch-memory hooks of the drawing library.
#include "game/resources/blend.h"

#include "game/kernel/support.h"
#include "shared/blend.h"

static uint8_t blend_entries[BLEND_TABLE_SIZE];
// Set by whichever of blend_init or blend_table builds first; blend_init builds again even when it
// is already set.
static bool blend_built = false;
// While these hooks are null, scratch comes from io_mem_alloc and goes back through io_mem_free.
static blend_alloc_fn blend_alloc = nullptr;
static blend_free_fn blend_release = nullptr;

void blend_init(blend_alloc_fn alloc, blend_free_fn release) {
  blend_alloc = alloc;
  blend_release = release;
  blend_table_build(blend_entries);
  blend_built = true;
}

const uint8_t *blend_table(void) {
  if (!blend_built) {
    blend_table_build(blend_entries);
    blend_built = true;
  }
  return blend_entries;
}

void *blend_scratch_alloc(long size) { return blend_alloc ? blend_alloc(size) : io_mem_alloc(size); }

// Picks the releaser by the same test as the allocator, so a block should be freed under the hooks
// it was taken with.
void blend_scratch_free(void *block) {
  if (blend_release)
    blend_release(block);
  else
    io_mem_free(block);
}
