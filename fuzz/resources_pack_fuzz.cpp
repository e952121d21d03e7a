// Fuzzes the data pack reader: malformed packs must end in its own fatal texts, never in a bad read.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fuzz/resources_fuzz_common.h"
#include "game/kernel/support.h"
#include "game/resources/datapack.h"

using namespace resources_fuzz;

// These are prefixes matched by expect_known, and the nullptr ends the list; "dp_fread: " accepts
// any dp_fread message.
static const char *const kPackFatal[] = {
    "dp_open: datapacks id full", "dp_open: not found (", "dp_open: fread of packhead (",
    "dp_open: invalid magic (",   "dp_open: fread packfiles (", "dp_get_index: fileinfos is full",
    "dp_get_hfile: file not found (", "dp_fopen: next open", "dp_fseek: file is not open",
    "dp_fread: ", "io_mem_alloc: no memory (", nullptr};

// This reads a little-endian 32-bit value.
static uint32_t u32(const uint8_t *p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Names of the table as the input stores them; only used once dp_open has accepted the table.
static std::vector<std::string> table_names(const uint8_t *data, size_t size) {
  std::vector<std::string> names;
  // The table offset is at byte 4, its length at byte 8 and its entry count at byte 12; each entry
  // starts with its own length.
  uint64_t pos = u32(data + 4), end = pos + u32(data + 8);
  for (uint32_t i = 0; i < u32(data + 12) && names.size() < 16 && pos + 13 <= end; i++) {
    uint32_t length = u32(data + pos);
    names.emplace_back((const char *)data + pos + DP_ENTRY_FIXED);
    pos += length;
  }
  return names;
}

static void exercise(const char *pack, const char *copy_target, const uint8_t *data, size_t size) {
  dp_open(pack);
  std::vector<std::string> names = table_names(data, size);
  // The fixed name is looked up as well, so a lookup runs even when the table is empty.
  names.push_back("skin.ini");
  for (const std::string &name : names) {
    int id = dp_get_index(name.c_str(), 0);
    if (id < 0) continue;
    dp_name(id);
    dp_copy(id, copy_target);
    // Each step has its own try, so a fatal error in dp_load still lets the open, seek and read
    // sequence run.
    try {
      void *block = dp_load(id);
      io_mem_free(block);
    } catch (const fatal_error &e) {
      expect_known(e, kPackFatal);
    }
    try {
      uint8_t buffer[64];
      dp_fopen(id);
      // The read starts mid-file and reads at most 64 bytes; for example, a size of 200 means a
      // seek to 100 and a read of 64.
      dp_fseek((long)(dp_size(id) / 2));
      dp_fread(buffer, dp_size(id) < (long)sizeof buffer ? dp_size(id) : (long)sizeof buffer);
      dp_fclose();
    } catch (const fatal_error &e) {
      expect_known(e, kPackFatal);
      // This closes whatever the failed sequence left open, so the next name's dp_fopen does not
      // find a file still open.
      dp_fclose();
    }
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static char pack[IO_MAX_PATH], target[IO_MAX_PATH];
  // On the first call only, the hook is installed so fatal errors throw, and the two scratch paths
  // are made once for the process.
  if (!pack[0]) {
    io_fatal_set_hook(throwing_hook);
    scratch_file("fzp", pack, sizeof pack);
    scratch_file("fzc", target, sizeof target);
  }
  FILE *f = fopen(pack, "wb");
  if (!f) abort();
  fwrite(data, 1, size, f);
  fclose(f);
  try {
    exercise(pack, target, data, size);
  } catch (const fatal_error &e) {
    expect_known(e, kPackFatal);
  }
  // dp_done runs after every input, even after a caught fatal error, so open packs do not pile up
  // until "datapacks id full".
  dp_done();
  return 0;
}
