// The game's side of the image codec library "Pixolan.dll": loaded by name, five entry points.
#pragma once

#include "shared/img_view.h"

// Loads the library and resolves its exports by name. When the library cannot be loaded the
// player sees "Pixolan.dll not found" (caption "Dll missing") and the game ends with status 1.
void codec_init(void);
void codec_done(void);          // releases the library; the calls below then fail
int codec_export_count(void);   // how many of the five exports were found (0 when not loaded)

// Each call is made only when its export was found; a missing one behaves as a failure.
img_view *codec_load_jpg(const char *path);     // null on failure
img_view *codec_load_image(const char *path);   // JPEG, BMP or PNG; null on failure
int codec_save_bmp(const img_view *picture, const char *path);               // 1 when written
int codec_save_jpg(const img_view *picture, const char *path, int quality);  // 1 when written
void codec_free_image(img_view *picture);       // records from the two loads only; null ignored

// Tests: the status the missing-library path ends with is observed with a death test (the box goes
// to the message-box hook when one is set); this names another library file to look for.
void codec_set_library_name(const char *name);   // null restores "Pixolan.dll"
