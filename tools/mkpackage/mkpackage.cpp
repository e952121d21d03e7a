// Writes a game package from a launcher image ("loader.dat") and files, for tests and hand checks:
//   mkpackage OUT LAUNCHER [FILE[=ENTRYNAME] ...]
// The package is written beside OUT under a temporary name and renamed when complete, so a failure never
// leaves a partial package; it gets mode 0755, as a game file must be startable.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "shared/package.h"

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mkpackage OUT LAUNCHER [FILE[=ENTRYNAME] ...]\n");
    return 2;
  }
  std::string out_path = argv[1];
  std::string part_path = out_path + ".part";
  std::FILE *out = std::fopen(part_path.c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "mkpackage: cannot create %s\n", part_path.c_str());
    return 1;
  }
  bool ok = package_copy_raw(out, argv[2]);
  if (!ok) std::fprintf(stderr, "mkpackage: cannot read the launcher %s\n", argv[2]);
  ok = ok && package_write_marker(out);
  for (int i = 3; ok && i < argc; i++) {
    std::string source = argv[i];
    std::string name;
    size_t eq = source.find('=');
    if (eq != std::string::npos) {
      name = source.substr(eq + 1);
      source.resize(eq);
    }
    if (!package_add_file(out, source.c_str(), name.empty() ? nullptr : name.c_str())) {
      std::fprintf(stderr, "mkpackage: cannot add %s\n", argv[i]);
      ok = false;
    }
  }
  if (std::fclose(out) != 0) {
    std::fprintf(stderr, "mkpackage: cannot write %s\n", part_path.c_str());
    ok = false;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  if (ok) {
    fs::permissions(part_path,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    ec);
    fs::rename(part_path, out_path, ec);
    if (ec)
      std::fprintf(stderr, "mkpackage: cannot rename to %s: %s\n", out_path.c_str(), ec.message().c_str());
    ok = !ec;
  }
  if (!ok) fs::remove(part_path, ec);
  return ok ? 0 : 1;
}
