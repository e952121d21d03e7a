// The studio's access to the codec library: decoded pictures become toolkit pictures, and back to files.
#include "studio/projects/codec.h"

#include <turbojpeg.h>   // reduced-scale decoding of JPEG thumbnails

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/codeclib.h"
#include "studio/projects/photo.h"
#include "studio/projects/picture.h"
#include "studio/projects/storage.h"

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
// Grey becomes grey colour; premultiplied colour with an alpha plane is composed over white.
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
        if (img_alpha_bpp(decoded->format) && decoded->alpha) {
          const uint8_t *alpha = decoded->alpha + (long)y * decoded->astride;
          for (int x = 0; x < p->w * 3; x++) to[x] = (uint8_t)(to[x] + 255 - alpha[x / 3]);   // colour <= alpha
        }
      } else {
        for (int x = 0; x < p->w; x++, to += 3) to[0] = to[1] = to[2] = from[x];
      }
    }
  }
  pic_codec.free_image(decoded);
  return p;
}

// The first bytes of a file: enough to tell its kind and, for a JPEG, to hold its EXIF block.
static std::string file_head(const char *path) {
  std::string head;
  if (!store_read_all(path, head, PHOTO_EXIF_BYTES)) head.clear();
  return head;
}

// A JPEG whose orientation is above 1 needs its decoded pixels turned upright.
static int orientation_of(const std::string &bytes) { return photo_orientation(bytes.data(), (long)bytes.size()); }

img_view *pic_load_file(const char *path) {
  if (!pic_codec.library || !path || !*path) return nullptr;
  std::string bytes = file_head(path);
  const int kind = photo_kind_of(bytes.data(), (long)bytes.size());
  if (kind == PHOTO_WEBP || kind == PHOTO_HEIF) {
    if (!store_read_all(path, bytes, PHOTO_MAX_FILE_BYTES) || (long)bytes.size() >= PHOTO_MAX_FILE_BYTES) return nullptr;
    if (kind == PHOTO_WEBP) return photo_decode_webp(bytes.data(), (long)bytes.size());
    return photo_decode_heif(bytes.data(), (long)bytes.size());
  }
  img_view *picture = adopt(pic_codec.load_image(path));
  return kind == PHOTO_JPEG ? photo_upright(picture, orientation_of(bytes)) : picture;
}

int pic_jpeg_orientation(const char *path) {
  const std::string head = path ? file_head(path) : std::string();
  return photo_kind_of(head.data(), (long)head.size()) == PHOTO_JPEG ? orientation_of(head) : 0;
}

// The picture resampled to w x h (at least 1 x 1); the picture itself when it has that size. Frees it.
static img_view *fitted_from(img_view *picture, int w, int h) {
  if (w == picture->w && h == picture->h) return picture;
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  img_view *fitted = pic_new(w, h, IMG_24BIT);
  if (fitted && !pic_resample(fitted, picture)) {
    pic_free(fitted);
    fitted = nullptr;
  }
  pic_free(picture);
  return fitted;
}

img_view *pic_load_fitted(const char *path, int box_w, int box_h, int enlarge, int *full_w, int *full_h) {
  img_view *full = pic_load_file(path);
  if (!full) return nullptr;
  int w = full->w, h = full->h;
  if (full_w) *full_w = w;
  if (full_h) *full_h = h;
  fit_inside(box_w, box_h, &w, &h, enlarge);
  return fitted_from(full, w, h);
}

