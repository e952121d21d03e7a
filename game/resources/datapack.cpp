// Data pack reader: opens packs, resolves names to file ids and reads packed files straight from the pack.
#include "game/resources/datapack.h"

#include <cassert>   // programmer errors: ids that never came from dp_get_index
#include <cstdint>
#include <cstdio>    // fseek/fflush on the handles the support layer opened
#include <cstring>

#include "game/kernel/support.h"

struct dp_slot {
  FILE *file;
  char path[IO_MAX_PATH];
  uint8_t *table;         // the whole file table, one counted block
  uint32_t entries;       // 0 until the table has been read and checked
  long length;            // bytes in the pack file
};

struct dp_fileinfo {
  int pack;               // slot in `datapacks`
  const uint8_t *entry;   // the file's entry inside that slot's table
};

// ---- Module state ------------------------------------------------------------------------------
static dp_slot datapacks[DP_MAX_PACKS];
static int ndatapacks;
static dp_fileinfo fileinfos[DP_MAX_FILES];
static int nfileinfos;
static int current = -1;  // file id of the one open file, or -1

static uint32_t read_u32(const uint8_t *p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static uint32_t entry_length(const uint8_t *entry) { return read_u32(entry); }
static uint32_t entry_offset(const uint8_t *entry) { return read_u32(entry + 4); }
static uint32_t entry_size(const uint8_t *entry) { return read_u32(entry + 8); }
static const char *entry_name(const uint8_t *entry) { return (const char *)entry + DP_ENTRY_FIXED; }

// Every entry must lie inside the table with its name terminated inside the entry, so that lookups can
// step by the stored lengths without leaving the block. A table that does not hold the entries its header
// promises is treated like one that could not be read in full.
static int table_holds_entries(const uint8_t *table, uint32_t size, uint32_t entries) {
  uint64_t pos = 0;
  for (uint32_t i = 0; i < entries; i++) {
    if (pos + DP_ENTRY_FIXED + 1 > size) return 0;
    uint32_t length = entry_length(table + pos);
    if (length < DP_ENTRY_FIXED + 1 || pos + length > size) return 0;
    if (!memchr(table + pos + DP_ENTRY_FIXED, 0, length - DP_ENTRY_FIXED)) return 0;
    pos += length;
  }
  return 1;
}

static const dp_fileinfo *info_of(int id) {
  assert(id >= 0 && id < nfileinfos && "pass a file id returned by dp_get_index");
  return &fileinfos[id];
}

int dp_open(const char *path) {
  if (ndatapacks >= DP_MAX_PACKS) io_fatal("dp_open: datapacks id full");
  // The slot is taken before anything can fail, so dp_done releases whatever a failed open left behind.
  dp_slot *dp = &datapacks[ndatapacks++];
  memset(dp, 0, sizeof *dp);
  if (strlen(path) >= sizeof dp->path) io_fatal("dp_open: not found (%s)", path);
  io_strlcpy(dp->path, path, sizeof dp->path);

  dp->file = io_fopen(path, "rb");
  if (!dp->file) io_fatal("dp_open: not found (%s)", path);
  dp->length = io_file_length(dp->file);

  uint8_t head[DP_HEAD_SIZE];
  if (!io_read_exact(dp->file, head, sizeof head)) io_fatal("dp_open: fread of packhead (%s)", path);
  if (read_u32(head) != DP_MAGIC) io_fatal("dp_open: invalid magic (%s)", path);
  uint32_t table_offset = read_u32(head + 4);
  uint32_t table_size = read_u32(head + 8);
  uint32_t entries = read_u32(head + 12);

  // A table reaching past the end of the pack could only be read short; say so before allocating it.
  if ((uint64_t)table_offset + table_size > (uint64_t)dp->length)
    io_fatal("dp_open: fread packfiles (%s)", path);
  dp->table = (uint8_t *)io_mem_alloc(table_size);
  if (fseek(dp->file, (long)table_offset, SEEK_SET) != 0 ||
      (table_size > 0 && !io_read_exact(dp->file, dp->table, table_size)) ||
      !table_holds_entries(dp->table, table_size, entries))
    io_fatal("dp_open: fread packfiles (%s)", path);
  dp->entries = entries;
  return 1;
}

int dp_get_index(const char *name, int must_exist) {
  for (int id = 0; id < nfileinfos; id++)
    if (strcmp(entry_name(fileinfos[id].entry), name) == 0) return id;
  if (nfileinfos >= DP_MAX_FILES) io_fatal("dp_get_index: fileinfos is full");

  for (int slot = 0; slot < ndatapacks; slot++) {
    const uint8_t *entry = datapacks[slot].table;
    for (uint32_t i = 0; i < datapacks[slot].entries; i++, entry += entry_length(entry)) {
      if (strcmp(entry_name(entry), name) != 0) continue;
      fileinfos[nfileinfos].pack = slot;
      fileinfos[nfileinfos].entry = entry;
      return nfileinfos++;
    }
  }
  if (must_exist) io_fatal("dp_get_hfile: file not found (%s)", name);
  return -1;
}

long dp_size(int id) { return entry_size(info_of(id)->entry); }

const char *dp_name(int id) { return entry_name(info_of(id)->entry); }

void dp_fopen(int id) {
  info_of(id);
  if (current >= 0) io_fatal("dp_fopen: next open");
  current = id;
  dp_fseek(0);
}

void dp_fseek(long position) {
  if (current < 0) io_fatal("dp_fseek: file is not open");
  const dp_fileinfo *fi = &fileinfos[current];
  FILE *file = datapacks[fi->pack].file;
  // A position before the start of the pack cannot be sought; parking at the end makes the next read
  // fall short (and fail) instead of reading from wherever the handle happened to be.
  if (fseek(file, (long)entry_offset(fi->entry) + position, SEEK_SET) != 0) fseek(file, 0, SEEK_END);
}

void dp_fread(void *buffer, long n) {
  if (current < 0) io_fatal("dp_fread: file is not open");
  const dp_fileinfo *fi = &fileinfos[current];
  if (n > 0 && !io_read_exact(datapacks[fi->pack].file, buffer, n))
    io_fatal("dp_fread: %s", entry_name(fi->entry));
}

void dp_fclose(void) {
  if (current < 0) io_fatal("dp_fclose: file is not open");
  current = -1;
}

void *dp_load(int id) {
  const dp_fileinfo *fi = info_of(id);
  long size = (long)entry_size(fi->entry);
  // Data reaching past the end of the pack would be a short read: fail the same way, but before a size
  // that the pack cannot hold is allocated.
  if ((uint64_t)entry_offset(fi->entry) + (uint64_t)size > (uint64_t)datapacks[fi->pack].length)
    io_fatal("dp_fread: %s", entry_name(fi->entry));
  dp_fopen(id);
  // An empty file still gets a block of its own, so that callers (the file cache) can tell loaded from not.
  void *block = io_mem_alloc(size > 0 ? size : 1);
  dp_fread(block, size);
  dp_fclose();
  return block;
}

int dp_copy(int id, const char *target) {
  dp_fopen(id);
  FILE *out = io_fopen(target, "wb");
  int ok = 0;
  if (out) {
    ok = io_copy_bytes(datapacks[fileinfos[id].pack].file, out, dp_size(id));
    // Buffered writes can still fail when they are flushed.
    if (fflush(out) != 0) ok = 0;
    io_fclose(out);
  }
  dp_fclose();
  return ok ? 1 : 0;
}

void dp_done(void) {
  for (int slot = 0; slot < ndatapacks; slot++) {
    io_mem_free(datapacks[slot].table);
    io_fclose(datapacks[slot].file);
    memset(&datapacks[slot], 0, sizeof datapacks[slot]);
  }
  ndatapacks = 0;
  nfileinfos = 0;
  current = -1;
}
