// Entry of the launcher program `loader`: the raw command line and the program's own file.
#include <string>

#include "launcher/loader.h"
#include "platform/files.h"

int main(int argc, char **argv) {
  std::string args;
  for (int i = 1; i < argc; i++) {
    if (i > 1) args += ' ';
    args += argv[i];
  }
  char own[LOADER_PATH_MAX];
  if (!files_program_file(own, sizeof own)) own[0] = 0;
  return loader_main(own, args.c_str());
}
