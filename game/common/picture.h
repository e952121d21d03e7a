// The picture size rule every game and the wallpaper use to fit a picture into a box.
#pragma once

enum { PICTURE_MIN_SIDE = 40 };   // the picture's shorter side is never shown smaller

// Fits (w, h) into the box (mw, mh): enlarged or reduced to fill it, at most twice its size, its shorter side
// at least 40 pixels unless the box is smaller.
void picture_fit(int mw, int mh, int *w, int *h);
