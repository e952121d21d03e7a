// The launcher's pass over a game package: every entry into a folder, cabinets expanded (extract pass), or
// only the plain files (install pass).
#include "launcher/unpack.h"

#include <cstring>

#include "launcher/cab.h"
#include "shared/package.h"

enum { UNPACK_PATH_MAX = 4096 };

bool launcher_unpack(std::FILE *package, const char *dest_folder, launcher_pass pass) {
  if (!package_find_marker(package)) return false;
  char name[PACKAGE_NAME_MAX + 1];
  uint32_t size;
  while (package_read_entry_header(package, name, &size)) {
    package_lower_name(name);
    bool cabinet = package_is_cabinet_name(name);
    size_t len = std::strlen(dest_folder);
    const char *sep = len == 0 || dest_folder[len - 1] == '/' || dest_folder[len - 1] == '\\' ? "" : "/";
    char path[UNPACK_PATH_MAX];
    if ((size_t)std::snprintf(path, sizeof path, "%s%s%s", dest_folder, sep, name) >= sizeof path) break;
    if (pass == LAUNCHER_INSTALL_PASS && cabinet) {
      if (!package_skip_entry(package, size)) break;
      continue;
    }
    // Results are not acted on: an uncreatable destination leaves the data unread, so the next header
    // test fails there; a short entry leaves the package at its end; a cabinet that cannot be expanded
    // shows later as a missing program.
    package_copy_entry(package, path, size);
    if (cabinet) cab_extract_all(path, dest_folder);
  }
  return true;
}
