// Image objects, views, pixel format conversion and the image loaders of the file cache.
#include "game/resources/img.h"

#include <cassert>   // programmer errors: sizes and requests no caller should make
#include <cstring>

#include "game/kernel/support.h"
#include "game/kernel/video.h"
#include "game/resources/codec.h"
#include "game/resources/datapack.h"
#include "game/resources/filecache.h"

// A longer extension is cut to this many characters before it is compared with "jpg".
enum { IMG_EXT_MAX = 4 };  // characters of an extension that take part in choosing the loader

// The colour plane starts `bits` bytes past the start of the header block.
static uint8_t *colour_plane(const img *image) { return (uint8_t *)image + image->bits; }

// The image is one block: the header, then the colour plane with unpadded rows of width * colour
// bytes, then the alpha plane if the format has one. For example, 10x4 with 3 colour bytes and 1
// alpha byte gives pitch 30, abits = IMG_HEAD_SIZE + 120, apitch 10 and a block of IMG_HEAD_SIZE +
// 160 bytes.
static img *img_make(int width, int height, int format, void *(*allocate)(long size)) {
  assert(width >= 0 && height >= 0 && "img_new: sizes are never negative");
  if (format == IMG_SCREEN) {
    assert(screen.bytespp > 0 && "create the screen before asking for IMG_SCREEN images");
    format = screen.bytespp;
  } else if (format == IMG_REQUEST_8BIT) {
    format = IMG_8BIT;
  }
  long colour = img_colour_bpp(format), alpha = img_alpha_bpp(format);
  long pitch = (long)width * colour;
  img *image = (img *)allocate(IMG_HEAD_SIZE + (long)width * height * (colour + alpha));
  // A null from the allocator is handed back to the caller.
  if (!image) return nullptr;
  image->magic = IMG_MAGIC;
  image->width = width;
  image->height = height;
  image->format = format;
  image->bits = IMG_HEAD_SIZE;
  image->pitch = (int32_t)pitch;
  image->abits = alpha ? (int32_t)(IMG_HEAD_SIZE + pitch * height) : 0;
  image->apitch = alpha ? (int32_t)((long)width * alpha) : 0;
  image->reserved = 0;
  return image;
}

img *img_new(int width, int height, int format) { return img_make(width, height, format, io_mem_alloc); }

img *img_try_new(int width, int height, int format) { return img_make(width, height, format, io_mem_try_alloc); }

void img_free(img *image) { io_mem_free(image); }

void img_size(const img *image, int *width, int *height) {
  *width = image->width;
  *height = image->height;
}

uint8_t *img_bits(const img *image, int *pitch, int *width, int *height) {
  if (pitch) *pitch = image->pitch;
  if (width) *width = image->width;
  if (height) *height = image->height;
  return colour_plane(image);
}

// The view runs from (x, y) to the image's right and bottom edges, with pointers into both planes
// at that pixel.
void img_view_of(const img *image, int x, int y, img_view *view) {
  view->w = image->width - x;
  view->h = image->height - y;
  view->format = image->format;
  view->pixels = colour_plane(image) + (long)y * image->pitch + (long)x * img_colour_bpp(image->format);
  view->stride = image->pitch;
  if (image->abits) {
    view->alpha = (uint8_t *)image + image->abits + (long)x * img_alpha_bpp(image->format) + (long)y * image->apitch;
    view->astride = image->apitch;
  } else {
    view->alpha = nullptr;
    view->astride = 0;
  }
}

void img_screen_view(int x, int y, img_view *view) {
  view->w = screen.width - x;
  view->h = screen.height - y;
  view->format = screen.bytespp;
  // Outside a frame there is no buffer; the view then has no pixels either.
  view->pixels = screen.buf ? screen.buf + (long)y * screen.pitch + (long)x * screen.bytespp : nullptr;
  view->stride = screen.pitch;
  view->alpha = nullptr;
  view->astride = 0;
}

