// The open project and its storage (first version: declarations only, bodies follow).
#include "studio/projects/project.h"

open_project project;

int project_choose_projects_folder(const char *studio_folder, char *out, int size) { return 0; }
int project_folders_init(const char *studio_folder) { return 0; }
int project_folders_init_at(const char *projects_folder, const char *work_folder) { return 0; }
void project_folders_done(void) {  }
const char * project_projects_folder(void) { return ""; }
const char * project_work_folder(void) { return ""; }
void project_work_path(const char *name, char *out, int size) {  }
void project_path(const char *folder, const char *name, char *out, int size) {  }
void project_tidy_projects_folder(void) {  }
void project_enumerate(int (*visit)(void *context, const char *folder), void *context) {  }
void project_clear(void) {  }
void project_new(int kind) {  }
int project_load(const char *folder) { return 0; }
int project_save(const project_prompts *prompts) { return 0; }
int project_save_into(const char *folder) { return 0; }
int project_read_kind(const char *folder) { return 0; }
int project_read_title(const char *folder, char *out, int size) { return 0; }
int project_write_title(const char *folder, const char *title) { return 0; }
img_view * project_load_preview(const char *folder) { return nullptr; }
int project_find_by_title(const char *title, char *out_folder, int size) { return 0; }
void project_allocate_folder(char *out_folder, int size) {  }
int project_create_folder(const char *folder) { return 0; }
int project_remove_folder(const char *folder) { return 0; }
int project_set_picture(const char *source_path) { return 0; }
int project_set_background_music(const char *source_path) { return 0; }
int project_set_completion_music(const char *source_path) { return 0; }
void project_set_completion_text(const char *text) {  }
const char * project_completion_text(void) { return ""; }
void project_set_show_time(int on) {  }
int project_show_time(void) { return 0; }
void project_set_grid(int columns, int rows) {  }
void project_set_blank_tile(int column, int row) {  }
void project_set_music_stop_hook(void (*stop)(void)) {  }
void project_set_busy_hook(void (*busy)(int on)) {  }
int project_take_picture(const char *source_path, const char *name) { return 0; }
img_view * project_card_thumbnail(const char *picture_path) { return nullptr; }
void project_default_title(int kind, char *out, int size) {  }
void project_reset_title_counters(void) {  }
const char * project_kind_name(int kind) { return ""; }
void project_make_guid_text(char *out, int size) {  }
void project_representative_picture(char *out_name, int size) {  }
