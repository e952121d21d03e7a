// The open project: one studio-wide record, its project folder on disk and the operations on both.
//
// Usage (the shell, at start and end of a run):
//   project_folders_init(studio_folder);   // chooses the projects folder, makes the work folder, tidies
//   ...                                    // pages edit `project` through the setters below
//   project_folders_done();                // clears the project and deletes the work folder
// Saving from a page, with the shell's dialogs behind two callbacks:
//   project_prompts p = {ask_name, ask_replace, window};
//   if (project_save(&p)) ...               // 0 only when the name prompt was cancelled
// Tests may call project_folders_init_at(projects_folder, work_folder) instead.
// Bitmaps are toolkit pictures (studio/projects/picture.h), 24-bit; pages turn them into images to paint.
#pragma once

#include <cstdint>

#include "platform/files.h"   // FILES_DATA_MAX_BYTES
#include "shared/img_view.h"
#include "studio/projects/kinds.h"   // GameKind

enum {
  PROJECT_NAME_MAX = 260,    // folder and file names with their zero (259 characters)
  PROJECT_TITLE_MAX = 1024,  // title with its zero (1023 bytes)
  PROJECT_SLOTS = 50,        // Pair Match card slots
  PROJECT_DIGEST_SIZE = 33,  // 32 lower-case hex digits and the zero
  PROJECT_THUMB_SIZE = 128,  // card thumbnails are 128 x 128
  PROJECT_CARD_BACK_BOX = 256,
  PROJECT_PREVIEW_W = 116,   // "@preview.bmp"
  PROJECT_PREVIEW_H = 87,
  PROJECT_GUID_SIZE = 39,    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and the zero
  // The picture is kept in memory fitted into this box (never enlarged): twice the game's 800 x 600, more
  // than any view of the studio shows. A photo of 108 megapixels would otherwise hold 324 MB.
  PROJECT_PICTURE_KEEP_W = 1600, PROJECT_PICTURE_KEEP_H = 1200,
};

// Files of project folders that are read whole are refused above these sizes (a real "create.ini" is
// about 2 KB): folders may come from anyone, and one of them must not stall or exhaust the studio. The
// launcher and the games read the same files under the same limit.
enum { PROJECT_FILE_MAX_BYTES = FILES_DATA_MAX_BYTES, PROJECT_TEXT_MAX_BYTES = FILES_DATA_MAX_BYTES };

struct card_slot {
  img_view *thumbnail;                 // 128 x 128 picture, or null: the slot is free
  char digest[PROJECT_DIGEST_SIZE];    // MD5 of the card's picture file, "" when free
};

struct open_project {
  char folder[PROJECT_NAME_MAX];       // project folder inside the projects folder; "" = never saved
  char title[PROJECT_TITLE_MAX];
  int kind;                            // GameKind
  char picture[PROJECT_NAME_MAX];      // "image.jpg" once a picture is set, else ""
  img_view *picture_bitmap;            // the picture fitted into PROJECT_PICTURE_KEEP_W x _H, or null
  int picture_w, picture_h;            // the picture's own size (0 without a picture)
  char background_music[PROJECT_NAME_MAX];   // "bckgmusic" + extension, or ""
  char completion_music[PROJECT_NAME_MAX];   // "finalmusic" + extension, or ""
  char background_music_name[PROJECT_NAME_MAX];   // the chosen file's name ("Sunny Day.mid"), "" when unknown
  char completion_music_name[PROJECT_NAME_MAX];
  int show_time;                       // 1: the completion message shows the solving time
  char *completion_text;               // null = none (reads as ""); set through project_set_completion_text
  // The kinds' settings; keys and limits in shared/game_settings.h, which field is which in kinds.cpp.
  int jigsaw_difficulty;
  int jigsaw_edge_style;
  int jigsaw_rotation;
  int tile_columns, tile_rows;
  int blank_column, blank_row;         // always below columns and rows
  char card_back[PROJECT_NAME_MAX];    // "mem_tail.jpg" once set, else ""
  img_view *card_back_thumbnail;       // the card back fitted into 256 x 256, or null
  card_slot cards[PROJECT_SLOTS];    // not "slots": Qt defines that word as a macro
  char received[PROJECT_GUID_SIZE];    // the guid of the friend's game file it came from, "" for own projects
};

