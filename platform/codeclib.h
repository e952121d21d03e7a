// The image codec library "Pixolan.dll" for the studio: loaded by name, its five exports, and pictures
// handed over from memory without a temporary file.
#pragma once

#include "codec/pixolan.h"

struct codeclib {
  void *library;
  pix_load_jpg_fn load_jpg;
  pix_load_image_fn load_image;
  pix_save_bmp_fn save_bmp;
  pix_save_jpg_fn save_jpg;
  pix_free_image_fn free_image;
};

// Loads the named library (library_open's search order) and resolves all five exports. 1 when all were
// found; otherwise 0, lib is left zeroed and error (when given) says why.
int codeclib_open(codeclib *lib, const char *name, char *error, int error_size);
void codeclib_close(codeclib *lib);   // zeroes it

// Decodes bytes held in memory through a loader that takes a path: the bytes go into an anonymous
// in-memory file whose /proc path is handed to load. Null when that fails.
img_view *codeclib_load_memory(pix_load_image_fn load, const void *bytes, long size);
