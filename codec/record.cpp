// Picture records, file reads and writes, and row access shared by the codec's encoders.
#include "codec/pix.h"
#include "platform/bigmem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>   // fchmod, stat: the saved file's mode
#include <unistd.h>     // mkstemp, write, close: the temporary file beside the target

// Small pictures: the pixels start at the first 16-byte boundary after the header. Large ones start
// one page into the block, at the same offset within a page as the block itself: TurboJPEG's row
// writers ran about 7 % slower on a 12-megapixel decode when the plane sat 32 bytes further on.
static const size_t PIX_HEADER_BYTES = (sizeof(img_view) + 15) & ~size_t(15);
static const size_t PIX_PAGE_BYTES = 4096;
static const size_t PIX_LARGE_PLANE = 1u << 20;

int pix_size_ok(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= PIX_MAX_SIDE && height <= PIX_MAX_SIDE &&
         width * height <= PIX_MAX_PIXELS;
}

img_view *pix_record_new(int width, int height, int format) {
  if (!pix_size_ok(width, height)) return nullptr;
  if (format != IMG_8BIT && format != IMG_24BIT && format != (IMG_24BIT | IMG_ALPHA)) return nullptr;
  size_t colour_row = size_t(width) * size_t(img_colour_bpp(format));
  size_t alpha_row = size_t(width) * size_t(img_alpha_bpp(format));
  size_t plane_bytes = (colour_row + alpha_row) * size_t(height);
  size_t header_bytes = plane_bytes >= PIX_LARGE_PLANE ? PIX_PAGE_BYTES : PIX_HEADER_BYTES;
  size_t bytes = header_bytes + plane_bytes;
  uint8_t *block = static_cast<uint8_t *>(bigmem_alloc(bytes));
  if (!block) return nullptr;
  img_view *picture = reinterpret_cast<img_view *>(block);
  picture->w = width;
  picture->h = height;
  picture->format = format;
  picture->pixels = block + header_bytes;
  picture->stride = int32_t(colour_row);
  picture->alpha = alpha_row ? picture->pixels + colour_row * size_t(height) : nullptr;
  picture->astride = int32_t(alpha_row);
  return picture;
}

void pix_record_free(img_view *picture) { bigmem_free(picture); }

uint8_t *pix_read_file(const char *path, size_t *size) {
  *size = 0;
  if (!path || !*path) return nullptr;
  FILE *file = std::fopen(path, "rb");
  if (!file) return nullptr;
  uint8_t *data = nullptr;
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  if (length > 0 && length <= PIX_MAX_FILE && std::fseek(file, 0, SEEK_SET) == 0) {
    data = static_cast<uint8_t *>(std::malloc(size_t(length)));
    if (data && std::fread(data, 1, size_t(length), file) != size_t(length)) {
      std::free(data);
      data = nullptr;
    }
  }
  std::fclose(file);
  if (data) *size = size_t(length);
  return data;
}

// The mode a file created now would get: 0666 less the process's umask, which only /proc tells without
// changing it (other threads may be creating files meanwhile).
static mode_t pix_new_file_mode() {
  mode_t mask = 022;
  if (FILE *status = std::fopen("/proc/self/status", "r")) {
    char line[128];
    unsigned value;
    while (std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "Umask: %o", &value) == 1) mask = mode_t(value);
    std::fclose(status);
  }
  return 0666 & ~mask;
}

int pix_write_file(const char *path, const void *data, size_t size) {
  if (!path || !*path || !data) return 0;
  // A name of its own beside the target: two saves to one folder never share a temporary file, and
  // nothing already there under some fixed name (a link, a folder) is written through or in the way.
  std::string temp = std::string(path) + ".pixolan-XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0) return 0;
  // An existing target keeps its mode; a new one gets the usual mode rather than mkstemp's 0600.
  struct stat target;
  bool ok = fchmod(fd, ::stat(path, &target) == 0 ? target.st_mode & 07777 : pix_new_file_mode()) == 0;
  const char *bytes = static_cast<const char *>(data);
  for (size_t done = 0; ok && done < size;) {
    ssize_t put = ::write(fd, bytes + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    ok = put > 0;
    if (ok) done += size_t(put);
  }
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok ? 1 : 0;
}

int pix_view_readable(const img_view *picture) {
  if (!picture || !picture->pixels || !pix_size_ok(picture->w, picture->h)) return 0;
  int bpp = img_colour_bpp(picture->format);
  if ((picture->format & ~IMG_ALPHA) < 1 || (picture->format & ~IMG_ALPHA) > 3) return 0;
  // Rows must not overlap: a stride shorter than a row means the record is not what it says.
  int64_t stride = picture->stride < 0 ? -int64_t(picture->stride) : int64_t(picture->stride);
  return stride >= int64_t(picture->w) * bpp;
}

void pix_view_row_bgr(const img_view *picture, int y, uint8_t *bgr) {
  const uint8_t *row = picture->pixels + int64_t(y) * picture->stride;
  int width = picture->w;
  switch (picture->format & ~IMG_ALPHA) {
    case IMG_8BIT:
      for (int x = 0; x < width; ++x) bgr[3 * x] = bgr[3 * x + 1] = bgr[3 * x + 2] = row[x];
      break;
    case IMG_16BIT:
      for (int x = 0; x < width; ++x) {
        unsigned v = unsigned(row[2 * x]) | unsigned(row[2 * x + 1]) << 8;
        bgr[3 * x] = uint8_t((v & 31) * 255 / 31);
        bgr[3 * x + 1] = uint8_t(((v >> 5) & 31) * 255 / 31);
        bgr[3 * x + 2] = uint8_t(((v >> 10) & 31) * 255 / 31);
      }
      break;
    default:
      std::memcpy(bgr, row, size_t(width) * 3);
      break;
  }
}
