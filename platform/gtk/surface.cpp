// The screen buffer's memory, the device that draws text (pango) and lines into it, and its copy on the
// window (cairo).
#include "platform/surface.h"

#include <pango/pangocairo.h>   // system text onto a coverage mask
#include <cstdlib>
#include <cstring>

#include "platform/bigmem.h"
#include "platform/gtk/gtkstate.h"
#include "platform/surface_rows.h"

struct surface_font {
  PangoFontDescription *description;
  int underline;
};

enum { DASH_ON = 4, DASH_OFF = 2, DOT_ON = 1, DOT_OFF = 2 };

static struct {
  uint8_t *pixels;              // bottom row first
  int width, height, row_size;
  cairo_surface_t *shown;       // top-down copy of what the window shows
  GtkWidget *view;
  int serving;                  // a system repaint is being served
  cairo_rectangle_int_t serving_area;
  cairo_region_t *owed;         // presented, queued for drawing, not yet on the window
  PangoContext *text_context;
  // The pen: none, solid, dashed or dotted, and its colour; the clip box (w == 0: none), top-down.
  int pen_style;                // -1 none, 0 solid, 1 dash, 2 dot
  uint8_t pen_bgr[3];
  int clip_x, clip_y, clip_w, clip_h;
} S;

// ---- Buffer memory ----------------------------------------------------------------------------------

int surface_buffer_create(int width, int height, int row_size) {
  surface_buffer_destroy();
  if (width <= 0 || height <= 0 || row_size < width * 3)
    return 0;
  S.pixels = static_cast<uint8_t *>(bigmem_alloc((size_t)row_size * height));
  if (!S.pixels)
    return 0;
  S.shown = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(S.shown) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(S.shown);
    S.shown = nullptr;
    bigmem_free(S.pixels);
    S.pixels = nullptr;
    return 0;
  }
  memset(S.pixels, 0, (size_t)row_size * height);
  S.width = width;
  S.height = height;
  S.row_size = row_size;
  S.owed = cairo_region_create();
  S.pen_style = 0;
  S.pen_bgr[0] = S.pen_bgr[1] = S.pen_bgr[2] = 0;
  S.clip_w = 0;
  return 1;
}

uint8_t *surface_buffer_pixels(void) {
  return S.pixels;
}

void surface_buffer_destroy(void) {
  bigmem_free(S.pixels);
  S.pixels = nullptr;
  if (S.shown)
    cairo_surface_destroy(S.shown);
  S.shown = nullptr;
  if (S.owed)
    cairo_region_destroy(S.owed);
  S.owed = nullptr;
  S.width = S.height = S.row_size = 0;
}

// ---- Presentation -----------------------------------------------------------------------------------

static int copy_rect(const int32_t *ltrb, cairo_rectangle_int_t *out) {
  int left = ltrb[0] < 0 ? 0 : ltrb[0], top = ltrb[1] < 0 ? 0 : ltrb[1];
  int right = ltrb[2] > S.width ? S.width : ltrb[2], bottom = ltrb[3] > S.height ? S.height : ltrb[3];
  if (right <= left || bottom <= top)
    return 0;
  cairo_surface_flush(S.shown);
  uint8_t *shown = cairo_image_surface_get_data(S.shown);
  int stride = cairo_image_surface_get_stride(S.shown);
  surface_rows_to_xrgb(S.pixels, S.row_size, S.height, shown, stride, left, top, right, bottom);
  cairo_surface_mark_dirty_rectangle(S.shown, left, top, right - left, bottom - top);
  *out = {left, top, right - left, bottom - top};
  return 1;
}

// GTK draws on its next frame: the rectangles are owed until then, and that draw only shows them.
void surface_present(const int32_t *ltrb, int count, int one_by_one) {
  (void)one_by_one;   // every rectangle reaches the window in the same frame either way
  if (!S.pixels || count <= 0)
    return;
  for (int i = 0; i < count; i++) {
    cairo_rectangle_int_t rect;
    if (!copy_rect(ltrb + 4 * i, &rect) || !S.view)
      continue;
    if (!S.serving) {   // the usual case: the whole rectangle is owed
      cairo_region_union_rectangle(S.owed, &rect);
      gtk_widget_queue_draw_area(S.view, rect.x, rect.y, rect.width, rect.height);
      continue;
    }
    cairo_region_t *outside = cairo_region_create_rectangle(&rect);
    cairo_region_subtract_rectangle(outside, &S.serving_area);   // the draw under way shows that part
    int parts = cairo_region_num_rectangles(outside);
    for (int j = 0; j < parts; j++) {
      cairo_rectangle_int_t part;
      cairo_region_get_rectangle(outside, j, &part);
      cairo_region_union_rectangle(S.owed, &part);
      gtk_widget_queue_draw_area(S.view, part.x, part.y, part.width, part.height);
    }
    cairo_region_destroy(outside);
  }
}

