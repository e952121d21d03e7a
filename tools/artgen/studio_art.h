// The studio's artwork: frame skin, button sheets, home page, badges, dialogs' pictures and icons.
// Each function draws one resource at its exact size; artgen saves them under assets/studio.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

namespace studio_art {

// One button-sheet cell: x and size in the sheet (rows at y 0, 34 and 68).
struct Cell {
  int x, w, h;
  const char *use;
};
extern const Cell kSheetCells[19];

// One home-page button: its place on the page and its pictures' rectangle in the sheet (normal at
// y 0, hover at y 190; the help button's pressed picture is at (637, 138)).
struct HomeButton {
  int id;
  QRect on_page;
  QPoint in_sheet;
};
extern const HomeButton kHomeButtons[5];

// The three links of the About picture (brand, maker, partner) and their addresses.
struct Link {
  QRect area;
  const char *text;
};
extern const Link kAboutLinks[3];

constexpr int kBadgeFrame = 50, kEndFrame = 60, kFrames = 8;

QImage frame_skin();                // 128, 72 x 70, 24-bit, magenta-keyed corners
QImage button_sheet();              // 101, 823 x 102, 24-bit
QImage home_background();           // 153, 650 x 516
QImage home_sheet();                // 156, 726 x 380
QImage kind_badge(int kind);        // 160 + kind, 50 x 400: eight 50 x 50 frames
QImage end_strip(bool new_puzzle);  // 139 / 140, 60 x 480: eight 60 x 60 frames
QImage about_picture();             // 134, 320 x 240
QImage tile_background();           // 136, 125 x 119
QImage menu_glyph();                // 137, 16 x 16
QImage kind_icon(int kind);         // 130 jigsaw, 131 pair match, 132 tile shuffle; 16 x 16
QImage grid_picture();              // 113, 287 x 287
QImage studio_icon(int size);       // 102 at 16; the desktop icon at 16..256

}  // namespace studio_art
