// Shared by the resource fuzz targets: fatal errors come back as exceptions and must be expected ones.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/kernel/support.h"

namespace resources_fuzz {

struct fatal_error {
  std::string text;
};

inline void throwing_hook(const char *text) { throw fatal_error{text}; }

// Any fatal text outside the expected list is a finding: stop so the fuzzer keeps the input.
inline void expect_known(const fatal_error &e, const char *const *prefixes) {
  for (; *prefixes; prefixes++)
    if (strncmp(e.text.c_str(), *prefixes, strlen(*prefixes)) == 0) return;
  fprintf(stderr, "unexpected fatal error: %s\n", e.text.c_str());
  abort();
}

// A temporary file that lives for the whole fuzzing process and is deleted when it ends normally.
inline const char *scratch_file(const char *prefix, char *buffer, int size) {
  static std::vector<std::string> made;
  if (!io_temp_file(prefix, buffer, size)) abort();
  if (made.empty()) atexit([] {
      for (const std::string &path : made) io_file_delete(path.c_str());
    });
  made.push_back(buffer);
  return buffer;
}

}  // namespace resources_fuzz
