// The game's platform windows on GTK 3: skinned shaped frame, caption buttons, play surface, message loop.
#include "platform/window.h"

#include <gdk/gdkkeysyms.h>   // key values to the game's key numbers
#include <glib-unix.h>          // SIGTERM and SIGHUP as events of the loop
#include <gtk/gtk.h>
#include <csignal>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gtk/gtkstate.h"

// CAPTION_PIECES: the skin strips the frame draws at most (the game's skin uses fewer; more are not drawn).
enum { RESOURCE_CACHE = 8, HAND_CURSOR_RESOURCE = 136, CAPTION_BUTTONS = 2, CAPTION_PIECES = 16 };

// A resource image kept for the whole run: the pixbuf serves GTK calls, and an opaque packed copy
// of its pixels serves the game and the skin drawing. Slots are freed only in win_shutdown.
struct cached_bitmap {
  int number;
  GdkPixbuf *pixbuf;
  uint32_t *pixels;      // 0xFFRRGGBB, top row first
};

// One caption button: the game's record (position, two images, id), its size, the state last
// returned by the game's button_input, and whether the pointer was over it at the last move.
struct caption_button {
  win_caption_button record;
  int w, h;
  int state;
  int inside;
};

// The frame: a toplevel holding the skin's drawing area and the play surface in a fixed layout.
static struct {
  int display;                     // a display is open
  // Set on the first call, so GTK initialisation is tried at most once, even when it fails or is
  // skipped.
  int display_tried;
  win_hooks hooks;
  // Filled in load order; once RESOURCE_CACHE slots are used, further numbers are never loaded.
  cached_bitmap bitmaps[RESOURCE_CACHE];
  int bitmap_count;
  GtkWidget *frame;                // GtkWindow
  GtkWidget *skin_area;            // the caption and border, under the surface
  GtkWidget *surface;              // GtkDrawingArea
  // Without a display these flags stand for the frame and the surface, while W.frame and W.surface
  // stay null.
  int frame_alive, surface_alive;  // the in-memory mode's frame and surface
  int frame_w, frame_h;
  // The game's skin strips, copied from the frame description and cut to CAPTION_PIECES.
  win_blit caption[CAPTION_PIECES];
  int caption_count;
  win_rect title_rect;
  // skin is a resource number; 0 means no skin, and the caption, buttons and band are then drawn
  // plainly.
  int icon_x, icon_y, drag_height, skin;
  GdkPixbuf *icon;
  caption_button buttons[CAPTION_BUTTONS];
  int grabbed_button;              // the caption button a left press began on, or -1
  // Called with the button's state, the event kind, whether the pointer is inside and whether the
  // left button is down; returns the new state and sets the last argument when a click is
  // complete.
  int (*button_input)(int, int, int, int, int *);
  void (*command)(int);
  char title[1024];
  // quit_posted tells the loop to end; close_pending means a destroy is scheduled; close_deferred
  // means a close came while the game was busy and waits for win_frame_resume_close.
  int quit_posted, close_pending, close_deferred;
  // Remembered so the choice can be applied once the surface has a window.
  int cursor_choice;
  // The activation state last reported through app_activation, so the hook hears only changes.
  int app_active;
} W;

// ---- Display and resources --------------------------------------------------------------------------

int gtkstate_open_display(int *argc, char ***argv) {
  // gtk_init_check runs at most once; a failed or skipped attempt leaves display at 0 for the rest
  // of the run.
  if (!W.display_tried) {
    W.display_tried = 1;
    const char *x11 = getenv("DISPLAY"), *wayland = getenv("WAYLAND_DISPLAY");
    // Without either, GTK would only complain: the in-memory mode is taken at once.
    if ((x11 && *x11) || (wayland && *wayland))
      W.display = gtk_init_check(argc, argv);
  }
  return W.display;
}

int gtkstate_display(void) {
  return W.display;
}

// The resource path of image number n: 136 gives "/game/136".
static char *resource_path(int number, char *out, size_t size) {
  snprintf(out, size, "/game/%d", number);
  return out;
}

// Reads the number from a ":/game/N" name: ":/game/136" gives 136, while ":/game/" alone,
// ":/game/12x" or any other prefix give -1.
int gtkstate_resource_number(const char *path) {
  if (!path || strncmp(path, ":/game/", 7))
    return -1;
  char *end;
  long number = strtol(path + 7, &end, 10);
  return *end || end == path + 7 ? -1 : (int)number;
}

// Finds an image by number, loading and converting it on first use into the next free slot; null
// when the cache is full or the resource does not load.
static cached_bitmap *cached(int number) {
  for (int i = 0; i < W.bitmap_count; i++)
    if (W.bitmaps[i].number == number)
      return &W.bitmaps[i];
  // The cache never evicts: a number beyond the eighth distinct one is simply not available.
  if (W.bitmap_count == RESOURCE_CACHE)
    return nullptr;
  char path[64];
  GdkPixbuf *loaded = gdk_pixbuf_new_from_resource(resource_path(number, path, sizeof path), nullptr);
  if (!loaded)
    return nullptr;
  cached_bitmap *slot = &W.bitmaps[W.bitmap_count++];
  slot->number = number;
  slot->pixbuf = loaded;
  int w = gdk_pixbuf_get_width(loaded), h = gdk_pixbuf_get_height(loaded);
  int channels = gdk_pixbuf_get_n_channels(loaded), stride = gdk_pixbuf_get_rowstride(loaded);
  const guchar *rows = gdk_pixbuf_read_pixels(loaded);
  // The copy is packed at w pixels per row, so skin_surface can wrap it as a cairo RGB24 surface
  // with a stride of w * 4.
  slot->pixels = static_cast<uint32_t *>(malloc(sizeof(uint32_t) * w * h));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const guchar *p = rows + (long)y * stride + x * channels;
      // A pixbuf's first three channels are red, green and blue; a fourth (alpha) channel is
      // skipped over by the channel count and the top byte is forced to 0xFF.
      slot->pixels[y * w + x] = 0xFF000000u | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
    }
  return slot;
}

