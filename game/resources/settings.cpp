// Settings-file access: typed reads and writes over the profile files, relative to the program folder.
#include "game/resources/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/kernel/support.h"
#include "platform/profile.h"

// The program folder joined with the settings path; absolute paths are kept as they are.
static void settings_path(const char *file, char *out, int size) {
  // An absolute path that does not fit is fatal rather than cut short by io_strlcpy, since a
  // shortened path would name a different file.
  if (file[0] == '/') {
    if ((int)std::strlen(file) >= size) io_fatal("settings: path too long (%s)", file);
    io_strlcpy(out, file, size);
  } else {
    io_program_path(file, out, size);
  }
  // Both branches end here, so backslashes from the given name or from the joined program folder
  // all become "/".
  io_str_replace(out, '\\', '/');
}

int settings_read_text(const char *file, const char *section, const char *key, char *out, int size) {
  char path[IO_MAX_PATH];
  char value[SETTINGS_MAX_TEXT];
  settings_path(file, path, sizeof path);
  // A missing key and an empty value both give 0 and leave `out` untouched; a null `out` only
  // tests that the key has a value, and a short `out` gets the value cut to fit.
  if (profile_get_string(path, section, key, "", value, sizeof value) <= 0) return 0;
  if (out && size > 0) io_strlcpy(out, value, size);
  return 1;
}

int settings_read_keys(const char *file, const char *section, char *out, int size) {
  char path[IO_MAX_PATH];
  settings_path(file, path, sizeof path);
  // A null key asks the profile layer for the section's key names, and the length is passed back
  // unchanged; lt_init compares it with its buffer size to tell whether the list was cut.
  return profile_get_string(path, section, nullptr, "", out, size);
}

// Reads `count` integers ("%i" each, blanks between) from the value; numbers beyond an int saturate.
static int settings_scan_ints(const char *file, const char *section, const char *key, int count, int *out) {
  char value[SETTINGS_MAX_TEXT];
  if (!settings_read_text(file, section, key, value, sizeof value)) return 0;
  return settings_parse_ints(value, count, out);
}

// Each number starts where io_scan_int left `at`, and the first missing one returns 0 with the
// earlier ones already stored: "3 x" with count 2 sets out[0] to 3 and fails. Text after the last
// number read is not examined.
int settings_parse_ints(const char *text, int count, int *out) {
  const char *at = text;
  for (int i = 0; i < count; i++)
    if (!io_scan_int(at, &at, &out[i])) return 0;
  return 1;
}

int settings_read_int(const char *file, const char *section, const char *key, int *value) {
  // The value is parsed into a local, so a failed read leaves the caller's default in place.
  int v;
  if (!settings_scan_ints(file, section, key, 1, &v)) return 0;
  *value = v;
  return 1;
}

int settings_read_pair(const char *file, const char *section, const char *key, int *a, int *b) {
  int v[2];
  if (!settings_scan_ints(file, section, key, 2, v)) return 0;
  *a = v[0];
  *b = v[1];
  return 1;
}

int settings_parse_colour(const char *text, int32_t *colour) {
  char word[16];
  io_strlcpy(word, text, sizeof word);
  io_str_lower(word);
  if (std::strcmp(word, "transparent") == 0) {
    *colour = -1;
    return 1;
  }
  int rgb[3];
  if (!settings_parse_ints(text, 3, rgb)) return 0;
  // Each component must lie in 0-255, so a colour is never the -1 of transparent; "255 128 0"
  // gives 16711680 + 32768 + 0 = 16744448, which is 0xFF8000.
  for (int component : rgb)
    if (component < 0 || component > 255) return 0;
  *colour = (int32_t)(rgb[0] * 65536 + rgb[1] * 256 + rgb[2]);
  return 1;
}

int settings_read_colour(const char *file, const char *section, const char *key, int32_t *colour) {
  char value[SETTINGS_MAX_TEXT];
  if (!settings_read_text(file, section, key, value, sizeof value)) return 0;
  return settings_parse_colour(value, colour);
}

int settings_read_real(const char *file, const char *section, const char *key, double *value) {
  char text[SETTINGS_MAX_TEXT];
  if (!settings_read_text(file, section, key, text, sizeof text)) return 0;
  char *end = nullptr;
  // errno is cleared so that only an ERANGE from this strtod call rejects the value; text after
  // the number, as in "2.5x", is accepted and ignored.
  errno = 0;
  double v = std::strtod(text, &end);
  // A number too large for a double is no value the caller can use.
  if (end == text || errno == ERANGE || !std::isfinite(v)) return 0;
  *value = v;
  return 1;
}

int settings_read_bool(const char *file, const char *section, const char *key, int *value) {
  char word[32];
  // The word must match whole after lower-casing; an unmatched word, or one cut at 31 characters,
  // leaves *value unchanged.
  if (!settings_read_text(file, section, key, word, sizeof word)) return 0;
  io_str_lower(word);
  static const char *const yes[] = {"true", "1", "yes", "hi"};
  static const char *const no[] = {"false", "0", "no", "lo"};
  for (const char *w : yes)
    if (std::strcmp(word, w) == 0) return *value = 1, 1;
  for (const char *w : no)
    if (std::strcmp(word, w) == 0) return *value = 0, 1;
  return 0;
}

static int settings_write_text(const char *file, const char *section, const char *key, const char *value) {
  char path[IO_MAX_PATH];
  settings_path(file, path, sizeof path);
  return profile_write_string(path, section, key, value);
}

int settings_write_int(const char *file, const char *section, const char *key, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  return settings_write_text(file, section, key, text);
}

int settings_write_bool(const char *file, const char *section, const char *key, int value) {
  return settings_write_text(file, section, key, value ? "1" : "0");
}

int settings_write_pair(const char *file, const char *section, const char *key, int a, int b) {
  char text[32];
  std::snprintf(text, sizeof text, "%i %i", a, b);
  return settings_write_text(file, section, key, text);
}

void settings_flush(const char *file) { (void)file; }
