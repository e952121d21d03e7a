// "Puzzle Settings" of the picture page: the settings dialog of the open project's game kind.
#pragma once

#include "studio/projects/kinds.h"   // DIALOG_JIGSAW_SETTINGS, DIALOG_TILE_GRID

class QWidget;

// Opens dialog 109 (Jigsaw Puzzle) or 111 (Tile Shuffle) for the kind; 1 when confirmed (the project now
// holds the new settings), 2 when cancelled or the kind has no settings dialog.
int puzzle_settings_dialog(QWidget *owner, int kind);
// Tests: the hook answers instead of the dialog and is told which one would open (null restores).
typedef int (*settings_dialog_hook)(int dialog);
void settings_dialog_set_hook(settings_dialog_hook hook);