GdkPixbuf *gtkstate_resource_pixbuf(int number) {
  cached_bitmap *slot = cached(number);
  return slot ? slot->pixbuf : nullptr;
}

// Asks only whether the resource exists, without loading it or taking a cache slot.
int win_resource_exists(int number) {
  char path[64];
  return g_resources_get_info(resource_path(number, path, sizeof path), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr,
                              nullptr, nullptr);
}

// out is zeroed first, so a failure leaves width, height and pixels at 0; on success the pixels
// belong to the cache and stay valid until win_shutdown.
int win_resource_bitmap(int number, win_bitmap *out) {
  memset(out, 0, sizeof *out);
  cached_bitmap *slot = cached(number);
  if (!slot)
    return 0;
  out->width = gdk_pixbuf_get_width(slot->pixbuf);
  out->height = gdk_pixbuf_get_height(slot->pixbuf);
  out->pixels = slot->pixels;
  return 1;
}

// Maps a frame or surface handle to its GTK toplevel. Without a display, or for anything that is
// neither the frame, the surface nor a widget, the result is null.
GtkWindow *gtkstate_owner_window(void *owner) {
  if (!owner || !W.display || (owner != W.frame && owner != W.surface && !GTK_IS_WIDGET(owner)))
    return nullptr;
  GtkWidget *top = gtk_widget_get_toplevel(static_cast<GtkWidget *>(owner));
  return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

// ---- Keys -----------------------------------------------------------------------------------------------

static int virtual_key(guint key) {
  // Keypad digits map to consecutive codes from WIN_VK_NUMPAD0.
  if (key >= GDK_KEY_KP_0 && key <= GDK_KEY_KP_9)
    return WIN_VK_NUMPAD0 + (int)(key - GDK_KEY_KP_0);
  if (key >= GDK_KEY_0 && key <= GDK_KEY_9)
    return '0' + (int)(key - GDK_KEY_0);
  // Letters give upper-case codes whatever the Shift state: 'a' and 'A' both give 'A'.
  if (key >= GDK_KEY_a && key <= GDK_KEY_z)
    return 'A' + (int)(key - GDK_KEY_a);
  if (key >= GDK_KEY_A && key <= GDK_KEY_Z)
    return 'A' + (int)(key - GDK_KEY_A);
  // F1 to F12 map to consecutive codes, which surface_key relies on when it tests WIN_VK_F1 + 3.
  if (key >= GDK_KEY_F1 && key <= GDK_KEY_F12)
    return WIN_VK_F1 + (int)(key - GDK_KEY_F1);
  switch (key) {
    // Keypad navigation keys give the same codes as the main ones.
    case GDK_KEY_Left: case GDK_KEY_KP_Left: return WIN_VK_LEFT;
    case GDK_KEY_Right: case GDK_KEY_KP_Right: return WIN_VK_RIGHT;
    case GDK_KEY_Up: case GDK_KEY_KP_Up: return WIN_VK_UP;
    case GDK_KEY_Down: case GDK_KEY_KP_Down: return WIN_VK_DOWN;
    case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: return WIN_VK_PRIOR;
    case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: return WIN_VK_NEXT;
    case GDK_KEY_Home: case GDK_KEY_KP_Home: return WIN_VK_HOME;
    case GDK_KEY_End: case GDK_KEY_KP_End: return WIN_VK_END;
    case GDK_KEY_Insert: case GDK_KEY_KP_Insert: return WIN_VK_INSERT;
    case GDK_KEY_BackSpace: return WIN_VK_BACK;
    case GDK_KEY_Escape: return WIN_VK_ESCAPE;
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: return WIN_VK_RETURN;
    case GDK_KEY_Tab: case GDK_KEY_ISO_Left_Tab: return WIN_VK_TAB;
    case GDK_KEY_Delete: case GDK_KEY_KP_Delete: return WIN_VK_DELETE;
    case GDK_KEY_space: return WIN_VK_SPACE;
    case GDK_KEY_Print: return WIN_VK_SNAPSHOT;
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: return WIN_VK_SHIFT;
    case GDK_KEY_Control_L: case GDK_KEY_Control_R: return WIN_VK_CONTROL;
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: return WIN_VK_MENU;
    case GDK_KEY_KP_Add: return WIN_VK_ADD;
    case GDK_KEY_KP_Subtract: return WIN_VK_SUBTRACT;
    case GDK_KEY_KP_Multiply: return WIN_VK_MULTIPLY;
    case GDK_KEY_KP_Divide: return WIN_VK_DIVIDE;
  }
  // Keys not listed reach the game as WIN_VK_UNKNOWN.
  return WIN_VK_UNKNOWN;
}

// Only the left and right buttons and Control are passed on; the middle button and Shift are
// dropped.
static int button_flags(guint state) {
  return (state & GDK_BUTTON1_MASK ? WIN_BTN_LEFT : 0) | (state & GDK_BUTTON3_MASK ? WIN_BTN_RIGHT : 0) |
         (state & GDK_CONTROL_MASK ? WIN_BTN_CONTROL : 0);
}

// ---- Play surface -------------------------------------------------------------------------------------

static gboolean surface_draw(GtkWidget *widget, cairo_t *cr, gpointer) {
  GdkRectangle box;
  if (!gdk_cairo_get_clip_rectangle(cr, &box))
    return TRUE;
  cairo_rectangle_int_t area = {box.x, box.y, box.width, box.height};
  // surface_view_presenting holds when the whole clip lies inside the region surface_present has
  // queued: the buffer already holds that picture, so only the copy below runs.
  if (!surface_view_presenting(&area) && W.hooks.surface_paint) {
    // A repaint the window system asked for: the game redraws the area, then it is shown.
    surface_view_serving_paint(&area);
    W.hooks.surface_paint(box.x, box.y, box.width, box.height);
    // Cleared right after the hook, or later presents would keep leaving this area out of the owed
    // region.
    surface_view_serving_paint(nullptr);
  }
  surface_view_paint(cr);
  return TRUE;
}

static int outside_surface(double x, double y) {
  return x < 0 || y < 0 || x >= gtk_widget_get_allocated_width(W.surface) ||
         y >= gtk_widget_get_allocated_height(W.surface);
}

static void surface_mouse(int kind, double x, double y, guint state) {
  if (W.hooks.mouse)
    W.hooks.mouse(kind, (int)x, (int)y, button_flags(state));
}

static gboolean surface_press(GtkWidget *widget, GdkEventButton *event, gpointer) {
  if (event->type != GDK_BUTTON_PRESS)
    return TRUE;   // double and triple clicks come as presses too
  // The press takes keyboard focus, so key events reach surface_key afterwards.
  gtk_widget_grab_focus(widget);
  // The state holds the buttons before this press; the game sees them with it.
  guint state = event->state | (event->button == 1 ? GDK_BUTTON1_MASK : event->button == 3 ? GDK_BUTTON3_MASK : 0);
  // Presses of the middle and other buttons are not reported.
  if (event->button == 1)
    surface_mouse(WIN_MOUSE_LDOWN, event->x, event->y, state);
  else if (event->button == 3)
    surface_mouse(WIN_MOUSE_RDOWN, event->x, event->y, state);
  return TRUE;
}

// Outside the surface the window system this game was designed for tells the surface nothing, so a
// release out there is only noticed on the next move over the surface.
static gboolean surface_release(GtkWidget *, GdkEventButton *event, gpointer) {
  if (outside_surface(event->x, event->y))
    return TRUE;
  // The released button is taken out of the state, so the game sees it already up: a left release
  // with only the left button held reports no buttons.
  guint state = event->state & ~(event->button == 1 ? GDK_BUTTON1_MASK : event->button == 3 ? GDK_BUTTON3_MASK : 0);
  if (event->button == 1)
    surface_mouse(WIN_MOUSE_LUP, event->x, event->y, state);
  else if (event->button == 3)
    surface_mouse(WIN_MOUSE_RUP, event->x, event->y, state);
  return TRUE;
}

static gboolean surface_motion(GtkWidget *, GdkEventMotion *event, gpointer) {
  // Moves outside the surface's area while a button is held are not reported, in line with the
  // release rule above.
  if (!outside_surface(event->x, event->y))
    surface_mouse(WIN_MOUSE_MOVE, event->x, event->y, event->state);
  return TRUE;
}

static gboolean surface_key(GtkWidget *, GdkEventKey *event, gpointer) {
  // One handler serves presses and releases alike; a release reaches the key hook with down 0.
  int down = event->type == GDK_KEY_PRESS;
  int vk = virtual_key(event->keyval);
  int alt = (event->state & GDK_MOD1_MASK) != 0, control = (event->state & GDK_CONTROL_MASK) != 0;
  // Any Alt chord, and F10, go only to system_key and only on the press; they never reach the key
  // or character hooks.
  if (alt || vk == WIN_VK_F10) {
    // System keys interrupt the game and keep their usual meaning.
    if (down && W.hooks.system_key)
      W.hooks.system_key();
    // Alt with WIN_VK_F1 + 3, that is F4, posts a close as the close button would.
    if (down && alt && vk == WIN_VK_F1 + 3)
      win_frame_post_close();
    return TRUE;
  }
  if (W.hooks.key)
    W.hooks.key(down, vk, control);
  // Keys with no character give 0 here and fail the range test below; releases never produce
  // characters.
  guint32 ch = gdk_keyval_to_unicode(event->keyval);
  // Printable ASCII only: a Control chord types no character.
  if (down && W.hooks.character && !control && ch >= 32 && ch < 128)
    W.hooks.character((int)ch);
  return TRUE;
}

// ---- Caption buttons, drawn and fed by the skin area -----------------------------------------------------

static int button_at(int i, double x, double y) {
  // The box is half open: a button at x 10 and 16 wide covers x from 10 up to but not including
  // 26.
  const caption_button &b = W.buttons[i];
  return x >= b.record.x && y >= b.record.y && x < b.record.x + b.w && y < b.record.y + b.h;
}

// Runs once from the loop, so the command never runs inside the pointer handler that fired it.
static gboolean post_command(gpointer id) {
  if (W.command)
    W.command(GPOINTER_TO_INT(id));
  return G_SOURCE_REMOVE;
}

// Hands one pointer event to the game's button_input; without button_input the state never changes
// and nothing fires.
static void feed_button(int i, int what, int inside, int left_down) {
  caption_button &b = W.buttons[i];
  int fired = 0;
  int state = W.button_input ? W.button_input(b.state, what, inside, left_down, &fired) : b.state;
  // Only a change of state repaints, and then only the button's own box.
  if (state != b.state) {
    b.state = state;
    if (W.skin_area)
      gtk_widget_queue_draw_area(W.skin_area, b.record.x, b.record.y, b.w, b.h);
  }
  // The command is posted to the frame, as a click's command message would be.
  if (fired && W.command)
    g_idle_add(post_command, GINT_TO_POINTER(b.record.id));
}

static void draw_buttons(cairo_t *cr, cairo_surface_t *skin) {
  for (caption_button &b : W.buttons) {
    // image[0] is the normal look; every other state uses image[1].
    const win_rect &source = b.record.image[b.state == WIN_BUTTON_NORMAL ? 0 : 1];
    if (skin && source.w > 0) {
      cairo_save(cr);
      // The image is centred across the button's box and clipped to its own size; source.x and
      // source.y select it within the skin bitmap.
      cairo_rectangle(cr, b.record.x + (b.w - source.w) / 2, b.record.y, source.w, source.h);
      cairo_clip(cr);
      cairo_set_source_surface(cr, skin, b.record.x + (b.w - source.w) / 2 - source.x, b.record.y - source.y);
      cairo_paint(cr);
      cairo_restore(cr);
      continue;
    }
    // Without the skin: a plain button with its glyph.
    if (b.state == WIN_BUTTON_NORMAL)
      cairo_set_source_rgb(cr, 40 / 255.0, 60 / 255.0, 110 / 255.0);
    else
      cairo_set_source_rgb(cr, 80 / 255.0, 110 / 255.0, 180 / 255.0);
    // The 4.5 offsets put the one-pixel white strokes on pixel centres, four pixels in from each
    // edge.
    cairo_rectangle(cr, b.record.x, b.record.y, b.w, b.h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1);
    double x0 = b.record.x + 4.5, y0 = b.record.y + 4.5, x1 = b.record.x + b.w - 4.5, y1 = b.record.y + b.h - 4.5;
    // A button with id 102 gets a cross of two diagonals; every other id gets one line along the
    // bottom.
    if (b.record.id == 102) {
      cairo_move_to(cr, x0, y0), cairo_line_to(cr, x1, y1);
      cairo_move_to(cr, x1, y0), cairo_line_to(cr, x0, y1);
    } else {
      cairo_move_to(cr, x0, y1), cairo_line_to(cr, x1, y1);
    }
    cairo_stroke(cr);
  }
}

// ---- Main frame ---------------------------------------------------------------------------------------

static cairo_surface_t *skin_surface(void) {
  // A skin number of 0, or a skin that does not load, leads to the plain drawing.
  cached_bitmap *slot = W.skin ? cached(W.skin) : nullptr;
  if (!slot)
    return nullptr;
  int w = gdk_pixbuf_get_width(slot->pixbuf), h = gdk_pixbuf_get_height(slot->pixbuf);
  // The surface uses the cache's pixels without a copy; skin_draw destroys it after each draw,
  // while the cache keeps the pixels.
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char *>(slot->pixels), CAIRO_FORMAT_RGB24,
                                             w, h, w * 4);
}

