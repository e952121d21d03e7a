// Large blocks on huge-page mappings, small ones on the heap: contents survive every resize, large blocks
// carry the huge-page advice, and freeing gives the mapping back.
#include "platform/bigmem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

const size_t MB = (size_t)1 << 20;

void fill(void *block, size_t size, uint8_t seed) {
  auto *bytes = static_cast<uint8_t *>(block);
  for (size_t i = 0; i < size; i++) bytes[i] = (uint8_t)(seed + i * 7 + (i >> 12));
}

bool holds(const void *block, size_t size, uint8_t seed) {
  const auto *bytes = static_cast<const uint8_t *>(block);
  for (size_t i = 0; i < size; i++)
    if (bytes[i] != (uint8_t)(seed + i * 7 + (i >> 12))) return false;
  return true;
}

// The VmFlags line of the mapping holding the address, or "" when no mapping holds it.
std::string mapping_flags(const void *address) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  const uintptr_t at = (uintptr_t)address;
  while (std::getline(smaps, line)) {
    unsigned long start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2 && line.find(':') > line.find(' ')) {
      inside = at >= start && at < end;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return "";
}

TEST(BigMem, ResizingKeepsTheContentsOnBothSidesOfTheThreshold) {
  const struct {
    size_t from, to;
  } cases[] = {
      {100, 5000},                  // heap to heap
      {MB, 3 * MB},                 // heap to mapping
      {3 * MB, 3 * MB + 100},       // grows inside its mapping
      {3 * MB, 9 * MB},             // to a larger mapping
      {9 * MB, 2 * MB},             // shrinks inside its mapping
      {5 * MB, 1000},               // mapping to heap
      {BIGMEM_THRESHOLD, BIGMEM_THRESHOLD - 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    void *block = bigmem_alloc(c.from);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ((uintptr_t)block % 16, 0u);
    fill(block, c.from, (uint8_t)c.from);
    void *resized = bigmem_realloc(block, c.to);
    ASSERT_NE(resized, nullptr);
    EXPECT_TRUE(holds(resized, c.from < c.to ? c.from : c.to, (uint8_t)c.from));
    std::memset(resized, 0xA5, c.to);   // all of the new size is the caller's
    bigmem_free(resized);
  }
  bigmem_free(nullptr);
  void *fresh = bigmem_realloc(nullptr, 4 * MB);
  ASSERT_NE(fresh, nullptr);
  bigmem_free(fresh);
}

TEST(BigMem, LargeBlocksAreAdvisedForHugePagesAndFreedToTheSystem) {
  void *large = bigmem_alloc(7 * MB);
  void *small = bigmem_alloc(64 * 1024);
  ASSERT_NE(large, nullptr);
  ASSERT_NE(small, nullptr);
  std::memset(large, 1, 7 * MB);
  const std::string flags = mapping_flags(large);
  ASSERT_NE(flags, "");
  EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
  EXPECT_EQ(mapping_flags(small).find(" hg"), std::string::npos);
  bigmem_free(small);
  bigmem_free(large);
  EXPECT_EQ(mapping_flags(large), "");
}

TEST(BigMem, ImpossibleSizesFail) {
  EXPECT_EQ(bigmem_alloc(SIZE_MAX - 8), nullptr);
  void *block = bigmem_alloc(3 * MB);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(bigmem_realloc(block, SIZE_MAX - 8), nullptr);   // the block stays the caller's
  bigmem_free(block);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer sees a large block's bounds as it sees a heap block's.
TEST(BigMemDeathTest, OverrunOfALargeBlockIsReported) {
  uint8_t *block = static_cast<uint8_t *>(bigmem_alloc(3 * MB + 5));
  ASSERT_NE(block, nullptr);
  block[3 * MB + 4] = 1;
  volatile uint8_t *ahead = block - 1, *past = block + 3 * MB + 5;
  EXPECT_DEATH(*past = 1, "use-after-poison");
  EXPECT_DEATH((void)*ahead, "use-after-poison");
  bigmem_free(block);
}
#endif

}  // namespace