void surface_view_attach(GtkWidget *widget) {
  S.view = widget;
  if (S.owed) {
    cairo_region_destroy(S.owed);
    S.owed = cairo_region_create();
  }
}

void surface_view_paint(cairo_t *cr) {
  GdkRectangle box;
  if (!S.shown || !gdk_cairo_get_clip_rectangle(cr, &box))
    return;
  cairo_rectangle_int_t area = {box.x, box.y, box.width, box.height};
  cairo_region_subtract_rectangle(S.owed, &area);
  cairo_set_source_surface(cr, S.shown, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
}

void surface_view_serving_paint(const cairo_rectangle_int_t *area) {
  S.serving = area != nullptr;
  if (area)
    S.serving_area = *area;
}

int surface_view_presenting(const cairo_rectangle_int_t *area) {
  return S.owed && cairo_region_contains_rectangle(S.owed, area) == CAIRO_REGION_OVERLAP_IN;
}

// ---- Text ---------------------------------------------------------------------------------------------

static PangoContext *text_context(void) {
  if (!S.text_context) {
    S.text_context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t *options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(S.text_context, options);
    cairo_font_options_destroy(options);
  }
  return S.text_context;
}

surface_font *surface_font_create(int char_height, int bold, int italic, int underline, int family,
                                  int charset, const char *face) {
  (void)charset;   // the glyphs come from Unicode text, whatever the language's character set
  surface_font *font = new surface_font;
  font->description = pango_font_description_new();
  const char *generic = "Sans";
  switch (family) {
    case 16: generic = "Monospace"; break;
    case 32: generic = "Serif"; break;
    case 64: generic = "Cursive"; break;
    case 128: generic = "DejaVu Sans"; break;
  }
  char families[256];
  g_snprintf(families, sizeof families, "%s,%s", face && *face ? face : generic, generic);
  pango_font_description_set_family(font->description, families);
  pango_font_description_set_absolute_size(font->description, (char_height > 0 ? char_height : 11) * PANGO_SCALE);
  pango_font_description_set_weight(font->description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font->description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  font->underline = underline != 0;
  return font;
}

void surface_font_delete(surface_font *font) {
  if (!font)
    return;
  pango_font_description_free(font->description);
  delete font;
}

void surface_font_metrics(const surface_font *font, int *height, int *ascent, int *external_leading) {
  PangoFontMetrics *metrics = pango_context_get_metrics(text_context(), font->description, nullptr);
  int up = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics));
  int down = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(metrics));
  pango_font_metrics_unref(metrics);
  *height = up + down;
  *ascent = up;
  *external_leading = 0;
}

// The text as UTF-8 (Latin-1 when it is not valid UTF-8), its mnemonic markers taken out: "&&" is "&".
static char *plain_text(const char *text) {
  char *utf8 = g_utf8_validate(text, -1, nullptr) ? g_strdup(text)
                                                    : g_convert(text, -1, "UTF-8", "ISO-8859-1", nullptr, nullptr, nullptr);
  if (!utf8)
    return g_strdup("");
  char *out = utf8;
  for (const char *in = utf8; *in; in++) {
    if (*in == '&') {
      in++;
      if (!*in)
        break;
    }
    *out++ = *in;
  }
  *out = 0;
  return utf8;
}

static PangoLayout *text_layout(const surface_font *font, const char *text, int wrap_width, int align) {
  PangoLayout *layout = pango_layout_new(text_context());
  pango_layout_set_font_description(layout, font->description);
  char *plain = plain_text(text);
  pango_layout_set_text(layout, plain, -1);
  g_free(plain);
  if (font->underline) {
    PangoAttrList *attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }
  if (wrap_width > 0) {
    pango_layout_set_width(layout, wrap_width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, align == 1 ? PANGO_ALIGN_CENTER : align == 2 ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
  }
  return layout;
}

void surface_text_size(const surface_font *font, const char *text, int wrap_width, int align, int *width,
                       int *height) {
  *width = *height = 0;
  if (!font || !text || !*text)
    return;
  PangoLayout *layout = text_layout(font, text, wrap_width, align);
  pango_layout_get_pixel_size(layout, width, height);
  g_object_unref(layout);
}

// The part of the rectangle inside the buffer and the clip box; 0 when nothing is left.
static int clipped(int *x, int *y, int *w, int *h) {
  int left = *x, top = *y, right = *x + *w, bottom = *y + *h;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > S.width) right = S.width;
  if (bottom > S.height) bottom = S.height;
  if (S.clip_w > 0) {
    if (left < S.clip_x) left = S.clip_x;
    if (top < S.clip_y) top = S.clip_y;
    if (right > S.clip_x + S.clip_w) right = S.clip_x + S.clip_w;
    if (bottom > S.clip_y + S.clip_h) bottom = S.clip_y + S.clip_h;
  }
  *x = left, *y = top, *w = right - left, *h = bottom - top;
  return *w > 0 && *h > 0;
}