extern open_project project;           // the open project; the GUI thread only

// ---- Folders --------------------------------------------------------------------------------------------
// Projects folder: "projects" in the studio folder when that folder is writable, else
// "$XDG_DATA_HOME/Orv Fotoplay/projects" (the shell writes the result into the registry file).
// Out gets the folder without a trailing "/". 1 on success. An installed studio (under /usr or /opt) never
// keeps projects beside itself, even for a user who could write there (root).
int project_choose_projects_folder(const char *studio_folder, char *out, int size);
bool project_folder_is_installed(const char *folder);
// Chooses and creates the projects folder, creates the work folder ("kso%i" in the temporary folder),
// finishes or removes what an interrupted save left behind, clears the project. 1 when both exist.
// Work folders of killed studios (unchanged for a day and locked by no running studio) are deleted;
// the studio holds a lock on its own work folder until project_folders_done.
int project_folders_init(const char *studio_folder);
int project_folders_init_at(const char *projects_folder, const char *work_folder);
void project_folders_done(void);            // clears the project, deletes the work folder
const char *project_projects_folder(void);  // no trailing "/"
const char *project_work_folder(void);
// Work path and project path: the folder joined with the name (one "/" added when needed).
void project_work_path(const char *name, char *out, int size);
void project_path(const char *folder, const char *name, char *out, int size);
// Removes or completes leftovers of interrupted saves in the projects folder (done by init too).
void project_tidy_projects_folder(void);
// Calls visit for every project folder name in the file system's order, leftovers of saves excluded.
// visit returns 0 to stop.
void project_enumerate(int (*visit)(void *context, const char *folder), void *context);

// ---- The open project -----------------------------------------------------------------------------------
void project_clear(void);                 // everything to its cleared value, work folder emptied
void project_new(int kind);               // clear, set the kind, choose the default title
// 1 when the folder holds a project file. Only the folder's own regular files are read: links (to files
// or as the folder itself), pipes and oversized project files count as absent.
int project_load(const char *folder);
int project_can_load(const char *folder);   // what project_load needs is there (no file is decoded)
// The files the last project_load found named but could not read (left out of the project), as
// "image.jpg, mem_3.jpg"; "" when none.
const char *project_load_left_out(void);
// Save with the name prompt and the replace question. Returns 0 only when the prompt was cancelled
// (a No to the replace question returns 1 without saving, as the caller has nothing to undo).
struct project_prompts {
  // Shows "Project name" / "Save" with current in the field; writes at most size - 1 bytes; 0 = cancel.
  int (*ask_name)(void *context, const char *current, char *out, int size);
  // "A project with this name already exists.\r\nWould you like to replace it?": 1 = Yes.
  int (*ask_replace)(void *context);
  void *context;
};
int project_save(const project_prompts *prompts);
// Whether the last project_save / project_save_into of the open project was written (the folder then
// holds it); after a failure the folder still holds its previous content. The caller shows the error.
int project_last_save_ok(void);
const char *project_last_save_error(void);   // the system's reason of the last failed save, "" after a good one
// Whether the open project differs from what was last opened, saved (by project_save) or newly made:
// its settings, texts, title, and the files of the work folder. project_mark_unchanged takes the
// current state as the unchanged one.
int project_changed(void);
void project_mark_unchanged(void);
// Saves into the named folder of the projects folder (the export uses "__temp__"). The previous content
// of that folder stays whole until the new one is complete. 1 when the folder holds the new project.
int project_save_into(const char *folder);
// Work on another thread (test play) reads a copy taken on the GUI thread: project_copy makes a deep copy
// (0 when memory ran out; nothing to free then), project_save_copy_into saves it like project_save_into
// without the busy hook, project_free_copy releases it. The work folder is shared.
int project_copy(open_project *out);
// The record's values alone: no pictures and no completion text (those pointers are null), so the copy
// may be passed by value and needs no freeing (the export's snapshot). project_values_cleared is such a
// record of a cleared project.
void project_copy_values(open_project *out);
open_project project_values_cleared(void);
void project_free_copy(open_project *copy);
int project_save_copy_into(const open_project *copy, const char *folder);

