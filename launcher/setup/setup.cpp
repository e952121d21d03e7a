// setup.exe: checks that the game's shared libraries resolve on this system and, when some are missing,
// says which Debian packages to install (one box, and the same text on standard error).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "launcher/setup/libtable.h"
#include "platform/audiolib.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/noqt/process.h"

enum { SETUP_LISTING_MAX = 64 * 1024 };

// The game's programs: the game itself and the codec library it loads from its folder, each with the
// libraries it opens by name at run time, which the loader does not list by itself. They are listed by
// asking the loader to preload them; one it cannot find is then absent from the listing.
struct setup_program {
  const char *name;
  std::vector<std::string> preload;
};
static const setup_program setup_programs[] = {
    {"game.exe", {AUDIO_PULSE_SIMPLE_LIBRARY}},
    {"Pixolan.dll", {}},
};

int main(int argc, char **argv) {
  char own[4096];
  std::string folder = ".";
  if (files_program_file(own, sizeof own)) {
    folder = own;
    folder.resize(folder.rfind('/') + 1);
  }
  std::vector<std::string> missing;
  auto note = [&missing](const std::string &lib) {
    if (std::find(missing.begin(), missing.end(), lib) == missing.end()) missing.push_back(lib);
  };
  for (const auto &program : setup_programs) {
    std::string path = folder + (folder.back() == '/' ? "" : "/") + program.name;
    std::string loader = libtable_interpreter(path.c_str());
    if (loader.empty()) continue;  // absent, or no program of ours: nothing to check
    // The dynamic loader lists what it would load, without running the program; in this mode (unlike
    // --list) it goes on past a missing library and names every one.
    const char *list_argv[] = {loader.c_str(), path.c_str(), nullptr};
    std::string preload = "LD_PRELOAD=";
    for (const std::string &lib : program.preload) preload += lib + " ";
    const char *list_env[] = {"LD_TRACE_LOADED_OBJECTS=1", program.preload.empty() ? nullptr : preload.c_str(),
                              nullptr};
    std::string listing(SETUP_LISTING_MAX, '\0');
    if (process_capture(list_argv, list_env, listing.data(), (int)listing.size()) == PROCESS_NOT_STARTED) {
      note(loader);
      continue;
    }
    for (const std::string &lib : libtable_unlisted(listing.c_str(), program.preload)) note(lib);
    for (const std::string &lib : libtable_missing(listing.c_str())) note(lib);
  }
  if (missing.empty()) return 0;
  std::string text = libtable_message(missing);
  std::fprintf(stderr, "%s\n", text.c_str());
  msgbox_show(nullptr, "Orv Fotoplay", text.c_str(), MSGBOX_WARNING, MSGBOX_BTN_OK, MSGBOX_OK);
  return 1;
}
