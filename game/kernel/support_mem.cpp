// Counted memory: every block is counted, and running short empties the file cache before giving up.
#include <cstdlib>
#include <cstring>

#include "game/kernel/support.h"
#include "platform/bigmem.h"

// Each block carries its requested size in front, so the usable size is known without platform help.
struct MemHeader {
  long size;
  long pad;  // keeps the caller's part 16-byte aligned
};
// The largest block the game asks for is far below this; larger requests count as failed allocations.
static const long MEM_MAX_BLOCK = 0x7FFFFF00L;

static io_evict_fn mem_evict;
static int mem_fail_count;
static int mem_fail_tries;
int32_t ngetmem;
int32_t nfreemem;

void io_mem_set_evict(io_evict_fn fn) { mem_evict = fn; }
void io_mem_fail_next(int count) { mem_fail_count = count > 0 ? count : 0; }
void io_mem_fail_tries(int on) { __atomic_store_n(&mem_fail_tries, on != 0, __ATOMIC_RELAXED); }
static bool tries_fail(void) { return __atomic_load_n(&mem_fail_tries, __ATOMIC_RELAXED) != 0; }

static void *mem_platform_realloc(MemHeader *old, long size) {
  if (mem_fail_count > 0) {
    mem_fail_count--;
    return nullptr;
  }
  if (size > MEM_MAX_BLOCK) return nullptr;
  return old ? bigmem_realloc(old, sizeof(MemHeader) + (size_t)size) : bigmem_alloc(sizeof(MemHeader) + (size_t)size);
}

// Asks the cache to drop blocks until the platform gives the memory or nothing is left to drop.
static MemHeader *mem_get(MemHeader *old, long size) {
  for (;;) {
    if (MemHeader *h = static_cast<MemHeader *>(mem_platform_realloc(old, size))) {
      h->size = size;
      return h;
    }
    if (!mem_evict || !mem_evict()) return nullptr;
  }
}

// Cutting threads allocate and free beside the main thread: the counters change atomically.
static void count(int32_t *counter) { __atomic_fetch_add(counter, 1, __ATOMIC_RELAXED); }

void *io_mem_alloc(long size) {
  if (size == 0) return nullptr;
  MemHeader *h = size > 0 ? mem_get(nullptr, size) : nullptr;
  if (!h) io_fatal("io_mem_alloc: no memory (%li)\n", size);
  count(&ngetmem);
  return h + 1;
}

void *io_mem_try_alloc(long size) {
  if (size <= 0 || size > MEM_MAX_BLOCK || tries_fail()) return nullptr;
  MemHeader *h = static_cast<MemHeader *>(bigmem_alloc(sizeof(MemHeader) + (size_t)size));
  if (!h) return nullptr;
  h->size = size;
  count(&ngetmem);
  return h + 1;
}

void *io_mem_try_realloc(void *block, long size) {
  if (!block) return io_mem_try_alloc(size);
  if (size <= 0 || size > MEM_MAX_BLOCK || tries_fail()) return nullptr;
  MemHeader *old = static_cast<MemHeader *>(block) - 1;
  MemHeader *h = static_cast<MemHeader *>(bigmem_realloc(old, sizeof(MemHeader) + (size_t)size));
  if (!h) return nullptr;
  h->size = size;
  return h + 1;
}

void *io_mem_realloc(void *block, long size) {
  // A null block is a new allocation and a size of 0 a free, so the counters stay balanced.
  if (!block) return io_mem_alloc(size);
  if (size == 0) {
    io_mem_free(block);
    return nullptr;
  }
  MemHeader *h = size > 0 ? mem_get(static_cast<MemHeader *>(block) - 1, size) : nullptr;
  if (!h) io_fatal("io_mem_realloc: no memory (%li)\n", size);
  return h + 1;
}

void io_mem_free(void *block) {
  if (!block) return;
  bigmem_free(static_cast<MemHeader *>(block) - 1);
  count(&nfreemem);
}

long io_mem_size(const void *block) {
  if (!block) return 0;
  return (static_cast<const MemHeader *>(block) - 1)->size;
}

char *io_mem_strdup(const char *text) {
  if (!text) return nullptr;
  long len = (long)strlen(text);
  char *copy = static_cast<char *>(io_mem_alloc(len + 1));
  memcpy(copy, text, (size_t)len + 1);
  return copy;
}

void io_mem_reset_counters(void) {
  ngetmem = 0;
  nfreemem = 0;
}

void io_mem_done(void) {
  io_log("io_mem_done: ngetmem = %i\n", ngetmem);
  io_log("io_mem_done: nfreemem = %i\n", nfreemem);
  if (ngetmem != nfreemem) io_log("io_mem_done: ngetmem!=nfreemem\n");
}
