// Fuzz target: the launcher's extract and install passes over a package. Nothing may be written outside
// the destination folder, and no partly written entry may stay behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "launcher/unpack.h"
#include "shared/package.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static fs::path base;
  if (base.empty()) {
    const char *tmp = std::getenv("TMPDIR");
    base = fs::path(tmp && *tmp ? tmp : "/tmp") / "loader_fuzz";
  }
  std::error_code ec;
  fs::remove_all(base, ec);
  fs::create_directories(base / "dest", ec);
  std::FILE *f = std::tmpfile();
  if (!f) return 0;
  // Most inputs get a marker in front, so that they reach the entries.
  if (size && (data[0] & 1)) {
    char marker[PACKAGE_MARKER_LEN + 1];
    package_marker(marker);
    std::fwrite(marker, 1, PACKAGE_MARKER_LEN, f);
  }
  if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
  std::fflush(f);
  launcher_pass pass = size && (data[0] & 2) ? LAUNCHER_INSTALL_PASS : LAUNCHER_EXTRACT_PASS;
  launcher_unpack_checked(f, (base / "dest").c_str(), pass);
  std::fclose(f);
  int entries = 0;
  for (const auto &e : fs::directory_iterator(base, ec)) {
    (void)e;
    entries++;
  }
  if (entries != 1 || fs::exists(base / "dest" / ".entry.part")) std::abort();
  return 0;
}