// ---- Saved projects (the project list) ------------------------------------------------------------------
int project_read_kind(const char *folder);                        // -1 when absent
int project_read_title(const char *folder, char *out, int size);  // 1 when @Title.txt was read
int project_write_title(const char *folder, const char *title);   // 1 when written
img_view *project_load_preview(const char *folder);              // @preview.bmp as a picture, or null
int project_find_by_title(const char *title, char *out_folder, int size);   // A-Z case ignored
// The same, leaving out the folder except (the project being renamed).
int project_find_other_by_title(const char *title, const char *except, char *out_folder, int size);
// 1 when the project came from a friend's game file (its project file names the guid received).
int project_read_received(const char *folder);
// The title a typed name gives: line ends, tabs and other control characters become blanks, blanks at
// either end go. 0 when nothing is left (an empty title is refused), else 1 with the title in out.
int project_title_from_typed(const char *typed, char *out, int size);
void project_allocate_folder(char *out_folder, int size);        // first game_N not on disk
int project_create_folder(const char *folder);                   // made, its files deleted
int project_remove_folder(const char *folder);                   // files deleted, then the folder

// ---- Fields ---------------------------------------------------------------------------------------------
// Takes the picture into the work folder as "image.jpg" (JPEG copied, others converted) and loads it.
// A file that is missing or cannot be decoded leaves the current picture as it was (result 0); an
// empty path removes the picture. 1 when the new picture is set.
int project_set_picture(const char *source_path);
// Copies the music file into the work folder ("bckgmusic" or "finalmusic" + extension). A file that is
// missing or cannot be copied whole leaves the current music as it was (result 0); an empty path removes
// it. 1 when the new music is set; the file's own name is kept beside it (background_music_name).
int project_set_background_music(const char *source_path);
int project_set_completion_music(const char *source_path);
void project_set_completion_text(const char *text);              // "" or null stores none
const char *project_completion_text(void);                        // never null
void project_set_show_time(int on);
int project_show_time(void);
// Tile Shuffle grid and blank tile; both keep the blank tile inside the grid.
void project_set_grid(int columns, int rows);
void project_set_blank_tile(int column, int row);
// The music preview is stopped before a music file is replaced; the shell installs the routine.
void project_set_music_stop_hook(void (*stop)(void));
// Long operations (load, save, set picture) call busy(1) before and busy(0) after (the wait cursor).
void project_set_busy_hook(void (*busy)(int on));

// ---- Helpers for the pages ------------------------------------------------------------------------------
// Takes a picture file into the work folder as name: JPEG files (.jpg .jpeg .jpe .jfif, any case, and
// JPEG inside) whose EXIF orientation is 1 or absent are copied byte for byte; others (a turned JPEG,
// BMP, PNG, WebP, HEIC/HEIF, also under a JPEG name) are decoded upright and saved as JPEG quality 90.
// 1 on success.
int project_take_picture(const char *source_path, const char *name);
// A 128 x 128 card thumbnail: the picture fitted (enlarging) onto white, centred, in a black frame.
img_view *project_card_thumbnail(const char *picture_path);
// Default title of a kind for the next new project (also advances that kind's counter).
void project_default_title(int kind, char *out, int size);
void project_reset_title_counters(void);   // tests
const char *project_kind_name(int kind);   // "Jigsaw Puzzle", "Tile Shuffle", "Pair Match", or ""
// A new GUID "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper case); "" when none could be made.
void project_make_guid_text(char *out, int size);
// The file of the representative picture in the work folder ("" when none): for Pair Match the card
// back, else the lowest slot in use; otherwise, and for the other kinds, the picture.
void project_representative_picture(char *out_name, int size);