static gboolean skin_draw(GtkWidget *, cairo_t *cr, gpointer) {
  cairo_surface_t *skin = skin_surface();
  if (skin) {
    for (int i = 0; i < W.caption_count; i++) {
      const win_blit &piece = W.caption[i];
      // Pieces with an empty source or destination are skipped, which also keeps the scale below
      // from dividing by zero.
      if (piece.dw <= 0 || piece.dh <= 0 || piece.sw <= 0 || piece.sh <= 0)
        continue;
      cairo_save(cr);
      cairo_rectangle(cr, piece.dx, piece.dy, piece.dw, piece.dh);
      cairo_clip(cr);
      cairo_translate(cr, piece.dx, piece.dy);
      // Each piece stretches its source to its destination: a 4 x 29 strip drawn 200 x 29 is
      // scaled 50 times across and once down, with nearest filtering keeping pixels sharp.
      cairo_scale(cr, (double)piece.dw / piece.sw, (double)piece.dh / piece.sh);
      cairo_set_source_surface(cr, skin, -piece.sx, -piece.sy);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  } else {
    // Without a skin, a 29-pixel gradient band fills the top of the frame across its full width.
    cairo_pattern_t *shade = cairo_pattern_create_linear(0, 0, 0, 29);
    cairo_pattern_add_color_stop_rgb(shade, 0, 70 / 255.0, 100 / 255.0, 170 / 255.0);
    cairo_pattern_add_color_stop_rgb(shade, 1, 20 / 255.0, 35 / 255.0, 80 / 255.0);
    cairo_set_source(cr, shade);
    cairo_rectangle(cr, 0, 0, W.frame_w, 29);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
  }
  // The title: one bold line, vertically centred, cut at the right edge, with a black shadow.
  cairo_save(cr);
  cairo_rectangle(cr, W.title_rect.x, W.title_rect.y, W.title_rect.w, W.title_rect.h);
  cairo_clip(cr);
  // The layout takes the skin area's default font, made bold, on a single line even if the title
  // holds line breaks.
  PangoLayout *layout = gtk_widget_create_pango_layout(W.skin_area, W.title);
  PangoFontDescription *bold = pango_font_description_copy(pango_context_get_font_description(pango_layout_get_context(layout)));
  pango_font_description_set_weight(bold, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, bold);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  int tw, th;
  pango_layout_get_pixel_size(layout, &tw, &th);
  // Centred by pixel size: a rect 20 high and text 14 high give an offset of 3 from its top.
  int ty = W.title_rect.y + (W.title_rect.h - th) / 2;
  cairo_set_source_rgb(cr, 0, 0, 0);
  // Shadow first, one pixel down and right in black, then the white text over it.
  cairo_move_to(cr, W.title_rect.x + 1, ty + 1);
  pango_cairo_show_layout(cr, layout);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, W.title_rect.x, ty);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(bold);
  g_object_unref(layout);
  cairo_restore(cr);
  // The 16 x 16 copy made when the frame was created.
  if (W.icon) {
    gdk_cairo_set_source_pixbuf(cr, W.icon, W.icon_x, W.icon_y);
    cairo_paint(cr);
  }
  // Buttons are drawn last, over the caption strips.
  draw_buttons(cr, skin);
  if (skin)
    cairo_surface_destroy(skin);
  return TRUE;
}

