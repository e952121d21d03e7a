// What the GTK backend's modules share: whether a display is open, the resources, the play surface's view.
#pragma once

#include <cairo.h>      // regions and image surfaces of the shown copy
#include <cstdint>
#include <gtk/gtk.h>

// 1 once win_init (or a box or dialog) opened the display; 0 in the in-memory mode without one, where
// windows are records only, nothing is shown and the GLib main loop still runs timers and idle calls.
int gtkstate_display(void);
// Opens the display once (argc/argv may be null). 1 when there is one.
int gtkstate_open_display(int *argc, char ***argv);

// The program's resource <number> ("/game/<number>" in the GResource), as a pixbuf (owned by the cache,
// valid until win_shutdown), or null.
GdkPixbuf *gtkstate_resource_pixbuf(int number);
// A resource path as the dialog templates write it (":/game/110") to its number, or -1.
int gtkstate_resource_number(const char *path);

// Between the screen buffer (surface.cpp) and the play surface (window.cpp).
// The widget the buffer is shown on (null: presenting only copies into the shown image).
void surface_view_attach(GtkWidget *widget);
// Paints the shown copy for a draw of the attached widget.
void surface_view_paint(cairo_t *cr);
// While the kernel serves a system repaint of the area (null when it ends), presenting only copies.
void surface_view_serving_paint(const cairo_rectangle_int_t *area);
// Whether a draw of the area only shows what was presented (no need to ask the kernel to redraw).
int surface_view_presenting(const cairo_rectangle_int_t *area);

// The toplevel window of an owner handle (a frame or surface widget), or null.
GtkWindow *gtkstate_owner_window(void *owner);
