// The codec library for the studio: resolving its exports and decoding from memory via an anonymous file.
#include "platform/codeclib.h"

#include <sys/mman.h>   // memfd_create: a file that lives in memory only
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/library.h"

int codeclib_open(codeclib *lib, const char *name, char *error, int error_size) {
  // Zeroing comes first, so every failure path below leaves lib zeroed without further work.
  std::memset(lib, 0, sizeof *lib);
  void *library = library_open(name);
  if (!library) {
    if (error && error_size > 0) std::snprintf(error, (size_t)error_size, "%s", library_error());
    return 0;
  }
  // The exports are gathered in a local and copied into lib only after all five resolved, so lib
  // never holds a partial set.
  codeclib found;
  found.library = library;
  found.load_jpg = reinterpret_cast<pix_load_jpg_fn>(library_symbol(library, PIX_EXPORT_LOAD_JPG));
  found.load_image = reinterpret_cast<pix_load_image_fn>(library_symbol(library, PIX_EXPORT_LOAD_IMAGE));
  found.save_bmp = reinterpret_cast<pix_save_bmp_fn>(library_symbol(library, PIX_EXPORT_SAVE_BMP));
  found.save_jpg = reinterpret_cast<pix_save_jpg_fn>(library_symbol(library, PIX_EXPORT_SAVE_JPG));
  found.free_image = reinterpret_cast<pix_free_image_fn>(library_symbol(library, PIX_EXPORT_FREE_IMAGE));
  if (!found.load_jpg || !found.load_image || !found.save_bmp || !found.save_jpg || !found.free_image) {
    if (error && error_size > 0) std::snprintf(error, (size_t)error_size, "%s: an export is missing", name);
    // Closed here, so a failed open leaves no handle for the caller to close.
    library_close(library);
    return 0;
  }
  *lib = found;
  return 1;
}

void codeclib_close(codeclib *lib) {
  library_close(lib->library);
  std::memset(lib, 0, sizeof *lib);
}

img_view *codeclib_load_memory(pix_load_image_fn load, const void *bytes, long size) {
  if (!load || !bytes || size <= 0) return nullptr;
  // MFD_CLOEXEC keeps the descriptor from reaching programs started later.
  int fd = memfd_create("picture", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  img_view *picture = nullptr;
  const char *p = static_cast<const char *>(bytes);
  long left = size;
  // write may accept fewer bytes than asked, so p and left advance by each result. An error or a
  // zero write ends the loop with left above zero, so load never sees a partial file.
  while (left > 0) {
    ssize_t n = write(fd, p, (size_t)left);
    if (n <= 0) break;
    p += n;
    left -= n;
  }
  if (left == 0) {
    char path[64];
    // Opening this /proc path reaches the anonymous file by name; 64 bytes hold the prefix and any
    // int.
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    picture = load(path);
  }
  // Closed only after load returns, so the loader must have finished with the path by then.
  close(fd);
  return picture;
}