static gboolean skin_press(GtkWidget *, GdkEventButton *event, gpointer) {
  // Only a single left press acts; the extra press events of double and triple clicks are ignored.
  if (event->type != GDK_BUTTON_PRESS || event->button != 1)
    return TRUE;
  for (int i = 0; i < CAPTION_BUTTONS; i++)
    if (button_at(i, event->x, event->y)) {
      // The grab routes the release, and every move until then, to this button even when the
      // pointer has left it.
      W.grabbed_button = i;
      feed_button(i, WIN_BUTTON_PRESS, 1, 1);
      return TRUE;
    }
  // A press elsewhere within the top drag_height rows starts a window-manager move of the frame.
  if (event->y < W.drag_height)
    gtk_window_begin_move_drag(GTK_WINDOW(W.frame), (int)event->button, (int)event->x_root, (int)event->y_root,
                               event->time);
  return TRUE;
}

static gboolean skin_release(GtkWidget *, GdkEventButton *event, gpointer) {
  // A release without a grab, or of another button, is ignored.
  if (event->button != 1 || W.grabbed_button < 0)
    return TRUE;
  int i = W.grabbed_button;
  W.grabbed_button = -1;
  // The release counts as on the button only when the pointer is still inside, so the game can
  // tell a click from a press dragged off.
  feed_button(i, WIN_BUTTON_RELEASE, button_at(i, event->x, event->y), 0);
  return TRUE;
}

