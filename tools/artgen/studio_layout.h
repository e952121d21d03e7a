// Where things lie in the studio's pictures: button-sheet cells, home-page buttons, About links. Shared
// by the drawing code (studio_art.cpp) and the contact sheet (studio_sheet.cpp).
#pragma once

#include <QPoint>
#include <QRect>

namespace studio_art {

// One button-sheet cell of resource 101: x and size (rows at y 0, 34 and 68).
struct Cell {
  int x, w, h;
  const char *use;
};
inline const Cell kSheetCells[19] = {
    {0, 40, 34, "insert picture"}, {40, 40, 34, "play"},     {80, 40, 34, "music"},
    {120, 40, 34, "e-mail"},       {160, 40, 34, "save"},     {200, 40, 34, "not used"},
    {240, 46, 34, "export"},       {320, 40, 34, "not used"}, {360, 40, 34, "settings"},
    {400, 32, 32, "Back"},         {440, 32, 32, "Next"},     {480, 61, 30, "OK"},
    {560, 61, 30, "Cancel"},       {640, 40, 34, "Home"},     {680, 40, 34, "web site"},
    {720, 40, 34, "Help"},         {760, 21, 21, "address"},  {781, 21, 21, "attach"},
    {802, 21, 21, "rename"}};

// One home-page button: its place on the page and its pictures in resource 156 (normal at y 0, hover
// at y 190; the help button's pressed picture lies 32 rows below its normal one, at (637, 138)).
struct HomeButton {
  int id;
  QRect on_page;
  QPoint in_sheet;
};
inline const HomeButton kHomeButtons[5] = {{2001, QRect(2, 311, 159, 173), QPoint(0, 0)},
                                           {2002, QRect(164, 311, 159, 173), QPoint(159, 0)},
                                           {2003, QRect(326, 311, 159, 190), QPoint(318, 0)},
                                           {2004, QRect(488, 311, 160, 190), QPoint(477, 0)},
                                           {105, QRect(37, 490, 44, 24), QPoint(637, 106)}};

// The three links of the About picture (brand, maker, partner): area and the host drawn there.
struct Link {
  QRect area;
  const char *text;
};
inline const Link kAboutLinks[3] = {{QRect(95, 155, 131, 15), "fotoplay.example.com"},
                                    {QRect(70, 171, 182, 15), "www.kelvane.example.com"},
                                    {QRect(89, 188, 142, 14), "partner.example.com"}};

constexpr int kBadgeFrame = 50, kEndFrame = 60, kFrames = 8;

}  // namespace studio_art
