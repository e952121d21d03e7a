// "Puzzle Settings" of the picture page: the settings dialog of the open project's game kind.
#include "studio/settings/settings.h"

#include "studio/projects/project.h"
#include "studio/settings/griddialog.h"
#include "studio/settings/jigsawdialog.h"

static settings_dialog_hook dialog_hook;
void settings_dialog_set_hook(settings_dialog_hook hook) { dialog_hook = hook; }

int puzzle_settings_dialog(QWidget *owner, int kind) {
  const int dialog = game_kind_of(kind) ? game_kind_of(kind)->settings_dialog : 0;
  if (!dialog) return 2;
  if (dialog_hook) return dialog_hook(dialog);
  if (dialog == DIALOG_JIGSAW_SETTINGS) {
    JigsawSettingsDialog settings(owner);
    return settings.exec() == 1 ? 1 : 2;
  }
  TileGridDialog grid(owner);
  return grid.exec() == 1 ? 1 : 2;
}
