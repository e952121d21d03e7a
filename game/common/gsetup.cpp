// The keys of "gsetup.ini" every game kind has, read once before the main window exists.
#include "game/common/gsetup.h"

#include <cstdio>
#include <cstring>

#include "game/kernel/support.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "shared/gsetup_keys.h"

static char setup_no_text[1] = "";
static GameSetupCommon no_setup = {{0}, {0}, {0}, {0}, setup_no_text, 0, 0, 0};
static const GameSetupCommon *current = &no_setup;   // the game's setup once it was read
static int setup_text_owned;

// The file travels by e-mail: a media name may only name a file lying in the game folder itself.
static int gsetup_plain_name(const char *name) {
  if (!name[0] || !strcmp(name, ".") || !strcmp(name, "..")) return 0;
  return !strchr(name, '/') && !strchr(name, '\\');
}

// Reads a media key into `out` as a full path in the start folder, as the file is spelled on disk; a
// missing or unsafe name leaves it empty.
void gsetup_media_path(const char *ini, const char *key, char *out, int size) {
  const char *dir = io_program_dir();
  char name[IO_MAX_PATH];
  out[0] = 0;
  profile_get_string(ini, GSETUP_SECTION, key, "", name, sizeof name);
  if (!gsetup_plain_name(name)) return;
  char path[IO_MAX_PATH];
  const size_t dir_length = strlen(dir);
  const char *separator = dir_length && (dir[dir_length - 1] == '/' || dir[dir_length - 1] == '\\') ? "" : "/";
  const int length = snprintf(path, sizeof path, "%s%s%s", dir, separator, name);
  // A name that makes the path too long stays unset rather than cut to the name of another file.
  if (length < 0 || length >= (int)sizeof path) {
    io_log("gsetup: %s too long (%s)\n", key, name);
    return;
  }
  io_str_replace(path, '\\', '/');
  char real[IO_MAX_PATH];
  if (files_resolve(path, real, sizeof real) == 1) {
    if (!io_file_exists(real)) return;   // a FIFO or a device there would hang or flood the game
    io_strlcpy(path, real, sizeof path);
  }
  io_strlcpy(out, path, size);
}

static char *gsetup_read_text(const char *path) {
  char *text = io_read_data_file(path, FILES_DATA_MAX_BYTES);
  if (!text) return setup_no_text;
  setup_text_owned = 1;
  return text;
}

int gsetup_read_common(GameSetupCommon *setup, int type, char *ini, int ini_size) {
  gsetup_release_common(setup);
  memset(setup, 0, sizeof *setup);
  setup->finaltext = setup_no_text;
  current = setup;
  io_program_path(GSETUP_FILE, ini, ini_size);
  if (!io_file_exists(ini)) return 0;
  if (profile_get_int(ini, GSETUP_SECTION, GSETUP_KEY_TYPE, GSETUP_DEFAULT_TYPE) != type) return 0;

  profile_get_string(ini, GSETUP_SECTION, GSETUP_KEY_NAME, "", setup->name, sizeof setup->name);
  gsetup_media_path(ini, GSETUP_KEY_IMAGE, setup->image, sizeof setup->image);
  setup->image_w = profile_get_int(ini, GSETUP_SECTION, GSETUP_KEY_IMAGE_W, 0);
  setup->image_h = profile_get_int(ini, GSETUP_SECTION, GSETUP_KEY_IMAGE_H, 0);
  gsetup_media_path(ini, GSETUP_KEY_BCKGMUSIC, setup->bckgmusic, sizeof setup->bckgmusic);
  gsetup_media_path(ini, GSETUP_KEY_FINALMUSIC, setup->finalmusic, sizeof setup->finalmusic);

  char text_path[IO_MAX_PATH];
  gsetup_media_path(ini, GSETUP_KEY_FINALTEXT, text_path, sizeof text_path);
  setup->finaltext = text_path[0] ? gsetup_read_text(text_path) : setup_no_text;

  setup->showtimecompletion = profile_get_int(ini, GSETUP_SECTION, GSETUP_KEY_SHOWTIMECOMPLETION, 0) != 0;
  return 1;
}

const GameSetupCommon *gsetup_common(void) { return current; }

void gsetup_release_common(GameSetupCommon *setup) {
  if (setup_text_owned && setup->finaltext != setup_no_text) io_mem_free(setup->finaltext);
  setup_text_owned = 0;
  setup->finaltext = setup_no_text;
}
