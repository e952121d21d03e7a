// The completion preview without widgets: the picture size rule, the canvas and the message's scrolling.
#include "studio/completion/preview.h"

#include <cmath>

#include "studio/projects/picture.h"

// Four steps run in order: zero sizes are rejected, the picture is fitted to the canvas, growth is
// capped at twice the original size, and then a small result is enlarged.
void preview_picture_size(int w, int h, int *out_w, int *out_h) {
  *out_w = *out_h = 0;
  if (w <= 0 || h <= 0) return;
  int fw = w, fh = h;
  fit_inside(PREVIEW_W, PREVIEW_H, &fw, &fh, 1);
  // A double comparison means that fractional ratios such as 2.5 are not truncated. For example, a
  // 100 x 75 picture that would fit much larger stays at 200 x 150.
  if ((double)fw / w > 2.0) {
    fw = 2 * w;
    fh = 2 * h;
  }
  if (fw < PREVIEW_MIN_SIDE || fh < PREVIEW_MIN_SIDE) {
    // The smaller side is scaled to exactly 40 and the other side grows by the same factor; for
    // example, 60 x 20 becomes 120 x 40.
    const double scale = (double)PREVIEW_MIN_SIDE / (fw < fh ? fw : fh);
    fw = (int)std::lround(fw * scale);
    fh = (int)std::lround(fh * scale);
    // After enlarging, each side is clamped separately so the picture never exceeds the canvas.
    if (fw > PREVIEW_W) fw = PREVIEW_W;
    if (fh > PREVIEW_H) fh = PREVIEW_H;
  }
  *out_w = fw;
  *out_h = fh;
}

// The soft shadow 10 pixels right of and below the box: a blurred rectangle of level 114 darkening the canvas.
static bool draw_box_shadow(const img_view *canvas) {
  // The value that pic_blur returns for a null image is used as the mask's margin on every side,
  // leaving room for the blurred edge.
  const int r = pic_blur(nullptr, PREVIEW_SHADOW_SIGMA);
  img_view *mask = pic_new(PREVIEW_BOX_W + 2 * r, PREVIEW_BOX_H + 2 * r, IMG_8BIT);
  if (!mask) return false;
  // The mask is cleared first, so only the box-shaped region carries the shadow level before
  // blurring.
  pic_fill(mask, 0);
  img_view box = pic_view(mask, r, r);
  box.w = PREVIEW_BOX_W;
  box.h = PREVIEW_BOX_H;
  pic_fill(&box, PREVIEW_SHADOW_LEVEL);
  pic_blur(mask, PREVIEW_SHADOW_SIGMA);
  // The shadow lies wholly inside the canvas (76..544 x 51..419), so no clipping is needed.
  const img_view place = pic_view(canvas, PREVIEW_BOX_X - r + PREVIEW_SHADOW_OFFSET, PREVIEW_BOX_Y - r + PREVIEW_SHADOW_OFFSET);
  pic_shadow(&place, mask);
  pic_free(mask);
  return true;
}

// The drawing order matters: background, then picture, then shadow, then tint, then edges. This
// way the shadow darkens the picture and the tint lies over both. On any failure the canvas is
// freed and null is returned.
img_view *preview_canvas(const img_view *picture, bool with_box) {
  img_view *canvas = pic_new(PREVIEW_W, PREVIEW_H, IMG_24BIT);
  if (!canvas) return nullptr;
  pic_fill(canvas, PREVIEW_BACKGROUND);
  if (picture && picture->w > 0 && picture->h > 0) {
    int w, h;
    preview_picture_size(picture->w, picture->h, &w, &h);
    // A 200 x 150 preview size, for example, is placed at (200, 150).
    img_view place = pic_view(canvas, (PREVIEW_W - w) / 2, (PREVIEW_H - h) / 2);
    place.w = w;
    place.h = h;
    if (!pic_resample(&place, picture)) {
      pic_free(canvas);
      return nullptr;
    }
  }
  if (with_box) {
    img_view box = pic_view(canvas, PREVIEW_BOX_X, PREVIEW_BOX_Y);
    box.w = PREVIEW_BOX_W;
    box.h = PREVIEW_BOX_H;
    // Because of the short-circuit, the tint is not attempted if the shadow fails.
    if (!draw_box_shadow(canvas) || !pic_tint(&box, PREVIEW_TINT)) {
      pic_free(canvas);
      return nullptr;
    }
    pic_shade_edges(canvas, PREVIEW_BOX_X, PREVIEW_BOX_Y, PREVIEW_BOX_W, PREVIEW_BOX_H, PREVIEW_EDGE_LIGHT, PREVIEW_EDGE_DARK);
  }
  return canvas;
}

// The scroller starts at offset 0, not scrolling, with its pause counted from now, so the first
// move comes after PREVIEW_PAUSE_MS.
void preview_scroll_start(preview_scroll *s, int area_h, int text_h, uint32_t now_ms) {
  *s = preview_scroll{area_h, text_h, 0, false, now_ms, 0};
}

bool preview_scroll_tick(preview_scroll *s, uint32_t now_ms) {
  // A message no taller than its area never moves.
  if (s->text_h <= s->area_h) return false;
  if (!s->scrolling) {
    // Unsigned subtraction keeps the elapsed time correct even when the millisecond counter wraps
    // around.
    if (now_ms - s->pause_start < (uint32_t)PREVIEW_PAUSE_MS) return false;
    s->scrolling = true;
    s->tick = 0;
  }
  // The message moves only on even ticks, so with 33 ms ticks it rises about one pixel every 66
  // ms.
  if (++s->tick % 2) return false;
  s->offset--;
  // With an area 210 high and text 400 high, the offset falls to -401, jumps to 210, then falls to
  // 0, where it pauses again.
  if (s->offset < -s->text_h) s->offset = s->area_h;   // gone above: comes in again from below
  if (s->offset == 0) {                               // back at its start: pause again
    s->scrolling = false;
    s->pause_start = now_ms;
  }
  return true;
}

int preview_scroll_top(const preview_scroll *s) {
  // A shorter message is centred: an area 210 high with text 50 high gives a top of 80.
  return s->text_h < s->area_h ? (s->area_h - s->text_h) / 2 : s->offset;
}
