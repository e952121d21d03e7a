// Writes a game package from a launcher image and files, for tests and hand checks:
//   mkpackage OUT LAUNCHER [FILE[=ENTRYNAME] ...]
#include <cstdio>
#include <cstring>
#include <string>

#include "shared/package.h"

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mkpackage OUT LAUNCHER [FILE[=ENTRYNAME] ...]\n");
    return 2;
  }
  std::FILE *out = std::fopen(argv[1], "wb");
  if (!out) {
    std::fprintf(stderr, "mkpackage: cannot create %s\n", argv[1]);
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
  if (std::fclose(out) != 0) ok = false;
  return ok ? 0 : 1;
}
