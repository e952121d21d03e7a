// The studio's Export and test play commands, with their save dialog, progress window and boxes.
//
// Pages call them with one line each:
//   finish page, "Export From Creative Studio" (2020):   export_command(window());
//   finish page, "Play The Game" (2013):                 test_play_command(window());
// The shell lets the boxes look like its own with
//   distribution_set_message_box(show);   // show(owner, text, icon flags) with the studio message box
// (without it they are the platform's message boxes).
#pragma once

#include <QString>

class QWidget;

// The progress texts of the three callers of export_package.
#define EXPORT_PROGRESS_TEXT "Exporting..."
#define TEST_PLAY_PROGRESS_TEXT "Preparing..."
#define EXPORT_SUCCESS_TEXT "The file has been exported successfully."
#define EXPORT_SHOW_FOLDER_TEXT "Show Folder"

// Boxes: the icon flags are the studio message box's (0x10 stop, 0x30 exclamation), buttons are OK.
typedef void (*distribution_message_box)(QWidget *owner, const QString &text, int icon);
enum { DISTRIBUTION_ICON_STOP = 0x10, DISTRIBUTION_ICON_EXCLAMATION = 0x30 };
void distribution_set_message_box(distribution_message_box show);   // null restores the platform's boxes
void distribution_show_message(QWidget *owner, const QString &text, int icon);
// The box after a successful export: information icon, the text, OK and a "Show Folder" button; true when
// the user asked to see the folder. Without a hook: the platform's information box (OK only).
typedef bool (*distribution_done_box)(QWidget *owner, const QString &text);
void distribution_set_done_box(distribution_done_box show);   // null restores the platform's box
// The success box's text: where the exported file is.
QString export_success_text(const QString &path);
// Hands the folder that holds path to the file manager.
void distribution_show_folder(const QString &path);

// The export's file names. A title becomes a name that is safe in any folder and always ends in ".exe":
// "/", "\", ":", "*", "?", "\"", "<", ">", "|" and control characters become blanks, blank runs one blank,
// blanks and dots at either end go, a picture or document extension at the end ("Holiday.jpg") is
// dropped, at most EXPORT_NAME_MAX characters, "game" when nothing is left.
enum { EXPORT_NAME_MAX = 120 };
QString export_suggested_name(const QString &title);
// The name the user chose in the save dialog, with ".exe" added unless it already ends so.
QString export_with_exe_suffix(const QString &chosen);

// Writes the open project as a game package to destination while the progress window (dialog 149)
// shows text over owner; GUI thread. On failure the unfinished file is removed and, with show_failure,
// a box says why. True when the whole package was written.
bool export_package(QWidget *owner, const QString &destination, const char *progress_text, bool show_failure = true);

// The Export command: save dialog ("Executable files (*.exe)", default extension "exe", overwrite
// prompt, pre-filled with export_suggested_name of the project name, opening in the last export folder,
// kept across runs), export_package, then the success box. True when exported.
bool export_command(QWidget *parent);
// Tests: answers instead of the save dialog (true with a path). Null restores the dialog.
typedef bool (*export_save_dialog_hook)(QWidget *parent, const QString &suggested, QString &chosen);
void export_set_save_dialog_hook(export_save_dialog_hook hook);

// Test play: writes the open project to a free "ksorvgameN.exe" in the temporary folder, starts it with
// "NI" (nothing installed) and deletes it when the game has ended. Returns at once; the package is
// written and the game waited for on a worker thread while the studio stays usable.
void test_play_command(QWidget *parent);
// How many test plays are still running (tests wait for 0).
int test_play_running(void);
// The package name test play would take now ("" when all 99 are taken). Used by tests.
QString test_play_package_path(void);
