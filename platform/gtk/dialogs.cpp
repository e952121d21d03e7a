// Small dialogs built in code from templates measured in dialog units, modal or modeless, on GTK.
#include "platform/dialogs.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>   // the dialog-unit base from the template font
#include <cstdio>
#include <cstring>

#include "platform/gtk/gtkstate.h"
#include "platform/window.h"

// A modal run: its answer, and the loop that waits for it.
struct modal_run {
  // The nested loop that dialogs_run_modal runs; button_clicked and dialog_delete quit it once
  // they have stored the answer.
  GMainLoop *loop;
  // Starts as DIALOG_ID_CANCEL, so a run that ends without a button keeps that value; otherwise it
  // holds the clicked button's item id.
  int answer;
};

// Returns a new description that the caller must free: Sans 9 unless the template names a family
// or a size. The family is written as a list ending in Sans, such as "Tahoma,Sans", so a family
// that is not installed falls back to Sans.
static PangoFontDescription *template_font(const dialog_template *layout) {
  PangoFontDescription *font = pango_font_description_from_string("Sans 9");
  if (layout->font_family && *layout->font_family) {
    char families[256];
    g_snprintf(families, sizeof families, "%s,Sans", layout->font_family);
    pango_font_description_set_family(font, families);
  }
  // Points become Pango units here; zero or a negative value keeps the 9-point default.
  if (layout->font_points > 0)
    pango_font_description_set_size(font, layout->font_points * PANGO_SCALE);
  return font;
}

// The base units of a font: average width of the Latin letters, and line height.
static void font_base_units(const dialog_template *layout, int *cx, int *cy) {
  PangoFontMap *map = pango_cairo_font_map_get_default();
  PangoContext *context = pango_font_map_create_context(map);
  // A fresh context fixed at 96 dots per inch, so the measure does not depend on the screen's own
  // resolution.
  pango_cairo_context_set_resolution(context, 96);
  PangoLayout *text = pango_layout_new(context);
  PangoFontDescription *font = template_font(layout);
  pango_layout_set_font_description(text, font);
  pango_layout_set_text(text, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
  int letters, height;
  // The width of all 52 letters divided by 26 is twice the average letter width, and it is halved
  // with rounding: 364 px gives 364 / 26 = 14, then (14 + 1) / 2 = 7.
  pango_layout_get_pixel_size(text, &letters, &height);
  pango_font_description_free(font);
  g_object_unref(text);
  g_object_unref(context);
  *cx = (letters / 26 + 1) / 2;
  *cy = height;
  // Clamped to at least 1, so a font that measures empty still gives sizes that are not zero.
  if (*cx < 1)
    *cx = 1;
  if (*cy < 1)
    *cy = 1;
}

// Measures the font again on every call. With cx 7 and cy 15, 100 units across give (1400 + 4) / 8
// = 175 px, and 50 units down give (1500 + 8) / 16 = 94 px.
void dialogs_units_to_pixels(const dialog_template *layout, int du_x, int du_y, int *px, int *py) {
  int cx, cy;
  font_base_units(layout, &cx, &cy);
  // Rounded to the nearest pixel: units x base / 4 across, units x base / 8 down.
  *px = (du_x * cx * 2 + 4) / 8;
  *py = (du_y * cy * 2 + 8) / 16;
}

// A null source gives an empty image, and the warning stock name gives the theme's warning icon.
// Anything else is looked up as a resource number, falling back to resource 110, and is scaled to
// the item's size, or to 16 where that size is zero or less.
static GtkWidget *item_picture(const char *source, int w, int h) {
  if (!source)
    return gtk_image_new();
  if (!strcmp(source, DIALOG_STOCK_WARNING))
    return gtk_image_new_from_icon_name("dialog-warning", GTK_ICON_SIZE_DIALOG);
  GdkPixbuf *picture = gtkstate_resource_pixbuf(gtkstate_resource_number(source));
  if (!picture)
    picture = gtkstate_resource_pixbuf(110);   // the program's icon
  if (!picture)
    return gtk_image_new();
  // Only the scaled copy is released once the image holds it; the pixbuf it came from belongs to
  // the cache.
  GdkPixbuf *scaled = gdk_pixbuf_scale_simple(picture, w > 0 ? w : 16, h > 0 ? h : 16, GDK_INTERP_BILINEAR);
  GtkWidget *image = gtk_image_new_from_pixbuf(scaled);
  g_object_unref(scaled);
  return image;
}

static void button_clicked(GtkButton *button, gpointer) {
  GtkWidget *top = gtk_widget_get_toplevel(GTK_WIDGET(button));
  // The run is found through the toplevel window. A modeless dialog has none, so its buttons do
  // nothing here.
  modal_run *run = static_cast<modal_run *>(g_object_get_data(G_OBJECT(top), "modal-run"));
  if (!run)
    return;
  // The item id that build stored on the button.
  run->answer = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "dialog-id"));
  g_main_loop_quit(run->loop);
}

