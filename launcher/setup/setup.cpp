// setup.exe: checks that the game's shared libraries resolve on this system and, when some are missing,
// says which Debian packages to install (one box, and the same text on standard error).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "launcher/setup/libtable.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/noqt/process.h"

enum { SETUP_LISTING_MAX = 64 * 1024 };

// The game's programs: the game itself and the codec library it loads from its folder.
static const char *const setup_programs[] = {"game.exe", "Pixolan.dll"};

int main(int argc, char **argv) {
  char own[4096];
  std::string folder = ".";
  if (files_program_file(own, sizeof own)) {
    folder = own;
    folder.resize(folder.rfind('/') + 1);
  }
  std::vector<std::string> missing;
  for (const char *name : setup_programs) {
    std::string path = folder + (folder.back() == '/' ? "" : "/") + name;
    std::string loader = libtable_interpreter(path.c_str());
    if (loader.empty()) continue;  // absent, or no program of ours: nothing to check
    // The dynamic loader lists what it would load, without running the program; in this mode (unlike
    // --list) it goes on past a missing library and names every one.
    const char *list_argv[] = {loader.c_str(), path.c_str(), nullptr};
    const char *list_env[] = {"LD_TRACE_LOADED_OBJECTS=1", nullptr};
    std::string listing(SETUP_LISTING_MAX, '\0');
    if (process_capture(list_argv, list_env, listing.data(), (int)listing.size()) == PROCESS_NOT_STARTED) {
      missing.push_back(loader);
      continue;
    }
    for (const std::string &lib : libtable_missing(listing.c_str()))
      if (std::find(missing.begin(), missing.end(), lib) == missing.end()) missing.push_back(lib);
  }
  if (missing.empty()) return 0;
  std::string text = libtable_message(missing);
  std::fprintf(stderr, "%s\n", text.c_str());
  msgbox_show(nullptr, "Orv Fotoplay", text.c_str(), MSGBOX_WARNING, MSGBOX_BTN_OK, MSGBOX_OK);
  return 1;
}
