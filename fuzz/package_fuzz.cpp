// Fuzz target: the package reader (marker search, entry headers, copying and skipping entry data).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static std::string out_path;
  if (out_path.empty()) {
    const char *tmp = std::getenv("TMPDIR");
    out_path = std::string(tmp && *tmp ? tmp : "/tmp") + "/package_fuzz_entry.bin";
  }
  std::FILE *f = std::tmpfile();
  if (!f) return 0;
  // An odd first byte puts a marker in front of the rest, so that most inputs reach the entry headers.
  if (size && (data[0] & 1)) {
    char marker[PACKAGE_MARKER_LEN + 1];
    package_marker(marker);
    std::fwrite("MZ", 1, 2, f);
    std::fwrite(marker, 1, PACKAGE_MARKER_LEN, f);
    data++;
    size--;
  }
  if (size) std::fwrite(data, 1, size, f);
  std::fflush(f);
  char name[PACKAGE_NAME_MAX + 1];
  uint32_t entry_size;
  int n = 0;
  if (package_find_marker(f)) {
    while (package_read_entry_header(f, name, &entry_size)) {
      if (!package_name_is_plain(name) || std::strlen(name) > PACKAGE_NAME_MAX) std::abort();
      package_lower_name(name);
      package_is_cabinet_name(name);
      // Alternate between the two ways the launcher consumes entry data.
      if (n++ % 2 == 0) package_copy_entry(f, out_path.c_str(), entry_size);
      else package_skip_entry(f, entry_size);
    }
  }
  std::fclose(f);
  return 0;
}
