// The table of game kinds.
#include "studio/projects/kinds.h"

#include "studio/projects/project.h"

// The blank tile stays inside the grid.
static void keep_blank_inside(open_project &r) {
  // Upper bounds are clamped before lower ones, so a grid of zero columns still leaves the blank
  // at 0 rather than -1; with 4 columns, a blank column of 7 becomes 3.
  if (r.blank_column >= r.tile_columns) r.blank_column = r.tile_columns - 1;
  if (r.blank_row >= r.tile_rows) r.blank_row = r.tile_rows - 1;
  if (r.blank_column < 0) r.blank_column = 0;
  if (r.blank_row < 0) r.blank_row = 0;
}

// The resource numbers were chosen with the artwork. The Jigsaw's setup name ends in a blank that belongs
// to it.
static const game_kind kind_rows[] = {
    {"Jigsaw Puzzle", "jp.cab", "Orv Jigsaw Puzzle ", CMD_KIND_JIGSAW, {2, 0, 159, 173}, 160, 130, DIALOG_JIGSAW_SETTINGS, {PAGE_PICTURE},
     false, false,
     {{&JIGSAW_DIFFICULTY, &open_project::jigsaw_difficulty},
      {&JIGSAW_CURVE, &open_project::jigsaw_edge_style},
      {&JIGSAW_ROTATION, &open_project::jigsaw_rotation}},
     nullptr},
    {"Tile Shuffle", "scramble.cab", "Orv Tile Shuffle", CMD_KIND_TILE_SHUFFLE, {164, 159, 159, 173}, 161, 132, DIALOG_TILE_GRID,
     {PAGE_PICTURE, PAGE_SCRAMBLE}, false, false,
     {{&TILE_COLUMNS, &open_project::tile_columns},
      {&TILE_ROWS, &open_project::tile_rows},
      {&TILE_BLANK_COLUMN, &open_project::blank_column},
      {&TILE_BLANK_ROW, &open_project::blank_row}},
     keep_blank_inside},
    {"Pair Match", "memory.cab", "Orv Pair Match", CMD_KIND_PAIR_MATCH, {326, 318, 159, 190}, 162, 131, 0, {PAGE_MEM, PAGE_MEMTAIL},
     true, true, {}, nullptr},
};

// Adding a kind to STUDIO_KIND_COUNT without a row here stops the build.
static_assert(sizeof kind_rows / sizeof kind_rows[0] == STUDIO_KIND_COUNT, "one row per game kind");
// A row's index is its kind number: Jigsaw 0, Tile Shuffle 1, Pair Match 2.
const game_kind (&game_kinds)[STUDIO_KIND_COUNT] = kind_rows;

const game_kind *game_kind_of(int kind) {
  // KIND_NONE (-1) and numbers past the table answer null.
  return kind >= 0 && kind < STUDIO_KIND_COUNT ? &game_kinds[kind] : nullptr;
}

int game_kind_number(int kind) { return game_kind_of(kind) ? kind : KIND_NONE; }

int game_kind_of_command(int command) {
  // The first row carrying the command wins; CMD_KIND_PAIR_MATCH (2003) gives 2.
  for (int kind = 0; kind < STUDIO_KIND_COUNT; kind++)
    if (game_kinds[kind].command == command) return kind;
  return KIND_NONE;
}

void game_kinds_keep_consistent(open_project &r) {
  // Every kind's hook runs on the record, whatever its kind; only Tile Shuffle's row has one.
  for (const game_kind &k : game_kinds)
    if (k.keep_consistent) k.keep_consistent(r);
}

// The null test comes before the dereference, so unknown kinds answer false.
bool game_kind_completion_picture(int kind) { return game_kind_of(kind) && game_kind_of(kind)->completion_picture; }
