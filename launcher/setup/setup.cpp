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
static const struct {
  const char *name;
  const char *preload;   // space-separated, or null
} setup_programs[] = {
    {"game.exe", AUDIO_SDL_LIBRARY " " AUDIO_MIXER_LIBRARY},
    {"Pixolan.dll", nullptr},
};

// The words of a space-separated list.
static std::vector<std::string> words(const char *list) {
  std::vector<std::string> out;
  std::string text = list ? list : "";
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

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
    const std::string preload = std::string("LD_PRELOAD=") + (program.preload ? program.preload : "");
    const char *list_env[] = {"LD_TRACE_LOADED_OBJECTS=1", program.preload ? preload.c_str() : nullptr,
                              nullptr};
    std::string listing(SETUP_LISTING_MAX, '\0');
    if (process_capture(list_argv, list_env, listing.data(), (int)listing.size()) == PROCESS_NOT_STARTED) {
      note(loader);
      continue;
    }
    for (const std::string &lib : libtable_unlisted(listing.c_str(), words(program.preload))) note(lib);
    for (const std::string &lib : libtable_missing(listing.c_str())) note(lib);
  }
  if (missing.empty()) return 0;
  std::string text = libtable_message(missing);
  std::fprintf(stderr, "%s\n", text.c_str());
  msgbox_show(nullptr, "Orv Fotoplay", text.c_str(), MSGBOX_WARNING, MSGBOX_BTN_OK, MSGBOX_OK);
  return 1;
}