// The text is laid onto a coverage mask of the visible part, then blended into the bottom-up rows.
int surface_text(const surface_font *font, const char *text, int x, int y, int wrap_width, int align,
                 int32_t colour) {
  if (!S.pixels || !font || !text || !*text)
    return 0;
  PangoLayout *layout = text_layout(font, text, wrap_width, align);
  int tw, th;
  pango_layout_get_pixel_size(layout, &tw, &th);
  PangoRectangle ink;
  pango_layout_get_pixel_extents(layout, &ink, nullptr);
  int left = x + (ink.x < 0 ? ink.x : 0), top = y + (ink.y < 0 ? ink.y : 0);
  int right = x + (ink.x + ink.width > tw ? ink.x + ink.width : tw);
  int bottom = y + (ink.y + ink.height > th ? ink.y + ink.height : th);
  int w = right - left, h = bottom - top;
  if (clipped(&left, &top, &w, &h)) {
    cairo_surface_t *mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t *cr = cairo_create(mask);
    cairo_move_to(cr, x - left, y - top);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    const uint8_t *coverage = cairo_image_surface_get_data(mask);
    int stride = cairo_image_surface_get_stride(mask);
    const int ink_bgr[3] = {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
    for (int row = 0; row < h; row++) {
      uint8_t *pixel = S.pixels + (long)(S.height - 1 - (top + row)) * S.row_size + (long)left * 3;
      const uint8_t *a = coverage + (long)row * stride;
      for (int col = 0; col < w; col++, pixel += 3) {
        int alpha = a[col];
        if (!alpha)
          continue;
        for (int c = 0; c < 3; c++)
          pixel[c] = (uint8_t)(pixel[c] + ((ink_bgr[c] - pixel[c]) * alpha + 127) / 255);
      }
    }
    cairo_surface_destroy(mask);
  }
  g_object_unref(layout);
  return th;
}

// ---- Pens and lines -------------------------------------------------------------------------------------

void surface_set_clip(int x, int y, int w, int h) {
  if (!S.pixels)
    return;
  if (w <= 0 || h <= 0) {
    S.clip_w = 0;
  } else {
    S.clip_x = x, S.clip_y = y, S.clip_w = w, S.clip_h = h;
  }
}

void surface_set_pen(int style, int32_t colour) {
  if (!S.pixels)
    return;
  S.pen_style = colour == -1 ? -1 : style == 1 ? 1 : style == 2 ? 2 : 0;
  S.pen_bgr[0] = (uint8_t)colour, S.pen_bgr[1] = (uint8_t)(colour >> 8), S.pen_bgr[2] = (uint8_t)(colour >> 16);
}

static void plot(int x, int y) {
  if (x < 0 || y < 0 || x >= S.width || y >= S.height)
    return;
  if (S.clip_w > 0 && (x < S.clip_x || y < S.clip_y || x >= S.clip_x + S.clip_w || y >= S.clip_y + S.clip_h))
    return;
  uint8_t *pixel = S.pixels + (long)(S.height - 1 - y) * S.row_size + (long)x * 3;
  pixel[0] = S.pen_bgr[0], pixel[1] = S.pen_bgr[1], pixel[2] = S.pen_bgr[2];
}

// A dashed or dotted straight line, laid out as the studio's toolkit lays it out, so that the selection band
// looks the same in both: the pattern is counted on the bottom-up rows from the first end point, which
// itself is left out when the line runs toward smaller coordinates (the pattern then starts one before).
static void straight_pattern(int x0, int y0, int x1, int y1, int on, int period) {
  bool across = y0 == y1;
  int from = across ? x0 : S.height - 1 - y0, to = across ? x1 : S.height - 1 - y1;
  int step = from <= to ? 1 : -1, first = from <= to ? from : from - 1;
  for (int at = first, n = 0; step > 0 ? at < to : at >= to; at += step, n++) {
    if (n % period >= on)
      continue;
    if (across)
      plot(at, y0);
    else
      plot(x0, S.height - 1 - at);
  }
}

// Both end points belong to the line; dashes and dots of a slanted line are counted along its longer axis.
void surface_line(int x0, int y0, int x1, int y1) {
  if (!S.pixels || S.pen_style < 0)
    return;
  int on = S.pen_style == 1 ? DASH_ON : DOT_ON, period = S.pen_style == 1 ? DASH_ON + DASH_OFF : DOT_ON + DOT_OFF;
  if (S.pen_style != 0 && (x0 == x1 || y0 == y1)) {
    straight_pattern(x0, y0, x1, y1, on, period);
    plot(x0, y0);
    plot(x1, y1);
    return;
  }
  int dx = abs(x1 - x0), dy = -abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (int step = 0;; step++) {
    if (S.pen_style == 0 || step % period < on)
      plot(x0, y0);
    if (x0 == x1 && y0 == y1)
      break;
    int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}