img_view *pic_decode_jpeg_reduced(const std::string &bytes, int box_w, int box_h, const JpegReducing &how, int *fit_w,
                                  int *fit_h, int *full_w, int *full_h) {
  const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
  tjhandle decoder = tjInitDecompress();
  if (!decoder) return nullptr;
  img_view *picture = nullptr;
  int w = 0, h = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(decoder, data, (unsigned long)bytes.size(), &w, &h, &subsampling, &colourspace) == 0 &&
      w > 0 && h > 0 &&
      (!how.max_pixels_per_byte || (long long)w * h <= how.max_pixels_per_byte * (long long)bytes.size()) &&
      (!how.max_side || (w <= how.max_side && h <= how.max_side)) &&
      (!how.max_pixels || (long long)w * h <= how.max_pixels) &&
      colourspace != TJCS_CMYK && colourspace != TJCS_YCCK) {
    *fit_w = *full_w = w;
    *fit_h = *full_h = h;
    const bool larger = w > box_w || h > box_h;
    fit_inside(box_w, box_h, fit_w, fit_h, how.enlarge);
    if (how.only_larger) {
      *fit_w = larger ? std::max(*fit_w, 1) : w;
      *fit_h = larger ? std::max(*fit_h, 1) : h;
    }
    int count = 0, best_w = w, best_h = h;
    tjscalingfactor best = {1, 1};
    const tjscalingfactor *factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; i++) {
      const int sw = TJSCALED(w, factors[i]), sh = TJSCALED(h, factors[i]);
      if (sw >= how.cover * *fit_w && sh >= how.cover * *fit_h && (long long)sw * sh < (long long)best_w * best_h)
        best_w = sw, best_h = sh, best = factors[i];
    }
    if (*fit_w > 0 && *fit_h > 0 && (!how.only_larger || best_w < w)) picture = pic_new(best_w, best_h, IMG_24BIT);
    if (picture && tjDecompress2(decoder, data, (unsigned long)bytes.size(), picture->pixels, best_w, picture->stride,
                                 best_h, TJPF_BGR, how.limit_scans ? TJFLAG_LIMITSCANS : 0) != 0) {
      pic_free(picture);
      picture = nullptr;
    }
    // A reduced size is rounded up to whole pixels; the last column or row then holds less than one pixel
    // of the picture. Leaving it out keeps the picture's proportions, so the result lines up with the
    // full decode.
    if (picture && how.trim_edges) {
      const int exact_w = (int)(((long long)w * best.num + best.denom / 2) / best.denom);
      const int exact_h = (int)(((long long)h * best.num + best.denom / 2) / best.denom);
      picture->w = exact_w >= *fit_w && exact_w > 0 ? exact_w : picture->w;
      picture->h = exact_h >= *fit_h && exact_h > 0 ? exact_h : picture->h;
    }
  }
  tjDestroy(decoder);
  return picture;
}

img_view *pic_load_reduced(const char *path, int box_w, int box_h, int enlarge, int *full_w, int *full_h) {
  if (!pic_codec.library || !path || !*path) return nullptr;
  std::string bytes;
  img_view *scaled = nullptr;
  int w = 0, h = 0, own_w = 0, own_h = 0;
  if (store_read_all(path, bytes, PIC_REDUCED_JPEG_MAX_BYTES) && (long)bytes.size() < PIC_REDUCED_JPEG_MAX_BYTES &&
      bytes.size() > 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xD8) {
    // A sideways photo is fitted into the box turned the other way, then turned upright.
    const int orientation = orientation_of(bytes);
    const bool sideways = photo_turns_sideways(orientation);
    // As the codec library: a header that claims more pixels per byte of file than any real JPEG has is a
    // damaged or hostile file. The decoded size covers twice the fitted one: the smooth filter then still
    // shrinks, and the result looks like the full decode's, also at the edges.
    const JpegReducing how = {enlarge, 2, 2048, 0, 0, true, true, false};
    scaled = pic_decode_jpeg_reduced(bytes, sideways ? box_h : box_w, sideways ? box_w : box_h, how, &w, &h, &own_w,
                                     &own_h);
    if (scaled && sideways) {
      std::swap(w, h);
      std::swap(own_w, own_h);
    }
    scaled = photo_upright(scaled, orientation);
  }
  bytes = std::string();   // the file's bytes go before the picture is resampled
  if (!scaled) return pic_load_fitted(path, box_w, box_h, enlarge, full_w, full_h);
  if (full_w) *full_w = own_w;
  if (full_h) *full_h = own_h;
  return fitted_from(scaled, w, h);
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
