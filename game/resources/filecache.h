// The file cache `memfiles`: data-pack resources loaded on demand, locked around each use, evicted when memory runs short.
#pragma once

#include <cstdint>

enum { CACHE_MAX_ENTRIES = 512 };  // "precache_file: memfiles[] is full"

// Turns a file id of the data pack into a new counted block (dp_load, or the image loaders).
typedef void *(*cache_loader)(int file_id);

int cache_register(const char *name, cache_loader loader);  // entry index; a known name returns its entry
void *cache_lock(int entry);          // loads the block if needed; valid until the matching unlock
void cache_unlock(int entry);
int cache_evict_one(void);            // 1 when the least recently locked unlocked block was freed
void cache_set_preload(int on);       // while on, a new entry is loaded at registration
void cache_done(void);                // frees every block, logs entries still locked, empties the table

// What the rest of the game (and tests) may ask about an entry.
int cache_file(int entry);            // its file id in the data pack
cache_loader cache_loader_of(int entry);
int cache_is_loaded(int entry);
int cache_locks(int entry);
uint32_t cache_stamp(int entry);      // use counter at its last lock
