// Each game kind's settings dialog and preview drawing.
#include "studio/settings/kind_views.h"

#include "studio/projects/project.h"
#include "studio/settings/griddialog.h"
#include "studio/settings/jigsawdialog.h"
#include "studio/settings/preview.h"

// The dialog runs modally, and any result other than 1 is reported as 2, as kind_view promises.
template <typename Dialog> static int open_dialog(QWidget *owner) {
  Dialog dialog(owner);
  return dialog.exec() == 1 ? 1 : 2;
}

static void draw_jigsaw(QPainter &painter, const QRect &place, bool) {
  preview_draw_jigsaw(painter, place, project.jigsaw_difficulty, project.jigsaw_edge_style);
}

static void draw_tiles(QPainter &painter, const QRect &place, bool show_blank) {
  preview_draw_tiles(painter, place, project.tile_columns, project.tile_rows, show_blank, project.blank_column,
                     project.blank_row);
}

// Rows are indexed by kind number, so their order must follow the kinds table; the all-null row is
// a kind with neither a dialog nor a preview.
static const kind_view kind_views[] = {
    {open_dialog<JigsawSettingsDialog>, draw_jigsaw},
    {open_dialog<TileGridDialog>, draw_tiles},
    {nullptr, nullptr},
};

// This fails the build if a kind is added without a row here.
static_assert(sizeof kind_views / sizeof kind_views[0] == STUDIO_KIND_COUNT, "one row per game kind");

const kind_view *kind_view_of(int kind) { return game_kind_of(kind) ? &kind_views[kind] : nullptr; }