// Only IMG_8BIT images change. Each level becomes level * value / 255, so 200 at level 128 becomes
// 25600 / 255 = 100.
void img_scale8(img *image, int level) {
  if (image->format != IMG_8BIT) return;
  uint8_t *row = colour_plane(image);
  for (int y = 0; y < image->height; y++, row += image->pitch)
    for (int x = 0; x < image->width; x++) row[x] = (uint8_t)(row[x] * level / 255);
}

// ---- Pixel format conversion -------------------------------------------------------------------
typedef uint32_t (*pixel_converter)(uint32_t pixel);

// Grey 0x40 becomes 0x404040.
static uint32_t grey_to_24(uint32_t v) { return v | v << 8 | v << 16; }
static uint32_t to_black(uint32_t) { return 0; }
// Each 5-bit channel is stretched to 8 bits, so 31 becomes 255 and 16 becomes 16 * 255 / 31 = 131.
static uint32_t rgb555_to_24(uint32_t v) {
  uint32_t red = (v >> 10 & 31) * 255 / 31, green = (v >> 5 & 31) * 255 / 31, blue = (v & 31) * 255 / 31;
  return blue | green << 8 | red << 16;
}
// Uses weighted luminance rounded to nearest. White gives 255 * 1.0 + 0.5, which truncates to 255.
static uint32_t luminance_of_24(uint32_t v) {
  double red = v >> 16 & 0xFF, green = v >> 8 & 0xFF, blue = v & 0xFF;
  return (uint32_t)(0.299 * red + 0.587 * green + 0.114 * blue + 0.5);
}

// Indexed by [source bytes per pixel][target bytes per pixel]; null pairs are not converted.
static const pixel_converter converters[4][4] = {
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, to_black, grey_to_24},
    {nullptr, to_black, nullptr, rgb555_to_24},
    {nullptr, luminance_of_24, to_black, nullptr},
};

void img_convert(const img_view *source, const img_view *target) {
  // Views of different sizes are left as they are, without any error.
  if (source->w != target->w || source->h != target->h) return;
  int sbpp = img_colour_bpp(source->format), tbpp = img_colour_bpp(target->format);
  const uint8_t *from = source->pixels;
  uint8_t *to = target->pixels;
  // When the formats match apart from the alpha flag, each row is copied byte for byte. The
  // source's alpha plane is not carried over.
  if (target->format == (source->format & ~IMG_ALPHA)) {
    for (int y = 0; y < source->h; y++, from += source->stride, to += target->stride)
      memcpy(to, from, (size_t)source->w * sbpp);
    return;
  }
  // Formats of 4 bytes, and pairs with no converter, leave the target untouched.
  if (sbpp < 1 || sbpp > 3 || tbpp < 1 || tbpp > 3 || !converters[sbpp][tbpp]) return;
  pixel_converter convert = converters[sbpp][tbpp];
  for (int y = 0; y < source->h; y++, from += source->stride, to += target->stride) {
    const uint8_t *s = from;
    uint8_t *t = to;
    for (int x = 0; x < source->w; x++, s += sbpp, t += tbpp) {
      uint32_t v = 0;
      // Pixels are read and written little-endian, so for 24-bit the first byte is blue, matching
      // the converters' blue | green << 8 | red << 16.
      for (int b = 0; b < sbpp; b++) v |= (uint32_t)s[b] << (8 * b);
      v = convert(v);
      for (int b = 0; b < tbpp; b++) t[b] = (uint8_t)(v >> (8 * b));
    }
  }
}

// ---- IMG check and loaders ---------------------------------------------------------------------
// A plane of `rows` rows of `row_size` bytes at `offset`, holding `width` pixels of `bpp` bytes per row.
static int plane_fits(int64_t offset, int64_t row_size, int64_t rows, int64_t width, int64_t bpp, long size) {
  // The planes are checked in 64-bit so that products of header fields cannot overflow. For
  // example, width 10 at 3 bytes needs rows of at least 30 bytes, and 4 rows at IMG_HEAD_SIZE must
  // end within size.
  if (offset < IMG_HEAD_SIZE || row_size < 0 || row_size < width * bpp) return 0;
  return offset + row_size * rows <= size;
}