// Handles the window's close button and, through dialog_key, Escape as well: a modal run ends with
// DIALOG_ID_CANCEL, and a modeless dialog stays open.
static gboolean dialog_delete(GtkWidget *dialog, GdkEvent *, gpointer) {
  modal_run *run = static_cast<modal_run *>(g_object_get_data(G_OBJECT(dialog), "modal-run"));
  if (run) {
    run->answer = DIALOG_ID_CANCEL;
    g_main_loop_quit(run->loop);
  }
  return TRUE;   // the dialog's owner destroys it
}

static gboolean dialog_key(GtkWidget *dialog, GdkEventKey *event, gpointer) {
  // Other keys return FALSE, so they still reach the focused control and the default button.
  if (event->keyval != GDK_KEY_Escape)
    return FALSE;
  return dialog_delete(dialog, nullptr, nullptr);
}

// Returns null without a display. The window is built but not shown; every position and size goes
// through dialogs_units_to_pixels, so the layout scales with the template's font.
static GtkWidget *build(const dialog_template *layout, void *owner, bool modal) {
  if (!gtkstate_display())
    return nullptr;
  GtkWidget *dialog = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow *window = GTK_WINDOW(dialog);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_modal(window, modal);
  GtkWindow *parent = gtkstate_owner_window(owner);
  if (parent)
    gtk_window_set_transient_for(window, parent);
  // A template without a caption gets a window without decorations, and the CSS below draws its
  // border.
  if (layout->caption)
    gtk_window_set_title(window, layout->caption);
  else
    gtk_window_set_decorated(window, FALSE);

  int width, height;
  dialogs_units_to_pixels(layout, layout->w, layout->h, &width, &height);
  gtk_widget_set_size_request(dialog, width, height);

  // The template's font and background, and a thin border when there is no caption.
  GtkCssProvider *css = gtk_css_provider_new();
  PangoFontDescription *font = template_font(layout);
  char style[512];
  char background[64] = "";
  // Only the low 24 bits are used as #rrggbb; a negative value leaves the theme's background.
  if (layout->background >= 0)
    g_snprintf(background, sizeof background, "background-color: #%06x;", (unsigned)layout->background & 0xFFFFFF);
  g_snprintf(style, sizeof style, "* { font-family: %s; font-size: %dpt; } window { %s %s }",
             pango_font_description_get_family(font), pango_font_description_get_size(font) / PANGO_SCALE,
             background, layout->caption ? "" : "border: 1px solid black;");
  gtk_css_provider_load_from_data(css, style, -1, nullptr);
  pango_font_description_free(font);

  GtkWidget *fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(dialog), fixed);
  // The provider is added to the window and, in the loop, to each control, because a provider
  // added to one widget's style context does not reach its children.
  gtk_style_context_add_provider(gtk_widget_get_style_context(dialog), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  GtkWidget *default_button = nullptr;
  for (int i = 0; i < layout->item_count; i++) {
    const dialog_item &item = layout->items[i];
    int x, y, w, h;
    dialogs_units_to_pixels(layout, item.x, item.y, &x, &y);
    dialogs_units_to_pixels(layout, item.w, item.h, &w, &h);
    GtkWidget *control = nullptr;
    switch (item.kind) {
      case DIALOG_TEXT: {
        // Line breaks written "\r\n" in the template show as one break.
        char **lines = g_strsplit(item.text ? item.text : "", "\r\n", -1);
        char *text = g_strjoinv("\n", lines);
        g_strfreev(lines);
        control = gtk_label_new(text);
        g_free(text);
        gtk_label_set_line_wrap(GTK_LABEL(control), TRUE);
        // A maximum width of one character lets the label wrap to the size request set below
        // instead of to its natural width.
        gtk_label_set_max_width_chars(GTK_LABEL(control), 1);
        gtk_label_set_xalign(GTK_LABEL(control), 0);
        gtk_label_set_yalign(GTK_LABEL(control), 0);
        break;
      }
      case DIALOG_BUTTON:
      case DIALOG_DEFAULT_BUTTON:
        control = gtk_button_new_with_label(item.text ? item.text : "");
        g_object_set_data(G_OBJECT(control), "dialog-id", GINT_TO_POINTER(item.id));
        g_signal_connect(control, "clicked", G_CALLBACK(button_clicked), nullptr);
        if (item.kind == DIALOG_DEFAULT_BUTTON)
          default_button = control;
        break;
      case DIALOG_ICON:
        control = item_picture(item.text, w, h);
        break;
      default:
        // Items of any other kind get no widget.
        continue;
    }
    char name[16];
    g_snprintf(name, sizeof name, "%d", item.id);
    // Each control's widget name is its item id written in decimal.
    gtk_widget_set_name(control, name);
    gtk_style_context_add_provider(gtk_widget_get_style_context(control), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_widget_set_size_request(control, w, h);
    gtk_fixed_put(GTK_FIXED(fixed), control, x, y);
  }
  // The widgets that hold the provider keep it alive after this reference is dropped.
  g_object_unref(css);
  // When several items are default buttons, the last one wins. As the window's default it is
  // activated by Enter.
  if (default_button) {
    gtk_widget_set_can_default(default_button, TRUE);
    gtk_window_set_default(window, default_button);
  }
  gtk_window_set_position(window, parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  g_signal_connect(dialog, "delete-event", G_CALLBACK(dialog_delete), nullptr);
  g_signal_connect(dialog, "key-press-event", G_CALLBACK(dialog_key), nullptr);
  return dialog;
}

// Blocks in a nested main loop until a button, the close button or Escape quits it, then destroys
// the dialog and returns the answer, or -1 without a display. The run lives on this stack frame,
// so the pointer stored on the dialog is only valid until the destroy here.
int dialogs_run_modal(const dialog_template *layout, void *owner) {
  GtkWidget *dialog = build(layout, owner, true);
  if (!dialog)
    return -1;
  modal_run run = {g_main_loop_new(nullptr, FALSE), DIALOG_ID_CANCEL};
  g_object_set_data(G_OBJECT(dialog), "modal-run", &run);
  gtk_widget_show_all(dialog);
  g_main_loop_run(run.loop);
  g_main_loop_unref(run.loop);
  gtk_widget_destroy(dialog);
  return run.answer;
}

// Returns the shown window as an opaque handle for dialogs_destroy. Its buttons do not close it,
// and dialog_delete keeps the close button from destroying it.
void *dialogs_create(const dialog_template *layout, void *owner) {
  GtkWidget *dialog = build(layout, owner, false);
  if (!dialog)
    return nullptr;
  gtk_widget_show_all(dialog);
  return dialog;
}

// A null handle is ignored.
void dialogs_destroy(void *dialog) {
  if (dialog)
    gtk_widget_destroy(static_cast<GtkWidget *>(dialog));
}

void dialogs_pump(void) { win_dispatch_pending(); }
