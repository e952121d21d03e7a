// The studio's artwork: frame skin, button sheets, home page, badges, dialogs' pictures and icons.
// Each function draws one resource at its exact size; artgen saves them under assets/studio.
#pragma once

#include <QByteArray>
#include <QImage>

#include "tools/artgen/studio_layout.h"

namespace studio_art {

QImage frame_skin();                // 128, 72 x 70, 24-bit, magenta-keyed corners
QImage button_sheet();              // 101, 823 x 102, 24-bit
QImage home_background();           // 153, 650 x 516
QImage home_sheet();                // 156, 726 x 380
QImage kind_badge(int kind);        // 160 + kind, 50 x 400: eight 50 x 50 frames
QImage end_strip(bool new_puzzle);  // 139 / 140, 60 x 480: eight 60 x 60 frames
QImage about_picture();             // 134, 320 x 240
QImage tile_background();           // 136, 125 x 119
QImage menu_glyph();                // 137, 16 x 16
QImage kind_icon(int kind);         // by game kind (0 jigsaw, 1 tile shuffle, 2 pair match): 130, 132, 131
QImage grid_picture();              // 113, 287 x 287
QImage studio_icon(int size);       // 102 at 16; the desktop icon at 16..256
QByteArray studio_icon_svg();       // the desktop icon as SVG, for icons/crafton.svg

}  // namespace studio_art
