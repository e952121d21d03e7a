// Large blocks: anonymous mappings aligned to the huge page size and advised for huge pages, so each 2 MiB
// of a fresh buffer costs one page fault instead of 512. Small blocks stay on the C heap, where freed memory
// is reused without faults at all. A header in front of every block says which kind it is.
//
// Under AddressSanitizer the header and the slack past the caller's size are poisoned, so an overrun of a
// large block is reported as it would be on the heap.
#include "platform/bigmem.h"

#include <malloc.h>     // malloc_trim
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BIGMEM_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BIGMEM_ASAN 1
#endif
#ifdef BIGMEM_ASAN
#include <sanitizer/asan_interface.h>
#define BIGMEM_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define BIGMEM_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define BIGMEM_POISON(address, size) ((void)(address), (void)(size))
#define BIGMEM_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

const size_t HUGE_PAGE = (size_t)2 << 20;
const size_t PAGE = 4096;

struct Header {
  size_t mapped;   // length of the mapping that starts at the header; 0 for a heap block
  size_t size;     // the caller's size
};
static_assert(sizeof(Header) == 16, "the caller's part stays 16-byte aligned");

Header *header_of(void *block) {
  Header *h = static_cast<Header *>(block) - 1;
  BIGMEM_UNPOISON(h, sizeof(Header));
  return h;
}

// Poisons what the caller of a mapped block must not touch: its header and the slack past its size.
void guard(Header *h) {
  BIGMEM_POISON(reinterpret_cast<char *>(h + 1) + h->size, h->mapped - sizeof(Header) - h->size);
  BIGMEM_POISON(h, sizeof(Header));
}

// A mapping of length bytes whose start is aligned to the huge page size, so the kernel can back every
// whole 2 MiB inside it with one page.
void *map_aligned(size_t length) {
  const size_t padded = length + HUGE_PAGE;
  void *mapped = mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const uintptr_t start = (uintptr_t)mapped;
  const uintptr_t aligned = (start + HUGE_PAGE - 1) & ~(uintptr_t)(HUGE_PAGE - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const uintptr_t end = aligned + length, mapped_end = start + padded;
  if (mapped_end > end) munmap((void *)end, mapped_end - end);
#ifdef MADV_HUGEPAGE
  madvise((void *)aligned, length, MADV_HUGEPAGE);   // only advice: without huge pages it still works
#endif
  return (void *)aligned;
}

void unmap(Header *h) {
  const size_t length = h->mapped;
  BIGMEM_UNPOISON(h, length);   // the next mapping at this address starts clean
  munmap(h, length);
}

// The mapping's length: whole pages, or whole huge pages when that wastes at most half the block. The part
// of a mapping past its last whole huge page gets small pages, a fault each.
size_t mapping_length(size_t length) {
  const size_t huge = (length + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
  if (huge - length <= length / 2) return huge;
  return (length + PAGE - 1) & ~(PAGE - 1);
}

}  // namespace

void *bigmem_alloc(size_t size) {
  if (size > SIZE_MAX / 2) return nullptr;
  Header *h;
  if (size < BIGMEM_THRESHOLD) {
    h = static_cast<Header *>(malloc(sizeof(Header) + size));
    if (!h) return nullptr;
    h->mapped = 0;
    h->size = size;
    return h + 1;
  }
  const size_t length = mapping_length(sizeof(Header) + size);
  h = static_cast<Header *>(map_aligned(length));
  if (!h) return nullptr;
  h->mapped = length;
  h->size = size;
  guard(h);
  return h + 1;
}

void *bigmem_realloc(void *block, size_t size) {
  if (!block) return bigmem_alloc(size);
  if (size > SIZE_MAX / 2) return nullptr;
  Header *old = header_of(block);
  if (old->mapped == 0 && size < BIGMEM_THRESHOLD) {
    Header *h = static_cast<Header *>(realloc(old, sizeof(Header) + size));
    if (!h) return nullptr;
    h->size = size;
    return h + 1;
  }
  if (old->mapped != 0 && size >= BIGMEM_THRESHOLD && sizeof(Header) + size <= old->mapped) {
    BIGMEM_UNPOISON(block, size);
    old->size = size;
    guard(old);
    return block;
  }
  const size_t old_size = old->size;
  if (old->mapped) guard(old);
  void *moved = bigmem_alloc(size);
  if (!moved) return nullptr;
  memcpy(moved, block, old_size < size ? old_size : size);
  bigmem_free(block);
  return moved;
}

void bigmem_free(void *block) {
  if (!block) return;
  Header *h = header_of(block);
  if (h->mapped)
    unmap(h);
  else
    free(h);
}

void bigmem_give_back(void) { malloc_trim(0); }
