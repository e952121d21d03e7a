// Fuzz target: the cabinet engine over an in-memory cabinet, every file with a plain name written to a
// discarding sink.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "launcher/cab.h"

namespace {

enum { MAX_READERS = 16, SINK = 1000 };

const uint8_t *input;
size_t input_size;
long positions[MAX_READERS];
bool in_use[MAX_READERS];

void *f_alloc(uint32_t n) { return std::malloc(n); }
void f_free(void *p) { std::free(p); }

int f_open(const char *path, int flags, int) {
  // Every cabinet of a set is served from the same input, so the set checks run too.
  if ((flags & 3) != CAB_O_RDONLY || std::strncmp(path, "mem/", 4) != 0) return -1;
  for (int i = 0; i < MAX_READERS; i++)
    if (!in_use[i]) {
      in_use[i] = true;
      positions[i] = 0;
      return i;
    }
  return -1;
}

long f_read(int h, void *buffer, uint32_t count) {
  if (h < 0 || h >= MAX_READERS || !in_use[h]) return -1;
  long at = positions[h];
  if (at >= (long)input_size) return 0;
  size_t n = input_size - (size_t)at < count ? input_size - (size_t)at : count;
  std::memcpy(buffer, input + at, n);
  positions[h] += (long)n;
  return (long)n;
}

long f_write(int h, const void *, uint32_t count) { return h == SINK ? (long)count : -1; }

int f_close(int h) {
  if (h == SINK) return 0;
  if (h < 0 || h >= MAX_READERS || !in_use[h]) return -1;
  in_use[h] = false;
  return 0;
}

long f_seek(int h, long offset, int origin) {
  if (h < 0 || h >= MAX_READERS || !in_use[h]) return -1;
  long base = origin == CAB_SEEK_CUR ? positions[h] : origin == CAB_SEEK_END ? (long)input_size : 0;
  if (offset > 0x7FFFFFFF || offset < -0x7FFFFFFF || base + offset < 0) return -1;
  return positions[h] = base + offset;
}

// Names go through the launcher's own check: an unsafe one ends the copy as it does there.
long f_notify(int kind, cab_notification *note) {
  switch (kind) {
  case CAB_NOTIFY_COPY_FILE: return cab_name_is_plain(note->text1) ? SINK : -1;
  case CAB_NOTIFY_CLOSE_FILE: return 1;
  default: return 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  input = data;
  input_size = size;
  cab_error err = {};
  cab_context *c = cab_create(f_alloc, f_free, f_open, f_read, f_write, f_close, f_seek, CAB_CPU_X86, &err);
  if (!c) return 0;
  int h = f_open("mem/fuzz.cab", CAB_O_RDONLY, 0);
  cab_info info;
  cab_is_cabinet(c, h, &info);
  f_close(h);
  cab_copy(c, "fuzz.cab", "mem/", 0, f_notify, nullptr, nullptr);
  cab_destroy(c);
  for (bool &used : in_use)
    if (used) std::abort();   // every handle the engine opened must be closed again
  return 0;
}