// A button hears moves over it, its leaving, and every move while a press that began on it is held.
static void skin_pointer(double x, double y, int left_down, int left_area) {
  for (int i = 0; i < CAPTION_BUTTONS; i++) {
    int inside = !left_area && button_at(i, x, y);
    // Buttons the pointer is not near hear nothing; the one just left gets a single move with
    // inside 0.
    if (inside || W.buttons[i].inside || W.grabbed_button == i)
      feed_button(i, WIN_BUTTON_MOVE, inside, left_down);
    W.buttons[i].inside = inside;
  }
}

static gboolean skin_motion(GtkWidget *, GdkEventMotion *event, gpointer) {
  skin_pointer(event->x, event->y, (event->state & GDK_BUTTON1_MASK) != 0, 0);
  return TRUE;
}

static gboolean skin_leave(GtkWidget *, GdkEventCrossing *event, gpointer) {
  // Leaving the skin area counts as being outside every button, whatever the coordinates say.
  skin_pointer(event->x, event->y, (event->state & GDK_BUTTON1_MASK) != 0, 1);
  return TRUE;
}

static void destroy_frame(void);

// Between the accepted close and this call the game may have entered a handler that runs a modal loop
// (an input event queued before the close): the destruction then waits, like a close that came in busy.
static gboolean scheduled_destroy(gpointer) {
  // A close that destroy_frame has already carried out, or reset, leaves nothing to do.
  if (!W.close_pending)
    return G_SOURCE_REMOVE;
  if (W.hooks.busy && W.hooks.busy()) {
    // Pending becomes deferred, so win_frame_resume_close can start the close again once the game
    // is idle.
    W.close_pending = 0;
    W.close_deferred = 1;
    return G_SOURCE_REMOVE;
  }
  destroy_frame();
  return G_SOURCE_REMOVE;
}

// Taking the game down while one of its handlers is still on the stack (a modal window's loop) would
// pull its state from under it: the close waits until the game is idle again.
static void request_close(void) {
  // While busy only the deferred flag is set; nothing is scheduled until win_frame_resume_close.
  if (W.hooks.busy && W.hooks.busy()) {
    W.close_deferred = 1;
    return;
  }
  // Repeated requests before the destroy runs schedule it only once.
  if (!W.close_pending) {
    W.close_pending = 1;
    // Added at default priority, level with input events, rather than at the lower idle priority
    // g_idle_add uses.
    g_idle_add_full(G_PRIORITY_DEFAULT, scheduled_destroy, nullptr, nullptr);
  }
}

static gboolean frame_delete(GtkWidget *, GdkEvent *, gpointer) {
  request_close();
  return TRUE;   // the frame goes in scheduled_destroy, never by GTK's default
}

// The application counts as active while any of its windows is.
static gboolean check_activation(gpointer) {
  // Counted in an idle callback after the is-active notifications then waiting have run, so only
  // the combined state is compared with the last one reported.
  int active = 0;
  GList *tops = gtk_window_list_toplevels();
  for (GList *i = tops; i; i = i->next)
    active |= gtk_window_is_active(GTK_WINDOW(i->data));
  g_list_free(tops);
  if (active != W.app_active) {
    W.app_active = active;
    if (W.hooks.app_activation)
      W.hooks.app_activation(active);
  }
  return G_SOURCE_REMOVE;
}

static void frame_active_changed(GObject *, GParamSpec *, gpointer) {
  // frame_activated runs each time the frame itself becomes active; the application-wide check
  // follows from the loop.
  if (W.frame && gtk_window_is_active(GTK_WINDOW(W.frame)) && W.hooks.frame_activated)
    W.hooks.frame_activated();
  g_idle_add(check_activation, nullptr);
}

static void frame_title_changed(GObject *, GParamSpec *, gpointer) {
  const char *title = gtk_window_get_title(GTK_WINDOW(W.frame));
  // Copied into the fixed buffer, cut at 1023 bytes, then handed to the hook.
  g_strlcpy(W.title, title ? title : "", sizeof W.title);
  if (W.hooks.title_changed)
    W.hooks.title_changed(W.title);
}

static void screen_changed(GdkScreen *, gpointer) {
  if (W.hooks.display_changed)
    W.hooks.display_changed();
}

