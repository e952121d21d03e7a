// The studio's access to the codec library: decoded pictures become toolkit pictures, and back to files.
#include "studio/projects/codec.h"

#include <cstring>

#include "platform/codeclib.h"
#include "studio/projects/picture.h"

static codeclib pic_codec;
static const char *pic_codec_name = PIX_LIBRARY_NAME;
static char pic_codec_failure[512];

int pic_codec_open(void) {
  if (pic_codec.library) return 1;
  pic_codec_failure[0] = 0;
  return codeclib_open(&pic_codec, pic_codec_name, pic_codec_failure, (int)sizeof pic_codec_failure);
}

void pic_codec_close(void) {
  if (pic_codec.library) codeclib_close(&pic_codec);
}

int pic_codec_ready(void) { return pic_codec.library != nullptr; }
const char *pic_codec_error(void) { return pic_codec_failure; }

void pic_codec_set_library_name(const char *name) {
  pic_codec_close();
  pic_codec_name = name ? name : PIX_LIBRARY_NAME;
}

// A decoded record (top row first, any of the codec's formats) copied into a new 24-bit toolkit picture.
// Grey becomes grey colour; a premultiplied colour plane is taken as it is (flattened onto black).
static img_view *adopt(img_view *decoded) {
  if (!decoded) return nullptr;
  img_view *p = nullptr;
  const int b = img_colour_bpp(decoded->format);
  if ((b == 1 || b == 3) && decoded->w > 0 && decoded->h > 0) p = pic_new(decoded->w, decoded->h, IMG_24BIT);
  if (p) {
    for (int y = 0; y < p->h; y++) {
      const uint8_t *from = decoded->pixels + (long)y * decoded->stride;
      uint8_t *to = p->pixels + (long)y * p->stride;
      if (b == 3) {
        std::memcpy(to, from, (size_t)p->w * 3);
      } else {
        for (int x = 0; x < p->w; x++, to += 3) to[0] = to[1] = to[2] = from[x];
      }
    }
  }
  pic_codec.free_image(decoded);
  return p;
}

img_view *pic_load_file(const char *path) {
  if (!pic_codec.library || !path || !*path) return nullptr;
  return adopt(pic_codec.load_image(path));
}

img_view *pic_load_fitted(const char *path, int box_w, int box_h, int enlarge) {
  img_view *full = pic_load_file(path);
  if (!full) return nullptr;
  int w = full->w, h = full->h;
  fit_inside(box_w, box_h, &w, &h, enlarge);
  if (w == full->w && h == full->h) return full;
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  img_view *fitted = pic_new(w, h, IMG_24BIT);
  if (fitted && !pic_resample(fitted, full)) {
    pic_free(fitted);
    fitted = nullptr;
  }
  pic_free(full);
  return fitted;
}

img_view *pic_load_jpeg_memory(const void *bytes, long size) {
  if (!pic_codec.library) return nullptr;
  return adopt(codeclib_load_memory(pic_codec.load_jpg, bytes, size));
}

// Only the low byte of a save's result carries the answer.
int pic_save_jpg(const img_view *picture, const char *path, int quality) {
  return pic_codec.library && picture && (pic_codec.save_jpg(picture, path, quality) & 0xFF) != 0;
}

int pic_save_bmp(const img_view *picture, const char *path) {
  return pic_codec.library && picture && (pic_codec.save_bmp(picture, path) & 0xFF) != 0;
}
