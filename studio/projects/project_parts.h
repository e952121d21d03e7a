// What the three parts of the open project share: project.cpp (the record and its setters),
// project_folders.cpp (the projects folder, the work folder and saved projects) and project_file.cpp (the
// project file: load and save). Only those three include it.
#pragma once

#include <string>

#include "studio/projects/project.h"

namespace project_parts {

extern std::string projects_dir;   // no trailing "/"
extern std::string work_dir;
extern void (*busy_hook)(int on);

// Long operations call the busy hook around them.
struct busy_scope {
  busy_scope() { if (busy_hook) busy_hook(1); }
  ~busy_scope() { if (busy_hook) busy_hook(0); }
};

void copy_text(char *out, int size, const char *text);   // "" for null; cut to size
std::string join(const std::string &left, const char *name);   // one "/" between
int same_title(const char *a, const char *b);             // equal with A-Z case ignored
std::string work_file(const char *name);                  // in the work folder
std::string folder_path(const char *folder);              // a project folder in the projects folder
std::string folder_file(const char *folder, const char *name);
// A project folder named by a plain name, and not a link.
int folder_ok(const char *folder);
// The project file when the folder holds one the profile reader may read whole, else "".
std::string project_file_of(const char *folder);

void free_slot(card_slot *slot);
// The picture kept in memory, fitted into PROJECT_PICTURE_KEEP_W x _H; its own size in full_w, full_h.
img_view *load_kept_picture(const char *path, int *full_w, int *full_h);
void representative_of(const open_project &r, char *out_name, int size);

}  // namespace project_parts