// The frame's destruction takes the play surface (and with it the game) down, then ends the loop.
static void destroy_frame(void) {
  // The game is told first, while the surface still exists; the view is then detached so presents
  // no longer queue draws on it.
  if (W.surface || W.surface_alive) {
    if (W.hooks.surface_destroyed)
      W.hooks.surface_destroyed();
    surface_view_attach(nullptr);
    W.surface = nullptr;
    W.surface_alive = 0;
  }
  if (W.frame) {
    // W.frame is cleared before gtk_widget_destroy, so code reached during the destruction finds
    // no frame.
    GtkWidget *frame = W.frame;
    W.frame = nullptr;
    W.skin_area = nullptr;
    gtk_widget_destroy(frame);
  }
  if (W.icon) {
    g_object_unref(W.icon);
    W.icon = nullptr;
  }
  W.frame_alive = 0;
  W.app_active = 0;
  // Any pending or deferred close is dropped, and quit_posted tells the game's loop to end.
  W.close_pending = W.close_deferred = 0;
  W.quit_posted = 1;
}

// ---- Public operations ----------------------------------------------------------------------------------

// SIGTERM, SIGHUP and SIGINT end the game as its close button would (its clean-up runs, the exit code is
// 0); before the frame exists the kernel's loop ends at once.
static gboolean end_signal(gpointer) {
  // With a frame the signal takes the normal close path, so a busy game defers it. The source
  // stays installed, so a repeated signal posts another close.
  if (W.frame || W.frame_alive)
    win_frame_post_close();
  else
    W.quit_posted = 1;
  return G_SOURCE_CONTINUE;
}

int win_init(int argc, char **argv) {
  // With argc 0 GTK is given no arguments to read or strip.
  gtkstate_open_display(argc > 0 ? &argc : nullptr, argc > 0 ? &argv : nullptr);
  W.quit_posted = 0;
  // These statics outlive each call, so repeated win_init calls add no second signal watch.
  static int signals_watched, screen_watched;
  if (!signals_watched) {
    signals_watched = 1;
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT})
      g_unix_signal_add(signal_number, end_signal, nullptr);
  }
  if (W.display && !screen_watched) {   // once: a later win_init must not add a second watch
    screen_watched = 1;
    g_signal_connect(gdk_screen_get_default(), "size-changed", G_CALLBACK(screen_changed), nullptr);
  }
  return 1;
}

void win_shutdown(void) {
  // The frame and surface go first, so the game's clean-up still runs before the cached images are
  // freed.
  if (W.frame || W.frame_alive)
    destroy_frame();
  for (int i = 0; i < W.bitmap_count; i++) {
    g_object_unref(W.bitmaps[i].pixbuf);
    free(W.bitmaps[i].pixels);
  }
  W.bitmap_count = 0;
  // Pending GTK events are handled without blocking, so the work of the destroyed windows finishes
  // before the caller goes on.
  if (W.display)
    while (gtk_events_pending())
      gtk_main_iteration_do(FALSE);
}

// The hooks are copied; null clears every hook, and each caller checks its hook for null before
// use.
void win_set_hooks(const win_hooks *new_hooks) {
  if (new_hooks)
    W.hooks = *new_hooks;
  else
    memset(&W.hooks, 0, sizeof W.hooks);
}

const win_hooks *win_current_hooks(void) {
  return &W.hooks;
}

