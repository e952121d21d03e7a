// Removing what earlier runs of a program left in the temporary folder.
#include "platform/noqt/tidy.h"

#include <dirent.h>    // readdir
#include <sys/stat.h>  // lstat: owner, type and age without following links
#include <unistd.h>    // getuid

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

int tidy_stale(const char *dir, const char *prefix, const char *digits, const char *suffix, long max_age_seconds) {
  DIR *d = opendir(dir);
  if (!d) return 0;
  size_t plen = std::strlen(prefix), slen = std::strlen(suffix);
  time_t now = std::time(nullptr);
  int removed = 0;
  while (struct dirent *e = readdir(d)) {
    size_t len = std::strlen(e->d_name);
    if (len < plen + slen || std::strncmp(e->d_name, prefix, plen) != 0 ||
        std::strcmp(e->d_name + len - slen, suffix) != 0)
      continue;
    const size_t middle = len - plen - slen;
    // strspn must cover the whole middle. With prefix "ksorv" and suffix "", "ksorv7" has a middle
    // of 1 and a span of 1 and is taken, while "ksorv_my_photos" has a span of 0 and is skipped.
    if (middle == 0 || std::strspn(e->d_name + plen, digits) < middle) continue;   // "ksorv_my_photos"
    std::string path = std::string(dir) + "/" + e->d_name;
    struct stat st;
    // lstat does not follow links, so a link is judged by itself and then rejected by the type
    // check.
    if (lstat(path.c_str(), &st) != 0 || st.st_uid != getuid()) continue;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
    // An entry exactly max_age_seconds old is kept.
    if (now - st.st_mtime <= max_age_seconds) continue;
    std::error_code ec;
    // Counted only when something was removed and no error occurred; a partly removed folder is
    // not counted.
    if (std::filesystem::remove_all(path, ec) > 0 && !ec) removed++;
  }
  closedir(d);
  return removed;
}
