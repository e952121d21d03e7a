// "Puzzle Settings" of the picture page: the settings dialog of the open project's game kind.
#include "studio/settings/settings.h"

#include "studio/settings/kind_views.h"

static settings_dialog_hook dialog_hook;
void settings_dialog_set_hook(settings_dialog_hook hook) { dialog_hook = hook; }

int puzzle_settings_dialog(QWidget *owner, int kind) {
  const int dialog = game_kind_of(kind) ? game_kind_of(kind)->settings_dialog : 0;
  if (!dialog || !kind_view_of(kind)->open_settings) return 2;
  if (dialog_hook) return dialog_hook(dialog);
  return kind_view_of(kind)->open_settings(owner);
}
