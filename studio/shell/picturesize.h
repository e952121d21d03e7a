// The note on a small picture: told once, when it is inserted; the picture stays and the user goes on.
#pragma once

#include <QString>

class QWidget;

// The puzzle picture's box (the game enlarges a smaller picture to its play area).
enum { PUZZLE_PICTURE_MIN_W = 640, PUZZLE_PICTURE_MIN_H = 480 };

// Small: both sides below the box's, so the game would enlarge it (a tall or wide picture that reaches the
// box's height or width is shrunk to fit and stays sharp).
bool picture_is_small(int w, int h, int box_w, int box_h);
QString small_picture_text(int w, int h, int box_w, int box_h);
// Shows the note (studio message box, OK) when the picture file is small for the box. true when shown.
bool note_small_picture(QWidget *owner, const QString &path, int box_w, int box_h);
