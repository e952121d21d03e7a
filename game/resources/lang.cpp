// Language texts: the table of 700 owned texts, filled from the English file and an optional translation.
#include "game/resources/lang.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/kernel/support.h"
#include "game/resources/settings.h"

enum { LT_KEY_LIST_ROOM = 65536 };   // key names of the texts section, far more than 700 numbers need

static char *lti[LT_MAX_TEXTS];
static int lt_character_set = 0;

// Turns every backslash followed by n into a line break, in place.
static void lt_unescape(char *text) {
  char *out = text;
  for (const char *in = text; *in; in++) {
    if (in[0] == '\\' && in[1] == 'n') {
      *out++ = '\n';
      in++;
    } else {
      *out++ = *in;
    }
  }
  *out = 0;
}

void lt_init(const char *path) {
  int version;
  if (!settings_read_int(path, "MAIN", "Version", &version)) io_fatal("lt_init: version not found (%s)", path);
  if (version <= 0) io_fatal("lt_init: old version of texts (%s)", path);
  int charset;
  if (!settings_read_int(path, "MAIN", "CharSet", &charset)) io_fatal("lt_init: charset not found (%s)", path);
  lt_character_set = charset;

  // Each read goes through the whole file: only the numbers the section holds are read, in their order.
  static char keys[LT_KEY_LIST_ROOM];
  bool present[LT_MAX_TEXTS];
  const int listed = settings_read_keys(path, "TEXTS", keys, sizeof keys);
  const bool whole_list = listed < (int)sizeof keys / 2;   // far from full: nothing was cut off
  char key[8];
  for (int i = 0; i < LT_MAX_TEXTS; i++) present[i] = !whole_list;
  for (int at = 0; whole_list && at < listed; at += (int)std::strlen(keys + at) + 1) {
    const char *name = keys + at;
    char *end = nullptr;
    const long number = std::strtol(name, &end, 10);
    if (*end || number < 0 || number >= LT_MAX_TEXTS) continue;
    std::snprintf(key, sizeof key, "%li", number);
    if (std::strcmp(key, name) == 0) present[number] = true;   // "07" or "+7" is not key "7"
  }
  char text[SETTINGS_MAX_TEXT];
  for (int i = 0; i < LT_MAX_TEXTS; i++) {
    if (!present[i]) continue;
    std::snprintf(key, sizeof key, "%i", i);
    if (!settings_read_text(path, "TEXTS", key, text, sizeof text)) continue;
    long need = (long)std::strlen(text) + 1;
    if (!lti[i] || io_mem_size(lti[i]) < need) {
      io_mem_free(lti[i]);
      lti[i] = (char *)io_mem_alloc(need);
    }
    std::memcpy(lti[i], text, (size_t)need);
    lt_unescape(lti[i]);
  }
}

void lt_load(void) {
  lt_done();
  lt_init("sfiles/lang.ini");
  char name[IO_MAX_PATH];
  if (!settings_read_text("sfiles/config.ini", "MAIN", "UserInterface", name, sizeof name)) return;
  // The name comes from a settings file: it must stay a file inside "sfiles/ml".
  if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strcmp(name, "..") == 0) return;
  char path[IO_MAX_PATH];
  io_strlcpy(path, "sfiles/ml", sizeof path);
  io_path_join_pack(path, sizeof path, name);
  char full[IO_MAX_PATH];
  io_strlcpy(full, io_program_dir(), sizeof full);
  io_path_join(full, sizeof full, path);
  if (io_file_exists(full)) lt_init(path);
}

const char *lt_get(int number) {
  if (number < 0 || number >= LT_MAX_TEXTS || !lti[number]) io_fatal("lt_get: lti %i is NULL\n", number);
  return lti[number];
}

int lt_charset(void) { return lt_character_set; }

void lt_done(void) {
  for (char *&text : lti) {
    io_mem_free(text);
    text = nullptr;
  }
}
