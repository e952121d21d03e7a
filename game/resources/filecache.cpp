// File cache: named data-pack entries whose blocks load on first lock and give way under memory pressure.
#include "game/resources/filecache.h"

#include <cassert>   // programmer errors: entry indexes that never came from cache_register
#include <cstring>

#include "game/kernel/support.h"
#include "game/resources/datapack.h"

struct cache_memfile {
  int file;               // file id in the data pack
  void *block;            // loaded block, or null while not loaded
  int locks;
  uint32_t stamp;         // use counter at the last lock
  cache_loader loader;
};

// ---- Module state ------------------------------------------------------------------------------
static cache_memfile memfiles[CACHE_MAX_ENTRIES];
static int nmemfiles;
static uint32_t use_counter;
static int preload;
static int evict_registered;

static cache_memfile *entry_of(int entry) {
  assert(entry >= 0 && entry < nmemfiles && "pass an entry index returned by cache_register");
  return &memfiles[entry];
}

int cache_register(const char *name, cache_loader loader) {
  for (int i = 0; i < nmemfiles; i++)
    if (strcmp(dp_name(memfiles[i].file), name) == 0) return i;
  if (nmemfiles >= CACHE_MAX_ENTRIES) io_fatal("precache_file: memfiles[] is full");
  int file = dp_get_index(name, 1);
  if (!evict_registered) {
    // From the first resource on, running short of memory drops unlocked blocks before it gives up.
    io_mem_set_evict(cache_evict_one);
    evict_registered = 1;
  }
  cache_memfile *mf = &memfiles[nmemfiles];
  memset(mf, 0, sizeof *mf);
  mf->file = file;
  mf->loader = loader;
  int entry = nmemfiles++;
  if (preload) {
    cache_lock(entry);
    cache_unlock(entry);
  }
  return entry;
}

void *cache_lock(int entry) {
  cache_memfile *mf = entry_of(entry);
  if (!mf->block) {
    mf->block = mf->loader(mf->file);
    mf->locks = 0;
  }
  mf->locks++;
  mf->stamp = use_counter++;
  return mf->block;
}

void cache_unlock(int entry) {
  cache_memfile *mf = entry_of(entry);
  assert(mf->locks > 0 && "cache_unlock without a matching cache_lock");
  mf->locks--;
}

int cache_evict_one(void) {
  cache_memfile *oldest = nullptr;
  for (int i = 0; i < nmemfiles; i++) {
    cache_memfile *mf = &memfiles[i];
    if (!mf->block || mf->locks != 0 || mf->stamp >= use_counter) continue;
    if (!oldest || mf->stamp < oldest->stamp) oldest = mf;
  }
  if (!oldest) return 0;
  io_mem_free(oldest->block);
  oldest->block = nullptr;
  return 1;
}

void cache_set_preload(int on) { preload = on; }

void cache_done(void) {
  for (int i = 0; i < nmemfiles; i++) {
    cache_memfile *mf = &memfiles[i];
    io_mem_free(mf->block);
    if (mf->locks != 0) io_log("cache_done: filename:%s lock:%i\n", dp_name(mf->file), mf->locks);
  }
  nmemfiles = 0;
  use_counter = 0;
  preload = 0;
  if (evict_registered) io_mem_set_evict(nullptr);
  evict_registered = 0;
}

int cache_file(int entry) { return entry_of(entry)->file; }
cache_loader cache_loader_of(int entry) { return entry_of(entry)->loader; }
int cache_is_loaded(int entry) { return entry_of(entry)->block != nullptr; }
int cache_locks(int entry) { return entry_of(entry)->locks; }
uint32_t cache_stamp(int entry) { return entry_of(entry)->stamp; }
