// PNG reading through libpng; pictures with transparency come back premultiplied with an alpha plane.
#include "codec/pix.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <png.h>

// Deflate never packs more than 1032 bytes into one; a header whose pixels cannot come out of the
// compressed data it carries is lying, and is refused before any picture block is allocated.
static const int64_t PNG_MAX_INFLATE_RATIO = 1100;
// Ancillary chunks (profiles, text) may not make the reader allocate more than this.
static const size_t PNG_MAX_CHUNK_BYTES = 8u << 20;

static uint32_t png_be32(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// 1 when the IHDR's picture could come out of the IDAT bytes the file holds.
static int png_plausible(const uint8_t *data, size_t size) {
  if (size < 33 || std::memcmp(data + 12, "IHDR", 4) != 0) return 0;
  int64_t width = png_be32(data + 16), height = png_be32(data + 20);
  int depth = data[24], channels;
  switch (data[25]) {
    case 0: case 3: channels = 1; break;
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return 0;
  }
  if (!pix_size_ok(width, height) || depth < 1 || depth > 16) return 0;
  int64_t compressed = 0;
  size_t pos = 8;
  while (pos + 8 <= size) {
    int64_t length = png_be32(data + pos);
    if (length > 0x7FFFFFFF) break;
    if (std::memcmp(data + pos + 4, "IDAT", 4) == 0) compressed += length;
    if (std::memcmp(data + pos + 4, "IEND", 4) == 0) break;
    pos += size_t(12 + length);
  }
  int64_t raw_bytes = width * height * channels * depth / 8;
  return compressed * PNG_MAX_INFLATE_RATIO + 64 >= raw_bytes;
}

// Everything a failed read has to release lives in this heap block, so nothing depends on local
// variables surviving the error jump.
struct png_job {
  const uint8_t *data;
  size_t size;
  size_t pos;
  img_view *picture;
  uint8_t *bgra;
  uint8_t **rows;
};

static void png_read_bytes(png_structp png, png_bytep out, png_size_t count) {
  png_job *job = static_cast<png_job *>(png_get_io_ptr(png));
  if (count > job->size - job->pos) png_error(png, "truncated");
  std::memcpy(out, job->data + job->pos, count);
  job->pos += count;
}

static void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
static void png_quiet(png_structp, png_const_charp) {}

// Reads the whole picture into job->picture; any libpng error jumps back to the caller's setjmp.
static void png_decode_into(png_structp png, png_infop info, png_job *job) {
  png_set_user_limits(png, PIX_MAX_SIDE, PIX_MAX_SIDE);
  png_set_chunk_malloc_max(png, PNG_MAX_CHUNK_BYTES);
  png_set_read_fn(png, job, png_read_bytes);
#ifdef PIX_FUZZING
  // Fuzzed inputs rarely carry right checksums; without this the fuzzer never gets past the first chunk.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (!pix_size_ok(width, height)) png_error(png, "size");
  png_set_expand(png);   // palettes, low-depth grey and tRNS become 8-bit RGB(A)
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  int channels = png_get_channels(png, info);
  if ((channels != 3 && channels != 4) || png_get_rowbytes(png, info) != size_t(width) * size_t(channels))
    png_error(png, "layout");

  size_t row_bytes = size_t(width) * size_t(channels);
  job->rows = static_cast<uint8_t **>(std::malloc(sizeof(uint8_t *) * height));
  if (!job->rows) png_error(png, "memory");
  uint8_t *target;
  if (channels == 3) {
    job->picture = pix_record_new(int(width), int(height), IMG_24BIT);
    target = job->picture ? job->picture->pixels : nullptr;
  } else {
    target = job->bgra = static_cast<uint8_t *>(std::malloc(row_bytes * height));
  }
  if (!target) png_error(png, "memory");
  for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = target + row_bytes * y;
  png_read_image(png, job->rows);
  png_read_end(png, nullptr);   // a file cut before IEND is refused here
  if (channels == 3) return;

  size_t pixels = size_t(width) * size_t(height);
  bool opaque = true;
  for (size_t i = 0; i < pixels && opaque; ++i) opaque = job->bgra[4 * i + 3] == 255;
  job->picture = pix_record_new(int(width), int(height), opaque ? IMG_24BIT : IMG_24BIT | IMG_ALPHA);
  if (!job->picture) png_error(png, "memory");
  uint8_t *colour = job->picture->pixels, *alpha = job->picture->alpha;
  const uint8_t *in = job->bgra;
  for (size_t i = 0; i < pixels; ++i, in += 4, colour += 3) {
    unsigned a = in[3];
    if (opaque) {
      std::memcpy(colour, in, 3);
      continue;
    }
    for (int c = 0; c < 3; ++c) colour[c] = uint8_t((in[c] * a + 127) / 255);
    alpha[i] = uint8_t(a);
  }
}

img_view *pix_decode_png(const uint8_t *data, size_t size) {
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0 || !png_plausible(data, size)) return nullptr;
  png_job *job = static_cast<png_job *>(std::calloc(1, sizeof(png_job)));
  if (!job) return nullptr;
  job->data = data;
  job->size = size;
  job->pos = 8;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  img_view *picture = nullptr;
  if (info) {
    png_set_sig_bytes(png, 8);
    if (setjmp(png_jmpbuf(png)) == 0) {
      png_decode_into(png, info, job);
      picture = job->picture;
      job->picture = nullptr;
    }
  }
  png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
  pix_record_free(job->picture);
  std::free(job->bgra);
  std::free(job->rows);
  std::free(job);
  return picture;
}