int img_check(const void *block, long size) {
  if (!block || size < IMG_HEAD_SIZE) return 0;
  img head;
  // The header is copied out so that its fields are read whatever the block's alignment.
  memcpy(&head, block, sizeof head);
  int colour = img_colour_bpp(head.format), alpha = img_alpha_bpp(head.format);
  if (head.width < 0 || head.height < 0 || colour < 1 || colour > 4) return 0;
  // Format bits above the low byte are rejected.
  if ((head.format & ~0xFF) != 0) return 0;
  if (!plane_fits(head.bits, head.pitch, head.height, head.width, colour, size)) return 0;
  // Drawing takes the alpha plane from the offset and its blending from the format: both must agree.
  if ((alpha != 0) != (head.abits != 0)) return 0;
  if (alpha && !plane_fits(head.abits, head.apitch, head.height, head.width, alpha, size)) return 0;
  return 1;
}

void *img_file_loader(int file_id) {
  void *block = dp_load(file_id);
  // Data that fails the check is fatal, and the block is freed before the error is raised.
  if (!img_check(block, dp_size(file_id))) {
    io_mem_free(block);
    io_fatal("img_loader: invalid image (%s)", dp_name(file_id));
  }
  return block;
}

// The codec's picture in a new image object of the screen's format; the codec's record is released.
// The codec's picture as an image of the screen's format; the codec's copy is freed. A worker's image may
// fail for want of memory (null).
static img *screen_image_from(img_view *picture, bool worker = false) {
  const int w = picture->w, h = picture->h;
  // A worker uses img_try_new, whose null is returned to the caller. The codec's picture is freed
  // in both cases.
  img *image = worker ? img_try_new(w, h, IMG_SCREEN) : img_new(w, h, IMG_SCREEN);
  if (image) {
    img_view target;
    img_view_of(image, 0, 0, &target);
    img_convert(picture, &target);
  }
  codec_free_image(picture);
  return image;
}

void *img_jpg_loader(int file_id) {
  char temp[IO_MAX_PATH];
  // The codec decodes from a path, so the pack entry is copied to a temporary file that is deleted
  // once decoding is done or the copy has failed.
  if (!io_temp_file("okl", temp, sizeof temp)) io_fatal("jpg_loader: dp_copy %s", dp_name(file_id));
  if (!dp_copy(file_id, temp)) {
    io_file_delete(temp);
    io_fatal("jpg_loader: dp_copy %s", dp_name(file_id));
  }
  img_view *picture = codec_load_jpg(temp);
  io_file_delete(temp);
  if (!picture) io_fatal("jpg_loader: gformat_load_jpg%s", dp_name(file_id));
  return screen_image_from(picture);
}

// Returns null when the file cannot be decoded.
img *img_load_jpg_file(const char *path) {
  img_view *picture = codec_load_jpg(path);
  return picture ? screen_image_from(picture) : nullptr;
}

// Returns null also when there is no memory for the image.
img *img_try_load_jpg_file(const char *path) {
  img_view *picture = codec_load_jpg(path);
  return picture ? screen_image_from(picture, true) : nullptr;
}

// The lowercased extension picks the loader: "jpg" is decoded to the screen's format, and anything
// else, including a name with no dot, must already be an IMG block. A name that is already
// registered keeps its earlier entry and loader.
int img_load(const char *name) {
  char ext[IMG_EXT_MAX + 1] = "";
  const char *dot = strrchr(name, '.');
  if (dot) io_strlcpy(ext, dot + 1, sizeof ext);
  io_str_lower(ext);
  return cache_register(name, strcmp(ext, "jpg") == 0 ? img_jpg_loader : img_file_loader);
}

// The image stays valid only until the matching img_unlock.
img *img_lock(int id) { return (img *)cache_lock(id); }

void img_unlock(int id) { cache_unlock(id); }

// Locking loads the image if it is not cached, just so that its size can be read.
void img_get_size(int id, int *width, int *height) {
  img_size(img_lock(id), width, height);
  img_unlock(id);
}
