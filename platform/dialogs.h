// Small dialogs built in code from templates measured in dialog units, modal or modeless.
#pragma once

#include <cstdint>

// Control kinds of a template item.
enum DialogItemKind {
  DIALOG_TEXT = 0,             // static text, left aligned, wrapped
  DIALOG_BUTTON = 1,           // push button; pressing it ends a modal dialog with the item's id
  DIALOG_DEFAULT_BUTTON = 2,   // the button Enter presses
  DIALOG_ICON = 3,             // picture: `text` is a Qt resource path (":/..."; the program's window
                               // icon when it cannot be read) or DIALOG_STOCK_WARNING
};
// The platform's exclamation icon, for a DIALOG_ICON item's text.
#define DIALOG_STOCK_WARNING "stock:warning"
// The answer of a modal dialog closed without a button (Escape, the window's close box).
enum { DIALOG_ID_CANCEL = 2 };

struct dialog_item {
  int kind;
  int id;
  int x, y, w, h;      // dialog units
  const char *text;
};

// Sizes are in dialog units: a horizontal unit is a quarter of the font's average character width, a
// vertical unit an eighth of its height. Without a caption the dialog has a thin border and no title
// bar. It is centred over its owner (or the screen).
struct dialog_template {
  int w, h;
  const char *font_family;
  int font_points;
  const char *caption;       // null: no caption
  int32_t background;        // 0x00RRGGBB for the dialog and its texts, or -1 for the platform's
  int item_count;
  const dialog_item *items;
};

// Runs the dialog modally over `owner` (a QWidget * or null) and returns the id of the button that
// ended it, DIALOG_ID_CANCEL when it was closed otherwise, or -1 when it cannot be shown (no
// application object).
int dialogs_run_modal(const dialog_template *layout, void *owner);

// Shows the dialog modeless and returns its window (a QWidget *), or null when it cannot be shown.
void *dialogs_create(const dialog_template *layout, void *owner);
void dialogs_destroy(void *dialog);   // null ignored
// Handles every pending event of the program, so that modeless dialogs stay painted during long work.
void dialogs_pump(void);

// Converts dialog units to pixels for the template's font (tests and layout checks).
void dialogs_units_to_pixels(const dialog_template *layout, int du_x, int du_y, int *px, int *py);
