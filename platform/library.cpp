// Shared libraries loaded by name at run time ("Pixolan.dll", "fbmouse.dll").
#include "platform/library.h"

#include <dlfcn.h>  // dlopen, dlsym

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"

static std::string library_dir;
static char library_last_error[512];

// RTLD_NOW resolves every symbol at open, so a library with an unresolved symbol fails here rather
// than at its first call; RTLD_LOCAL keeps its symbols from binding later loads. A failure stores
// dlerror's text for library_error.
static void *library_try(const std::string &path) {
  void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char *e = dlerror();
    snprintf(library_last_error, sizeof library_last_error, "%s", e ? e : "cannot load");
  }
  return lib;
}

void *library_open(const char *name) {
  // Cleared so a successful open leaves library_error empty; when several candidates fail, the
  // last attempt's message is the one kept.
  library_last_error[0] = 0;
  if (!name || !*name) {
    snprintf(library_last_error, sizeof library_last_error, "no library name");
    return nullptr;
  }
  if (strchr(name, '/')) return library_try(name);
  if (!library_dir.empty()) {
    std::string path = library_dir + "/" + name;
    if (files_exists(path.c_str()))
      if (void *lib = library_try(path)) return lib;
  }
  char exe[4096];
  if (files_program_file(exe, sizeof exe)) {
    std::string path(exe);
    // With "/opt/app/run" this gives "/opt/app/" plus the name; with no slash, rfind gives npos,
    // npos + 1 wraps to 0 and the path is the bare name.
    path = path.substr(0, path.rfind('/') + 1) + name;
    if (files_exists(path.c_str()))
      if (void *lib = library_try(path)) return lib;
  }
  // A bare name given to dlopen is searched on the system library path.
  return library_try(name);
}

void *library_symbol(void *library, const char *symbol) {
  if (!library || !symbol) return nullptr;
  // Clears any pending error so a later dlerror reflects only this lookup.
  dlerror();
  return dlsym(library, symbol);
}

void library_close(void *library) {
  if (library) dlclose(library);
}

const char *library_error(void) { return library_last_error; }

void library_set_search_dir(const char *dir) { library_dir = dir ? dir : ""; }
