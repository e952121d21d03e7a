// The saved-projects list without widgets: reading the list, tile geometry, hit-testing, scrolling, titles.
//
// Usage (the list control):
//   std::vector<projlist_item> items;
//   projlist_reload(items);                            // every listable project of the projects folder
//   QRect tile = projlist_tile(i, viewport_width);      // content co-ordinates; shift by the scroll position
//   bool on_menu;
//   int hit = projlist_hit(count, width, x, y + scroll, &on_menu);   // -1: empty space
//   scrollbar.setRange(0, projlist_scroll_max(count, width, viewport_height));
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <string>
#include <vector>

#include "studio/kit/texts.h"

// One listed project.
struct projlist_item {
  QImage preview;       // "@preview.bmp", at most PROJLIST_PREVIEW_W x PROJLIST_PREVIEW_H
  QString title;        // "@Title.txt" as shown (UTF-8)
  std::string folder;   // the project folder's name in the projects folder
  int kind;             // `type` of its "create.ini", -1 when absent
  bool received = false;   // it came from a friend's game file
  qint64 changed = 0;      // last change of its project file (ms since 1970; the folder's when missing)
};

enum {
  PROJLIST_CONTROL_ID = 2016,
  PROJLIST_TILE_W = 125, PROJLIST_TILE_H = 119,     // one tile
  PROJLIST_PITCH_X = 135, PROJLIST_PITCH_Y = 129,   // tile plus gap; also the scroll step
  PROJLIST_MARGIN = 10,                             // left and top of the first tile
  PROJLIST_MENU_X = 109, PROJLIST_MENU_Y = 16,      // the menu glyph: right of x 109, above y 16 of a tile
  PROJLIST_TITLE_INSET = 3,                         // the title's room: the tile less 3 left, right, bottom
  PROJLIST_ICON_X = 6, PROJLIST_ICON_Y = 6,         // the kind icon, 16 x 16
  PROJLIST_GLYPH_SIZE = 16,
  // What a well-formed preview is ("@preview.bmp" is saved fitted into 116 x 87); larger ones are fitted.
  PROJLIST_PREVIEW_W = 116, PROJLIST_PREVIEW_H = 87,
};

// Previews read from other people's folders: a file or a picture larger than these is not decoded (the
// project is left out like one whose preview is broken), so one bad folder cannot stall the list.
enum { PROJLIST_PREVIEW_MAX_BYTES = 4 << 20, PROJLIST_PREVIEW_MAX_SIDE = 2048 };

// The item menu's commands.
enum ProjectListCommand {
  PROJLIST_OPEN = 40001, PROJLIST_DELETE = 40002, PROJLIST_RENAME = 40003,
  PROJLIST_PLAY = 40007, PROJLIST_EMAIL = 40008, PROJLIST_EXPORT = 2020,
};
// The menu in its order: caption and command.
struct projlist_menu_entry {
  const char *caption;
  int command;
};
enum { PROJLIST_MENU_COUNT = 6 };
extern const projlist_menu_entry projlist_menu[PROJLIST_MENU_COUNT];

// ---- Reading the list -----------------------------------------------------------------------------------
// Frees the items and lists every project folder whose title and preview can be read, sorted by
// projlist_sort (the projects folder and its reading come from studio/projects).
void projlist_reload(std::vector<projlist_item> &items);
// The last changed first; equal times by title (letter case ignored), then by folder name.
void projlist_sort(std::vector<projlist_item> &items);
// One folder's item; false when its title or preview cannot be read (the folder is not listed).
bool projlist_read_item(const char *folder, projlist_item &item);
// The preview of a folder, checked for size before it is decoded and fitted into 116 x 87; null image
// when missing, unreadable or too large.
QImage projlist_load_preview(const char *folder);
// A title as "@Title.txt" keeps it: UTF-8, at most 1023 bytes, cut only between characters.
std::string projlist_title_bytes(const QString &title);

// ---- Geometry -------------------------------------------------------------------------------------------
int projlist_columns(int width);                       // width / 135, at least 1
QRect projlist_tile(int index, int width);             // 125 x 119 at its place, content co-ordinates
// The item under (x, y) in content co-ordinates (-1 when none); on_menu: the point is on its menu glyph.
int projlist_hit(int count, int width, int x, int y, bool *on_menu);
// The largest scroll position: the last tile ends 11 pixels above the bottom when scrolled to the end.
int projlist_scroll_max(int count, int width, int height);
// The preview's place in a tile: centred.
QPoint projlist_preview_at(const QRect &tile, const QSize &preview);
// The title's room, and whether a title of this width is centred (narrower than a tile) or left-aligned
// and cut at the room's right edge.
QRect projlist_title_room(const QRect &tile);
bool projlist_title_centred(int text_width);
// The kind icon's resource for a kind (130 Jigsaw Puzzle, 132 Tile Shuffle, 131 Pair Match), 0 for none.
int projlist_kind_icon(int kind);
