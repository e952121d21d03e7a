// The picture size rule every game and the wallpaper use to fit a picture into a box.
#include "game/common/picture.h"

void picture_fit(int mw, int mh, int *w, int *h) {
  int w0 = *w, h0 = *h;
  if (w0 <= 0 || h0 <= 0) return;
  double fx = (double)mw / w0, fy = (double)mh / h0;
  double f = fx < fy ? fx : fy;
  double rw = w0 * f, rh = f * h0;
  int nw = (int)rw, nh = (int)rh;
  if ((double)nw / w0 > 2) {
    nw = 2 * w0;
    nh = 2 * h0;
    rw = nw;
    rh = nh;
  }
  if (nw < PICTURE_MIN_SIDE || nh < PICTURE_MIN_SIDE) {
    // A side truncated to nothing would divide by zero: the untruncated sizes stand in for both.
    double sw = nw, sh = nh;
    if (nw == 0 || nh == 0) {
      sw = rw;
      sh = rh;
    }
    double m = sw < sh ? sw : sh;
    int gw = (int)((double)PICTURE_MIN_SIDE / m * sw + 0.5), gh = (int)((double)PICTURE_MIN_SIDE / m * sh + 0.5);
    nw = mw < gw ? mw : gw;
    nh = mh < gh ? mh : gh;
  }
  *w = nw;
  *h = nh;
}
