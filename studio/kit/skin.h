// The studio's look: its bitmaps by resource number, colours, the button sheet's cells, the frame's region.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRegion>

class QPainter;

// Resource numbers of the studio's pictures (":/studio/<number>.png", the two home-page JPEGs ".jpg").
enum StudioResource {
  RES_BUTTON_SHEET = 101,
  RES_ICON = 102,
  RES_FRAME_SKIN = 128,
  RES_ABOUT = 134,
  RES_HAND_CURSOR = 135,
  RES_END_EDIT_STRIP = 139,
  RES_END_NEW_STRIP = 140,
  RES_HOME_BACKGROUND = 153,   // JPEG
  RES_HOME_SHEET = 156,        // JPEG
};

// A picture of the studio's resources; a missing one is an empty pixmap (drawn as nothing). The JPEG
// pictures are decoded through the codec library when it is loaded.
QPixmap studio_bitmap(int number);

// A toolkit picture (24-bit blue, green, red or 8-bit grey) copied into a QImage; null for other formats.
struct img_view;
QImage image_from_view(const img_view *view);

inline const QColor page_background(243, 243, 243);
inline const QColor dialog_background(224, 224, 224);
inline const QColor page_edge(100, 100, 100);
inline const QColor title_colour(153, 0, 0);

constexpr int CAPTION_HEIGHT = 29, DRAG_HEIGHT = 30, SHEET_CELL_COUNT = 19;
// A cell of the button sheet: x and size in the normal row (y 0).
QRect sheet_cell(int cell);

// Pieces of the frame skin (rectangles in the 72 x 70 skin).
namespace skin_piece {
inline const QRect caption_left(0, 16, 20, 29), caption_middle(20, 16, 8, 29), caption_right(28, 16, 44, 29);
inline const QRect bottom_left(0, 45, 25, 25), bottom_right(47, 45, 25, 25);
inline const QRect minimise_normal(29, 23, 16, 16), minimise_hot(29, 0, 16, 16);
inline const QRect close_normal(47, 23, 16, 16), close_hot(47, 0, 16, 16);
}   // namespace skin_piece

// The window's shape: its whole rectangle less the magenta pixels of the four corner pieces at their places.
QRegion frame_region(const QImage &skin, int width, int height);

// Page background: the flat fill, the one-pixel edge left, right and bottom, and the skin's bottom corners.
void paint_page_background(QPainter &painter, int width, int height);