// The primary monitor, or else the first; null without a display.
static GdkMonitor *primary_monitor(void) {
  GdkDisplay *display = W.display ? gdk_display_get_default() : nullptr;
  if (!display)
    return nullptr;
  GdkMonitor *monitor = gdk_display_get_primary_monitor(display);
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

// Without a display the screen is 800 x 600, or PLATFORM_NULL_SCREEN ("1706x1309") when set: benches
// give the game the room they measure whatever machine they run on.
static GdkRectangle null_screen(void) {
  GdkRectangle area = {0, 0, 800, 600};
  const char *size = getenv("PLATFORM_NULL_SCREEN");
  int w, h;
  // A malformed, zero or negative value keeps 800 x 600: "1706x1309" gives 1706 by 1309, while
  // "1706" alone fails the scan.
  if (size && sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
    area.width = w, area.height = h;
  return area;
}

void win_screen_size(int *width, int *height) {
  GdkMonitor *monitor = primary_monitor();
  GdkRectangle area = null_screen();
  // The fallback size is used only when no monitor is found.
  if (monitor)
    gdk_monitor_get_geometry(monitor, &area);
  *width = area.width;
  *height = area.height;
}

void win_work_area(int *width, int *height) {
  GdkMonitor *monitor = primary_monitor();
  GdkRectangle area = null_screen();
  // The work area leaves out what the desktop reserves, such as panels.
  if (monitor)
    gdk_monitor_get_workarea(monitor, &area);
  *width = area.width;
  *height = area.height;
}

int win_display_depth(void) {
  // Without a display the depth reported is 24.
  if (!W.display)
    return 24;
  GdkVisual *visual = gdk_screen_get_system_visual(gdk_screen_get_default());
  return visual ? gdk_visual_get_depth(visual) : 24;
}

static void set_frame_shape(const win_rect *cutouts, int count) {
  // With no cutouts the frame keeps its plain rectangular shape.
  if (count <= 0)
    return;
  // Each cutout is subtracted from the whole frame: a 400 x 300 frame with a 5 x 5 cutout at 0,0
  // keeps everything but that corner square.
  cairo_rectangle_int_t whole = {0, 0, W.frame_w, W.frame_h};
  cairo_region_t *region = cairo_region_create_rectangle(&whole);
  for (int i = 0; i < count; i++) {
    cairo_rectangle_int_t cut = {cutouts[i].x, cutouts[i].y, cutouts[i].w, cutouts[i].h};
    cairo_region_subtract_rectangle(region, &cut);
  }
  // The drawn shape and the input shape alike: clicks on a cut corner reach what lies below.
  gtk_widget_shape_combine_region(W.frame, region);
  gtk_widget_input_shape_combine_region(W.frame, region);
  cairo_region_destroy(region);
}

int win_frame_create(const win_frame_desc *desc) {
  // Only one frame exists at a time; a second create fails.
  if (W.frame || W.frame_alive)
    return 0;
  W.quit_posted = 0;
  W.frame_w = desc->width;
  W.frame_h = desc->height;
  // Strips beyond CAPTION_PIECES are dropped, and a negative count becomes 0.
  W.caption_count = desc->caption_count < CAPTION_PIECES ? desc->caption_count : CAPTION_PIECES;
  if (W.caption_count > 0)
    memcpy(W.caption, desc->caption, sizeof(win_blit) * W.caption_count);
  else
    W.caption_count = 0;
  W.title_rect = desc->title_rect;
  W.icon_x = desc->icon_x;
  W.icon_y = desc->icon_y;
  W.drag_height = desc->drag_height;
  W.skin = desc->skin;
  W.button_input = desc->button_input;
  W.command = desc->command;
  W.grabbed_button = -1;
  g_strlcpy(W.title, desc->title ? desc->title : "", sizeof W.title);
  for (int i = 0; i < CAPTION_BUTTONS; i++) {
    caption_button &b = W.buttons[i];
    b.record = desc->buttons[i];
    // A button's size comes from its normal image, or 16 x 16 when that image is empty.
    b.w = b.record.image[0].w > 0 ? b.record.image[0].w : 16;
    b.h = b.record.image[0].h > 0 ? b.record.image[0].h : 16;
    b.state = WIN_BUTTON_NORMAL;
    b.inside = 0;
  }
  // Without a display the frame exists only as this flag; the hooks below still run.
  if (!W.display) {
    W.frame_alive = 1;
  } else {
    W.frame = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow *window = GTK_WINDOW(W.frame);
    gtk_window_set_title(window, W.title);
    // Undecorated: the skin area draws the caption and border instead.
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_resizable(window, FALSE);
    gtk_widget_set_size_request(W.frame, desc->width, desc->height);
    gtk_window_move(window, desc->x, desc->y);
    if (desc->class_name && *desc->class_name)
      gtk_widget_set_name(W.frame, desc->class_name);
    gtk_widget_set_app_paintable(W.frame, TRUE);
    if (GdkPixbuf *icon = gtkstate_resource_pixbuf(desc->icon)) {
      gtk_window_set_icon(window, icon);
      // The icon from the cache stays owned by the cache; this scaled copy is owned here and freed
      // by destroy_frame or the failure path below.
      W.icon = gdk_pixbuf_scale_simple(icon, 16, 16, GDK_INTERP_BILINEAR);
    }
    GtkWidget *layout = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(W.frame), layout);
    W.skin_area = gtk_drawing_area_new();
    // The skin area covers the whole frame; win_surface_create places the play surface over it.
    gtk_widget_set_size_request(W.skin_area, desc->width, desc->height);
    gtk_widget_add_events(W.skin_area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                           GDK_LEAVE_NOTIFY_MASK);
    g_signal_connect(W.skin_area, "draw", G_CALLBACK(skin_draw), nullptr);
    g_signal_connect(W.skin_area, "button-press-event", G_CALLBACK(skin_press), nullptr);
    g_signal_connect(W.skin_area, "button-release-event", G_CALLBACK(skin_release), nullptr);
    g_signal_connect(W.skin_area, "motion-notify-event", G_CALLBACK(skin_motion), nullptr);
    g_signal_connect(W.skin_area, "leave-notify-event", G_CALLBACK(skin_leave), nullptr);
    gtk_fixed_put(GTK_FIXED(layout), W.skin_area, 0, 0);
    g_signal_connect(W.frame, "delete-event", G_CALLBACK(frame_delete), nullptr);
    g_signal_connect(W.frame, "notify::is-active", G_CALLBACK(frame_active_changed), nullptr);
    g_signal_connect(W.frame, "notify::title", G_CALLBACK(frame_title_changed), nullptr);
  }
  // The frame_created hook is where the surface is expected to be made; if none exists afterwards,
  // the frame is undone and creation fails.
  if (W.hooks.frame_created)
    W.hooks.frame_created();
  if (!W.surface && !W.surface_alive) {
    // Without its play surface the frame is not made.
    if (W.frame)
      gtk_widget_destroy(W.frame);
    W.frame = nullptr;
    W.skin_area = nullptr;
    W.frame_alive = 0;
    if (W.icon) {
      g_object_unref(W.icon);
      W.icon = nullptr;
    }
    return 0;
  }
  // The shape is set only after creation has succeeded.
  if (W.frame)
    set_frame_shape(desc->cutouts, desc->cutout_count);
  return 1;
}

// Without a display the shown frame is the active window at once, as it would be on a desktop.
static gboolean activate_in_memory(gpointer) {
  // Runs at most once per showing: an already active application or a vanished frame leaves
  // nothing to do.
  if (!W.frame_alive || W.app_active)
    return G_SOURCE_REMOVE;
  W.app_active = 1;
  if (W.hooks.frame_activated)
    W.hooks.frame_activated();
  if (W.hooks.app_activation)
    W.hooks.app_activation(1);
  return G_SOURCE_REMOVE;
}

void win_frame_show(void) {
  // Queued for the loop, so the activation hooks never run inside this call.
  if (W.frame_alive)
    g_idle_add(activate_in_memory, nullptr);
  if (!W.frame)
    return;
  gtk_widget_show_all(W.frame);
  gtk_window_present(GTK_WINDOW(W.frame));
  // Focus goes to the surface, so keys reach the game from the start.
  win_surface_focus();
}

void win_frame_minimise(void) {
  if (W.frame)
    gtk_window_iconify(GTK_WINDOW(W.frame));
}

static gboolean posted_close(gpointer) {
  // Checked again here, as the frame may be gone by the time the loop runs this.
  if (W.frame || W.frame_alive)
    request_close();
  return G_SOURCE_REMOVE;
}

void win_frame_post_close(void) {
  // The close is requested from the loop, never inside the caller's stack.
  if (W.frame || W.frame_alive)
    g_idle_add_full(G_PRIORITY_DEFAULT, posted_close, nullptr, nullptr);
}

void win_frame_resume_close(void) {
  // Only a close that was deferred while the game was busy is started again.
  if (!W.close_deferred)
    return;
  W.close_deferred = 0;
  win_frame_post_close();
}

int win_close_waiting(void) {
  return W.close_deferred || W.close_pending;
}

// In the in-memory mode the handles are the records' addresses: not null, and never a widget.
void *win_frame_handle(void) {
  return W.frame ? static_cast<void *>(W.frame) : W.frame_alive ? static_cast<void *>(&W.frame_alive) : nullptr;
}

int win_surface_create(int x, int y, int width, int height) {
  // A surface needs a frame, and only one surface exists at a time.
  if ((!W.frame && !W.frame_alive) || W.surface || W.surface_alive)
    return 0;
  if (W.frame) {
    W.surface = gtk_drawing_area_new();
    gtk_widget_set_size_request(W.surface, width, height);
    gtk_widget_set_can_focus(W.surface, TRUE);
    gtk_widget_add_events(W.surface, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                         GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
    g_signal_connect(W.surface, "draw", G_CALLBACK(surface_draw), nullptr);
    g_signal_connect(W.surface, "button-press-event", G_CALLBACK(surface_press), nullptr);
    g_signal_connect(W.surface, "button-release-event", G_CALLBACK(surface_release), nullptr);
    g_signal_connect(W.surface, "motion-notify-event", G_CALLBACK(surface_motion), nullptr);
    g_signal_connect(W.surface, "key-press-event", G_CALLBACK(surface_key), nullptr);
    g_signal_connect(W.surface, "key-release-event", G_CALLBACK(surface_key), nullptr);
    // Placed in the frame's fixed layout at x, y, over the skin area.
    gtk_fixed_put(GTK_FIXED(gtk_bin_get_child(GTK_BIN(W.frame))), W.surface, x, y);
    // A cursor can be set only once the widget has a window, so the last choice is applied on
    // realize.
    g_signal_connect(W.surface, "realize", G_CALLBACK(+[](GtkWidget *, gpointer) { win_set_cursor(W.cursor_choice); }),
                     nullptr);
  } else {
    W.surface_alive = 1;
  }
  // Attached before the hook, so the game can already present while surface_created runs.
  surface_view_attach(W.surface);
  // A surface_created hook returning 0 undoes the surface; no hook counts as success.
  if (W.hooks.surface_created && !W.hooks.surface_created(width, height)) {
    surface_view_attach(nullptr);
    if (W.surface)
      gtk_widget_destroy(W.surface);
    W.surface = nullptr;
    W.surface_alive = 0;
    return 0;
  }
  return 1;
}

void *win_surface_handle(void) {
  return W.surface ? static_cast<void *>(W.surface) : W.surface_alive ? static_cast<void *>(&W.surface_alive) : nullptr;
}

void win_surface_focus(void) {
  if (W.surface)
    gtk_widget_grab_focus(W.surface);
}

void win_surface_invalidate(void) {
  if (W.surface)
    gtk_widget_queue_draw(W.surface);
}

void win_dispatch_pending(void) {
  // Handles everything already waiting, without blocking.
  GMainContext *context = g_main_context_default();
  while (g_main_context_pending(context))
    g_main_context_iteration(context, FALSE);
}

static gboolean wake_up(gpointer fired) {
  *static_cast<int *>(fired) = 1;
  return G_SOURCE_REMOVE;
}

void win_wait(int timeout_ms) {
  // The timer's source is what ends the wait when nothing else arrives first.
  int fired = 0;
  // A negative timeout waits with no limit; win_wait(0) adds a zero-length timer, so the iteration
  // returns almost at once.
  guint timer = timeout_ms >= 0 ? g_timeout_add_full(G_PRIORITY_HIGH, (guint)timeout_ms, wake_up, &fired, nullptr) : 0;
  g_main_context_iteration(g_main_context_default(), TRUE);
  // When another event ended the wait first, the timer is removed, so it can never write to fired,
  // which lives on this stack.
  if (timer && !fired)
    g_source_remove(timer);
}

int win_quit_posted(void) {
  return W.quit_posted;
}

int win_quit_code(void) {
  // Every close in this platform ends with exit code 0.
  return 0;
}

void win_set_cursor(int cursor) {
  // The choice is kept even before the surface has a window, for the realize handler to apply.
  W.cursor_choice = cursor;
  GdkWindow *window = W.surface ? gtk_widget_get_window(W.surface) : nullptr;
  if (!window)
    return;
  GdkDisplay *display = gdk_window_get_display(window);
  GdkCursor *shape = nullptr;
  if (cursor == WIN_CURSOR_WAIT) {
    shape = gdk_cursor_new_from_name(display, "wait");
  } else if (cursor == WIN_CURSOR_HAND) {
    GdkPixbuf *hand = gtkstate_resource_pixbuf(HAND_CURSOR_RESOURCE);
    // The hand resource's hotspot is at 6, 2; without that resource the theme's "pointer" cursor
    // is used.
    shape = hand ? gdk_cursor_new_from_pixbuf(display, hand, 6, 2) : gdk_cursor_new_from_name(display, "pointer");
  }
  gdk_window_set_cursor(window, shape);   // null: the arrow
  if (shape)
    g_object_unref(shape);
}
