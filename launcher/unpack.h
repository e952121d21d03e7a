// The launcher's pass over a game package: every entry into a folder, cabinets expanded (extract pass), or
// only the plain files (install pass).
#pragma once

#include <cstdint>
#include <cstdio>

#include "launcher/cab.h"   // CAB_EXPANDED_MAX

enum launcher_pass { LAUNCHER_EXTRACT_PASS, LAUNCHER_INSTALL_PASS };

enum launcher_unpack_result {
  LAUNCHER_UNPACK_NO_MARKER,     // no package marker: nothing was unpacked
  LAUNCHER_UNPACK_COMPLETE,      // the entries ran up to the end of the file, every one written whole
  LAUNCHER_UNPACK_DAMAGED,       // the package is damaged: a bad header before the end, a short entry, or
                                 // a cabinet that is one but does not expand
  LAUNCHER_UNPACK_WRITE_FAILED,  // an entry could not be written into the folder
};

// Rewinds the package and finds the marker, then unpacks entries until the sequence ends. Names are
// lower-cased; an entry whose name contains ".cab" is a cabinet: the extract pass writes it and expands
// it into the same folder, the install pass skips it. Every file is written under a temporary name and
// renamed when whole, so an entry that fails leaves nothing; files of a failed expansion are removed. A
// ".cab" entry that is no cabinet at all stays as a plain file. The pass stops at the first failure.
// A package without entries, with more than PACKAGE_ENTRIES_MAX, with an entry named like the temporary
// name, or whose cabinets together claim more than expand_limit bytes, is damaged.
launcher_unpack_result launcher_unpack_checked(std::FILE *package, const char *dest_folder,
                                               launcher_pass pass, uint64_t expand_limit = CAB_EXPANDED_MAX);

// The same, true unless there is no marker.
bool launcher_unpack(std::FILE *package, const char *dest_folder, launcher_pass pass);
