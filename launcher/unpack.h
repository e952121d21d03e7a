// The launcher's pass over a game package: every entry into a folder, cabinets expanded (extract pass), or
// only the plain files (install pass).
#pragma once

#include <cstdio>

enum launcher_pass { LAUNCHER_EXTRACT_PASS, LAUNCHER_INSTALL_PASS };

// Rewinds the package and finds the marker (false when there is none), then unpacks entries until the
// sequence ends. Names are lower-cased; an entry whose name contains ".cab" is a cabinet: the extract pass
// writes it and expands it into the same folder (its result is not acted on), the install pass skips it.
bool launcher_unpack(std::FILE *package, const char *dest_folder, launcher_pass pass);
