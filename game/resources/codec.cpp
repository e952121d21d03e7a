// The game's side of the image codec library: loading it by name, resolving and guarding its exports.
#include "game/resources/codec.h"

#include <cstdlib>

#include "codec/pixolan.h"
#include "game/kernel/support.h"
#include "platform/library.h"
#include "platform/msgbox.h"

// Null while not loaded; codec_init returns at once when it is set, so a second init keeps the
// first library until codec_done.
static void *codec_library;
static const char *codec_library_name = PIX_LIBRARY_NAME;
static pix_load_jpg_fn codec_fn_load_jpg;
static pix_load_image_fn codec_fn_load_image;
static pix_save_bmp_fn codec_fn_save_bmp;
static pix_save_jpg_fn codec_fn_save_jpg;
static pix_free_image_fn codec_fn_free_image;

// Only codec_init reads the name, so a new one counts only before loading or after codec_done.
void codec_set_library_name(const char *name) { codec_library_name = name ? name : PIX_LIBRARY_NAME; }

void codec_init(void) {
  if (codec_library) return;
  codec_library = library_open(codec_library_name);
  if (!codec_library) {
    // The loader's error is logged before the player sees the box; exit ends the game here, so
    // nothing below runs without a library.
    io_log("codec_init: %s\n", library_error());
    msgbox_error(nullptr, "Dll missing", "Pixolan.dll not found");
    std::exit(1);
  }
  // Each export is looked up on its own; a missing one stays null and only the calls through it
  // fail.
  codec_fn_load_jpg = reinterpret_cast<pix_load_jpg_fn>(library_symbol(codec_library, PIX_EXPORT_LOAD_JPG));
  codec_fn_load_image =
      reinterpret_cast<pix_load_image_fn>(library_symbol(codec_library, PIX_EXPORT_LOAD_IMAGE));
  codec_fn_save_bmp = reinterpret_cast<pix_save_bmp_fn>(library_symbol(codec_library, PIX_EXPORT_SAVE_BMP));
  codec_fn_save_jpg = reinterpret_cast<pix_save_jpg_fn>(library_symbol(codec_library, PIX_EXPORT_SAVE_JPG));
  codec_fn_free_image =
      reinterpret_cast<pix_free_image_fn>(library_symbol(codec_library, PIX_EXPORT_FREE_IMAGE));
}

void codec_done(void) {
  // Cleared before the close, so later calls report failure instead of entering the released
  // library.
  codec_fn_load_jpg = nullptr;
  codec_fn_load_image = nullptr;
  codec_fn_save_bmp = nullptr;
  codec_fn_save_jpg = nullptr;
  codec_fn_free_image = nullptr;
  library_close(codec_library);
  codec_library = nullptr;
}

int codec_export_count(void) {
  // Each comparison counts as 0 or 1, giving 0 to 5.
  return (codec_fn_load_jpg != nullptr) + (codec_fn_load_image != nullptr) + (codec_fn_save_bmp != nullptr) +
         (codec_fn_save_jpg != nullptr) + (codec_fn_free_image != nullptr);
}

img_view *codec_load_jpg(const char *path) { return codec_fn_load_jpg ? codec_fn_load_jpg(path) : nullptr; }

img_view *codec_load_image(const char *path) {
  return codec_fn_load_image ? codec_fn_load_image(path) : nullptr;
}

// Only the low byte of a save's result carries the answer.
int codec_save_bmp(const img_view *picture, const char *path) {
  // A result of 0x100 has a zero low byte and counts as a failure.
  return codec_fn_save_bmp && (codec_fn_save_bmp(picture, path) & 0xFF) != 0;
}

int codec_save_jpg(const img_view *picture, const char *path, int quality) {
  return codec_fn_save_jpg && (codec_fn_save_jpg(picture, path, quality) & 0xFF) != 0;
}

void codec_free_image(img_view *picture) {
  if (codec_fn_free_image && picture) codec_fn_free_image(picture);
}
