// The library's five exported entry points; everything else in the library stays hidden.
#include <cstdlib>

#include "codec/pix.h"
#include "codec/pixolan.h"

// C linkage keeps the names plain for lookup by name, and default visibility exports them.
#define PIX_EXPORT extern "C" __attribute__((visibility("default")))

// Picks the decoder by signature: FF D8 FF for JPEG, "BM" for BMP, the 8-byte PNG signature;
// anything else, or fewer than 8 bytes even for a JPEG or BMP, gives null.
img_view *pix_decode_any(const uint8_t *data, size_t size) {
  static const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (!data || size < 8) return nullptr;
  if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return pix_decode_jpeg(data, size);
  if (data[0] == 'B' && data[1] == 'M') return pix_decode_bmp(data, size);
  bool png = true;
  for (int i = 0; i < 8; ++i) png = png && data[i] == png_signature[i];
  return png ? pix_decode_png(data, size) : nullptr;
}

// The file bytes are freed once decode returns, whether it succeeded or not.
static img_view *pix_load(const char *path, img_view *(*decode)(const uint8_t *, size_t)) {
  size_t size = 0;
  uint8_t *data = pix_read_file(path, &size);
  if (!data) return nullptr;
  img_view *picture = decode(data, size);
  std::free(data);
  return picture;
}

// Takes ownership of encoded and frees it even when writing fails; a null result of a failed
// encode returns 0 without touching the path.
static int pix_save(const char *path, uint8_t *encoded, size_t size) {
  int ok = encoded ? pix_write_file(path, encoded, size) : 0;
  std::free(encoded);
  return ok;
}

PIX_EXPORT img_view *load_jpg(const char *path) { return pix_load(path, pix_decode_jpeg); }

// Unlike load_jpg, accepts any of the three formats, told by content.
PIX_EXPORT img_view *load_image(const char *path) { return pix_load(path, pix_decode_any); }

PIX_EXPORT int save_bmp(const img_view *picture, const char *path) {
  size_t size = 0;
  uint8_t *encoded = pix_encode_bmp(picture, &size);
  return pix_save(path, encoded, size);
}

// The encoder clamps quality to 1..100.
PIX_EXPORT int save_jpg(const img_view *picture, const char *path, int quality) {
  size_t size = 0;
  uint8_t *encoded = pix_encode_jpeg(picture, quality, &size);
  return pix_save(path, encoded, size);
}

PIX_EXPORT void free_image(img_view *picture) { pix_record_free(picture); }

// The exports must keep the signatures callers resolve them with.
#include <type_traits>
static_assert(std::is_same_v<decltype(&load_jpg), pix_load_jpg_fn>);
static_assert(std::is_same_v<decltype(&load_image), pix_load_image_fn>);
static_assert(std::is_same_v<decltype(&save_bmp), pix_save_bmp_fn>);
static_assert(std::is_same_v<decltype(&save_jpg), pix_save_jpg_fn>);
static_assert(std::is_same_v<decltype(&free_image), pix_free_image_fn>);
