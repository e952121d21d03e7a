// File cache: registration, locking, eviction by the oldest stamp, reloads, and eviction under memory pressure.
#include "game/resources/filecache.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/kernel/support.h"
#include "game/resources/datapack.h"
#include "tests/game/resources/pack_writer.h"

using namespace testpack;

namespace {

int loads;
void *counting_loader(int file_id) {
  loads++;
  return dp_load(file_id);
}

class FileCache : public ::testing::Test {
 protected:
  void SetUp() override {
    io_fatal_set_hook(throwing_hook);
    loads = 0;
    std::vector<file> files;
    for (const char *name : {"a.bin", "b.bin", "c.bin"}) files.push_back({name, text(std::string(64, name[0]))});
    write_file("data.pck", make_pack(files));
    ASSERT_EQ(dp_open("data.pck"), 1);
  }
  void TearDown() override {
    cache_done();
    dp_done();
    io_fatal_set_hook(nullptr);
  }
  // Locks and unlocks at once, to move the use counter and the entry's stamp.
  static void touch(int entry) {
    cache_lock(entry);
    cache_unlock(entry);
  }
};

TEST_F(FileCache, SameNameTwiceIsOneEntryLoadedOnce) {
  cache_set_preload(1);
  int a = cache_register("a.bin", counting_loader);
  EXPECT_EQ(loads, 1);  // preloading loads at registration
  EXPECT_EQ(cache_register("a.bin", counting_loader), a);
  void *block = cache_lock(a);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(memcmp(block, std::string(64, 'a').data(), 64), 0);
  cache_unlock(a);
  EXPECT_EQ(cache_file(a), dp_get_index("a.bin", 1));
}

TEST_F(FileCache, WithoutPreloadTheFirstLockLoads) {
  int a = cache_register("a.bin", counting_loader);
  EXPECT_EQ(loads, 0);
  EXPECT_FALSE(cache_is_loaded(a));
  cache_lock(a);
  EXPECT_EQ(loads, 1);
  cache_unlock(a);
}

TEST_F(FileCache, RegistrationFailures) {
  EXPECT_EQ(fatal_text([] { cache_register("missing.bin", counting_loader); }),
            "dp_get_hfile: file not found (missing.bin)");
  for (int i = 0; i < CACHE_MAX_ENTRIES; i++) cache_register("a.bin", counting_loader);  // one entry
  std::vector<file> files;
  for (int i = 0; i < CACHE_MAX_ENTRIES; i++) files.push_back({"n" + std::to_string(i), text("x")});
  write_file("many.pck", make_pack(files));
  dp_open("many.pck");
  for (int i = 0; i < CACHE_MAX_ENTRIES - 1; i++) cache_register(("n" + std::to_string(i)).c_str(), counting_loader);
  EXPECT_EQ(fatal_text([] { cache_register("b.bin", counting_loader); }), "precache_file: memfiles[] is full");
}

TEST_F(FileCache, TwoLocksNeedTwoUnlocksBeforeEviction) {
  int a = cache_register("a.bin", counting_loader);
  cache_lock(a);
  cache_lock(a);
  EXPECT_EQ(cache_locks(a), 2);
  cache_unlock(a);
  EXPECT_EQ(cache_evict_one(), 0);
  cache_unlock(a);
  EXPECT_EQ(cache_evict_one(), 1);
  EXPECT_FALSE(cache_is_loaded(a));
  EXPECT_EQ(cache_evict_one(), 0);
}

TEST_F(FileCache, EvictionTakesTheSmallestStamp) {
  int a = cache_register("a.bin", counting_loader);
  int b = cache_register("b.bin", counting_loader);
  int c = cache_register("c.bin", counting_loader);
  for (int i = 0; i < 5; i++) touch(c);  // stamps 0..4
  touch(b);                              // 5
  for (int i = 0; i < 3; i++) touch(c);  // 6..8
  touch(a);                              // 9
  cache_lock(c);                         // 10, held: never a candidate
  ASSERT_EQ(cache_stamp(b), 5u);
  ASSERT_EQ(cache_stamp(a), 9u);
  EXPECT_EQ(cache_evict_one(), 1);
  EXPECT_FALSE(cache_is_loaded(b));
  EXPECT_TRUE(cache_is_loaded(a));
  EXPECT_EQ(cache_evict_one(), 1);
  EXPECT_FALSE(cache_is_loaded(a));
  EXPECT_EQ(cache_evict_one(), 0);
  EXPECT_TRUE(cache_is_loaded(c));
  cache_unlock(c);
}

TEST_F(FileCache, EvictedEntryIsReloadedByItsNextLock) {
  int b = cache_register("b.bin", counting_loader);
  touch(b);
  ASSERT_EQ(cache_evict_one(), 1);
  void *block = cache_lock(b);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(cache_locks(b), 1);
  EXPECT_EQ(memcmp(block, std::string(64, 'b').data(), 64), 0);
  cache_unlock(b);
}

TEST_F(FileCache, AllocationFailureEvictsUnlockedBlocksInsteadOfFailing) {
  int a = cache_register("a.bin", counting_loader);
  int b = cache_register("b.bin", counting_loader);
  touch(a);
  cache_lock(b);
  io_mem_fail_next(1);
  void *block = io_mem_alloc(100);
  EXPECT_NE(block, nullptr);
  EXPECT_FALSE(cache_is_loaded(a));
  EXPECT_TRUE(cache_is_loaded(b));  // locked blocks stay valid
  io_mem_free(block);
  // Nothing unlocked is left: the next failure is fatal.
  io_mem_fail_next(1);
  EXPECT_EQ(fatal_text([] { io_mem_alloc(100); }), "io_mem_alloc: no memory (100)\n");
  cache_unlock(b);
}

TEST_F(FileCache, AllocationFailureInsideALoaderEvictsOthers) {
  int a = cache_register("a.bin", counting_loader);
  int b = cache_register("b.bin", counting_loader);
  touch(a);
  io_mem_fail_next(1);
  void *block = cache_lock(b);  // dp_load's allocation fails once and takes a's block
  EXPECT_EQ(memcmp(block, std::string(64, 'b').data(), 64), 0);
  EXPECT_FALSE(cache_is_loaded(a));
  cache_unlock(b);
}

TEST_F(FileCache, DoneFreesEverythingAndLogsEntriesStillLocked) {
  io_debug_init(1);
  int a = cache_register("a.bin", counting_loader);
  int b = cache_register("b.bin", counting_loader);
  cache_lock(a);
  cache_lock(a);
  touch(b);
  int before = nfreemem;
  cache_done();
  EXPECT_EQ(nfreemem, before + 2);
  io_debug_init(0);
  bytes log = read_file("application.log");
  EXPECT_EQ(std::string(log.begin(), log.end()), "cache_done: filename:a.bin lock:2\n");
  // The allocator no longer calls into the emptied cache.
  io_mem_fail_next(1);
  EXPECT_EQ(fatal_text([] { io_mem_alloc(8); }), "io_mem_alloc: no memory (8)\n");
}

}  // namespace
