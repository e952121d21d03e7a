// Command-line options of the form "-name value" found in the raw argument text.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "game/kernel/support.h"

static char *options_text;

void io_set_cmdline(const char *raw) {
  free(options_text);
  options_text = nullptr;
  if (!raw) return;
  size_t len = strlen(raw);
  options_text = static_cast<char *>(malloc(len + 1));
  if (!options_text) io_fatal("io_set_cmdline: no memory (%li)\n", (long)len);
  memcpy(options_text, raw, len + 1);
}

const char *io_cmdline(void) { return options_text ? options_text : ""; }

int io_option_text(const char *name, char *buffer, int size) {
  if (!name || !*name || !buffer || size <= 0) return 0;
  size_t name_len = strlen(name);
  const char *from = io_cmdline();
  // The name counts only when a blank follows it directly; otherwise look on after it.
  while (const char *hit = strstr(from, name)) {
    const char *p = hit + name_len;
    if (*p != ' ') {
      from = p;
      continue;
    }
    while (*p == ' ') p++;
    const char *end = p;
    while (*end && *end != ' ') end++;
    if (end == p) return 0;
    size_t len = (size_t)(end - p);
    if (len > (size_t)size - 1) len = (size_t)size - 1;
    memcpy(buffer, p, len);
    buffer[len] = 0;
    return 1;
  }
  return 0;
}

int io_scan_int(const char *text, const char **end, int *value) {
  // Read like "%i": leading blanks, a sign, decimal, hexadecimal after 0x, octal after a leading 0. Numbers
  // beyond an int saturate at its limits instead of wrapping.
  char *stop = nullptr;
  errno = 0;
  long long v = text ? strtoll(text, &stop, 0) : 0;
  if (!text || stop == text) return 0;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  if (end) *end = stop;
  if (value) *value = (int)v;
  return 1;
}

int io_option_int(const char *name, int *value) {
  char text[64];
  if (!io_option_text(name, text, sizeof text)) return 0;
  return io_scan_int(text, nullptr, value);
}
