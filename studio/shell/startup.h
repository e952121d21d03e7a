// Start-up and end of the studio: the refusals, one copy per user, the studio folder's files, the
// installer values, the window and its pages, then the message loop.
#pragma once

#include <string>

#include "studio/shell/pageflow.h"

// The first of "loader.dat" and "Pixolan.dll" missing from the folder (with trailing "/"), or "".
std::string startup_missing_file(const std::string &studio_folder);
// The box text for a missing file.
std::string startup_missing_text(const std::string &studio_folder, const std::string &file);
// Per GameKind: its plug-in cabinet lies in the folder.
void startup_detect_plugins(const std::string &studio_folder, bool installed[STUDIO_KIND_COUNT]);
// Writes "execute" and "projects" under both studio keys of the registry file where they are missing or
// name a file or folder that no longer exists. "endalert" and "showinfo" are never touched.
void startup_write_installer_values(const char *execute, const char *projects_folder);

// The whole run of the program; the exit code.
int studio_main(int argc, char **argv);

// The single-instance name: "mutex_" and the frame's class name.
#define STUDIO_INSTANCE_NAME "mutex_KSORVCRAFTON"
