// The five entry points of the image codec library "Pixolan.dll", as callers resolve them by name.
#pragma once

#include "shared/img_view.h"

// Decoded pictures come back as one block: the view record followed by its planes. Rows run from the
// top with a positive stride of width x bytes per pixel. Formats returned: IMG_8BIT for grey JPEGs,
// IMG_24BIT (blue, green, red) for everything else, and IMG_24BIT | IMG_ALPHA (premultiplied colour
// plus an alpha plane) for PNG pictures that have at least one pixel that is not fully opaque.
// A PNG whose alpha channel is opaque everywhere comes back as plain IMG_24BIT.
//
// Records given to the save functions may belong to the caller: only their fields are read
// (formats 1, 2, 3 and 0x13, whose alpha plane is ignored; any stride, also negative).
extern "C" {
typedef img_view *(*pix_load_jpg_fn)(const char *path);
typedef img_view *(*pix_load_image_fn)(const char *path);   // JPEG, BMP or PNG, told by content
typedef int (*pix_save_bmp_fn)(const img_view *picture, const char *path);   // nonzero when written
typedef int (*pix_save_jpg_fn)(const img_view *picture, const char *path, int quality);
typedef void (*pix_free_image_fn)(img_view *picture);                   // null ignored
}

// The exact export names, in the order the callers resolve them.
#define PIX_LIBRARY_NAME "Pixolan.dll"
#define PIX_EXPORT_LOAD_JPG "load_jpg"
#define PIX_EXPORT_LOAD_IMAGE "load_image"
#define PIX_EXPORT_SAVE_BMP "save_bmp"
#define PIX_EXPORT_SAVE_JPG "save_jpg"
#define PIX_EXPORT_FREE_IMAGE "free_image"
