// The launcher's pass over a game package: every entry into a folder, cabinets expanded (extract pass), or
// only the plain files (install pass).
#include "launcher/unpack.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "launcher/cab.h"
#include "platform/files.h"
#include "shared/package.h"

enum { UNPACK_PATH_MAX = 4096 };

// Entries are written under this name and renamed once whole; an entry of this name is refused.
static const char UNPACK_PART_NAME[] = ".entry.part";

static bool unpack_join(char *out, size_t cap, const char *folder, const char *name) {
  size_t len = std::strlen(folder);
  const char *sep = len == 0 || folder[len - 1] == '/' || folder[len - 1] == '\\' ? "" : "/";
  return (size_t)std::snprintf(out, cap, "%s%s%s", folder, sep, name) < cap;
}

// Setups, project files and texts are read whole by the game and the studio, which refuse them above the
// project-file limit; a package carrying a larger one is made to harm, never written.
static bool unpack_read_whole(const char *lowered_name) {
  size_t len = std::strlen(lowered_name);
  return len >= 4 && (std::strcmp(lowered_name + len - 4, ".ini") == 0 || std::strcmp(lowered_name + len - 4, ".txt") == 0);
}

static bool unpack_at_end(std::FILE *package) { return std::fgetc(package) == EOF && std::feof(package); }

static std::set<std::string> unpack_listing(const char *folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.insert(it->path().filename().string());
  return names;
}

// Expands a cabinet entry. A failed expansion takes back every file it wrote, so that no truncated program
// is left to be started.
static launcher_unpack_result unpack_cabinet(const char *cabinet_path, const char *dest_folder,
                                             cab_budget *budget) {
  std::set<std::string> before = unpack_listing(dest_folder);
  cab_error error = {};
  if (cab_extract_all(cabinet_path, dest_folder, &error, budget)) return LAUNCHER_UNPACK_COMPLETE;
  if (error.code == CAB_ERR_NOT_A_CABINET) return LAUNCHER_UNPACK_COMPLETE;  // a plain file named ".cab"
  for (const std::string &name : unpack_listing(dest_folder)) {
    if (before.count(name)) continue;
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(dest_folder) / name, ec);
  }
  return error.code == CAB_ERR_TARGET_FILE ? LAUNCHER_UNPACK_WRITE_FAILED : LAUNCHER_UNPACK_DAMAGED;
}

launcher_unpack_result launcher_unpack_checked(std::FILE *package, const char *dest_folder,
                                               launcher_pass pass, uint64_t expand_limit) {
  if (!package_find_marker(package)) return LAUNCHER_UNPACK_NO_MARKER;
  char name[PACKAGE_NAME_MAX + 1];
  char path[UNPACK_PATH_MAX], part[UNPACK_PATH_MAX];
  if (!unpack_join(part, sizeof part, dest_folder, UNPACK_PART_NAME)) return LAUNCHER_UNPACK_WRITE_FAILED;
  cab_budget budget = {0, expand_limit};   // over all cabinets of the package
  uint32_t size;
  for (int entries = 0;; entries++) {
    if (!package_read_entry_header(package, name, &size)) {
      // A package is never empty: one that holds nothing behind its marker is cut short.
      if (entries > 0 && unpack_at_end(package)) return LAUNCHER_UNPACK_COMPLETE;
      return LAUNCHER_UNPACK_DAMAGED;
    }
    if (entries == PACKAGE_ENTRIES_MAX || std::strcmp(name, UNPACK_PART_NAME) == 0) return LAUNCHER_UNPACK_DAMAGED;
    package_lower_name(name);
    bool cabinet = package_is_cabinet_name(name);
    if (unpack_read_whole(name) && size > FILES_DATA_MAX_BYTES) return LAUNCHER_UNPACK_DAMAGED;
    if (!unpack_join(path, sizeof path, dest_folder, name)) return LAUNCHER_UNPACK_WRITE_FAILED;
    if (pass == LAUNCHER_INSTALL_PASS && cabinet) {
      if (!package_skip_entry(package, size)) return LAUNCHER_UNPACK_DAMAGED;
      continue;
    }
    if (!package_copy_entry(package, part, size)) {
      std::remove(part);
      return unpack_at_end(package) ? LAUNCHER_UNPACK_DAMAGED : LAUNCHER_UNPACK_WRITE_FAILED;
    }
    if (std::rename(part, path) != 0) {
      std::remove(part);
      return LAUNCHER_UNPACK_WRITE_FAILED;
    }
    if (cabinet) {
      launcher_unpack_result r = unpack_cabinet(path, dest_folder, &budget);
      if (r != LAUNCHER_UNPACK_COMPLETE) return r;
    }
  }
}

bool launcher_unpack(std::FILE *package, const char *dest_folder, launcher_pass pass) {
  return launcher_unpack_checked(package, dest_folder, pass) != LAUNCHER_UNPACK_NO_MARKER;
}
