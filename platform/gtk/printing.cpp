// Printing one picture page through GtkPrintOperation (the desktop's print dialog with its preview, page
// setup and print to a PDF file), and a PDF of the page without any dialog through cairo.
#include "platform/printing.h"

#include <cairo-pdf.h>       // the page as a PDF file
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>   // the printers the desktop knows
#include <langinfo.h>        // the locale's measurement system
#include <cstring>

#include "platform/gtk/gtkstate.h"
#include "platform/surface_rows.h"

// printing_to_pdf lays the page out at this many device pixels per inch and scales by 72/300 to
// PDF points, so a Letter sheet of 612 x 792 points becomes 2550 x 3300 device pixels.
constexpr int PDF_DPI = 300;   // the resolution the page is laid out at in a PDF of our own

// When set, printing_run asks this hook instead of showing the print dialog.
static printing_hook printing_current_hook;
static int printing_interactive_forced;
// The area, picture rectangle and resolutions from the last paint_page, kept for
// printing_last_page; they are written even when nothing is drawn.
static int printing_last_area[4], printing_last_rect[4], printing_last_dpi_x, printing_last_dpi_y;

void printing_set_hook(printing_hook hook) { printing_current_hook = hook; }
void printing_set_interactive(int on) { printing_interactive_forced = on; }

void printing_last_page(int area[4], int *dpi_x, int *dpi_y, int picture_rect[4]) {
  memcpy(area, printing_last_area, sizeof printing_last_area);
  memcpy(picture_rect, printing_last_rect, sizeof printing_last_rect);
  *dpi_x = printing_last_dpi_x;
  *dpi_y = printing_last_dpi_y;
}

// 1 unless the locale's measurement system is inches (value 2). Without that glibc item, metric is
// assumed.
int printing_locale_metric(void) {
#ifdef _NL_MEASUREMENT_MEASUREMENT
  return nl_langinfo(_NL_MEASUREMENT_MEASUREMENT)[0] != 2;   // 1 metric, 2 inches
#else
  return 1;
#endif
}

// Returning TRUE stops the enumeration at the first printer that is not virtual.
static gboolean real_printer_seen(GtkPrinter *printer, gpointer found) {
  if (!gtk_printer_is_virtual(printer)) {
    *static_cast<int *>(found) = 1;
    return TRUE;   // enough
  }
  return FALSE;
}

int printing_has_printer(void) {
  if (!gtkstate_open_display(nullptr, nullptr))
    return 0;
  int found = 0;
  // The last argument waits for the enumeration to finish, so found is final when it is read.
  gtk_enumerate_printers(real_printer_seen, &found, nullptr, TRUE);
  return found;
}

// The bottom-up bitmap as a top-down cairo image.
static cairo_surface_t *picture_surface(const printing_picture *picture) {
  cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture->width, picture->height);
  // A surface in error is returned unfilled; the caller still owns it and destroys it.
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS)
    return image;
  uint8_t *data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  // Copies the whole picture from (0, 0) using cairo's own row stride, which may be larger than
  // width x 4.
  surface_rows_to_xrgb(picture->rows, picture->stride, picture->height, data, stride, 0, 0, picture->width,
                       picture->height);
  // Needed after writing the pixel data directly, so that cairo does not use a stale copy.
  cairo_surface_mark_dirty(image);
  return image;
}

// Lays the page out on a device of the sheet's size in device pixels: the whole sheet from (0, 0),
// reduced by the margins, and the picture stretched onto the rectangle the layout gives. `cr` draws in
// device pixels.
static void paint_page(cairo_t *cr, const printing_job *job, int sheet_w, int sheet_h, int dpi_x, int dpi_y) {
  // Margins are in hundredths of a millimetre when metric (2540 per inch) and in thousandths of an
  // inch otherwise. At 300 dpi, a metric left margin of 2000 gives 2000 x 300 / 2540 = 236 px.
  const long per_inch = job->metric ? 2540 : 1000;
  // Left, top, right and bottom edges in device pixels; the right and bottom edges are measured
  // back from the sheet's size.
  int area[4] = {(int)(job->margins[0] * (long)dpi_x / per_inch), (int)(job->margins[1] * (long)dpi_y / per_inch),
                 sheet_w - (int)(job->margins[2] * (long)dpi_x / per_inch),
                 sheet_h - (int)(job->margins[3] * (long)dpi_y / per_inch)};
  int rect[4] = {0, 0, 0, 0};
  // The job's layout callback fills rect as x, y, width and height; if it leaves rect at zeros,
  // nothing is drawn.
  job->layout(area, dpi_x, dpi_y, job->picture.width, job->picture.height, rect);
  memcpy(printing_last_area, area, sizeof area);
  memcpy(printing_last_rect, rect, sizeof rect);
  printing_last_dpi_x = dpi_x;
  printing_last_dpi_y = dpi_y;
  // An empty rectangle or picture skips drawing, which also keeps the scale below from dividing by
  // zero.
  if (rect[2] <= 0 || rect[3] <= 0 || job->picture.width <= 0 || job->picture.height <= 0)
    return;
  cairo_surface_t *image = picture_surface(&job->picture);
  cairo_save(cr);
  // Translating first and then scaling maps the picture's own pixel grid onto rect.
  cairo_translate(cr, rect[0], rect[1]);
  cairo_scale(cr, (double)rect[2] / job->picture.width, (double)rect[3] / job->picture.height);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

int printing_to_pdf(const printing_job *job, const char *pdf_path) {
  GtkPaperSize *paper = gtk_paper_size_new(nullptr);   // the locale's default sheet
  double points_w = gtk_paper_size_get_width(paper, GTK_UNIT_POINTS);
  double points_h = gtk_paper_size_get_height(paper, GTK_UNIT_POINTS);
  gtk_paper_size_free(paper);
  // A surface that fails, for example on a path that cannot be written, gives PRINTING_FAILED
  // before anything is drawn.
  cairo_surface_t *pdf = cairo_pdf_surface_create(pdf_path, points_w, points_h);
  if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pdf);
    return PRINTING_FAILED;
  }
  cairo_t *cr = cairo_create(pdf);
  // From here cr draws in PDF_DPI device pixels, the units that paint_page expects.
  cairo_scale(cr, 72.0 / PDF_DPI, 72.0 / PDF_DPI);
  paint_page(cr, job, (int)(points_w * PDF_DPI / 72.0), (int)(points_h * PDF_DPI / 72.0), PDF_DPI, PDF_DPI);
  cairo_show_page(cr);
  cairo_destroy(cr);
  // Finishing writes the file, and the status read afterwards also catches errors that appear only
  // then.
  cairo_surface_finish(pdf);
  int ok = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(pdf);
  return ok ? PRINTING_PRINTED : PRINTING_FAILED;
}

// ---- The desktop's print dialog ---------------------------------------------------------------------------

static GtkUnit margin_unit(int metric) { return metric ? GTK_UNIT_MM : GTK_UNIT_INCH; }
// Margin units per GTK unit: 100 hundredths of a millimetre, or 1000 thousandths of an inch.
static double per_unit(int metric) { return metric ? 100.0 : 1000.0; }

// Works out the sheet in device pixels from the paper size and the context's dpi, then scales so
// that those pixels land on the context's width and height.
static void draw_page(GtkPrintOperation *, GtkPrintContext *context, int, gpointer data) {
  const printing_job *job = static_cast<const printing_job *>(data);
  cairo_t *cr = gtk_print_context_get_cairo_context(context);
  // The context starts at the sheet's corner (full page); its units are points, drawn here in device pixels.
  double dpi_x = gtk_print_context_get_dpi_x(context), dpi_y = gtk_print_context_get_dpi_y(context);
  GtkPageSetup *setup = gtk_print_context_get_page_setup(context);
  int sheet_w = (int)(gtk_page_setup_get_paper_width(setup, GTK_UNIT_INCH) * dpi_x);
  int sheet_h = (int)(gtk_page_setup_get_paper_height(setup, GTK_UNIT_INCH) * dpi_y);
  double scale_x = gtk_print_context_get_width(context) / (gtk_page_setup_get_paper_width(setup, GTK_UNIT_INCH) * dpi_x);
  double scale_y = gtk_print_context_get_height(context) / (gtk_page_setup_get_paper_height(setup, GTK_UNIT_INCH) * dpi_y);
  cairo_save(cr);
  cairo_scale(cr, scale_x, scale_y);
  printing_job margins_kept = *job;
  paint_page(cr, &margins_kept, sheet_w, sheet_h, (int)dpi_x, (int)dpi_y);
  cairo_restore(cr);
}

// The job's margins go in as the default page setup. When the dialog ends with Apply they come
// back rounded to the job's units, so 12.7 mm is stored as 1270. The owner's window is insensitive
// while the dialog runs.
static int run_dialog(void *owner, printing_job *job, char *saved_path, int size) {
  GtkPrintOperation *operation = gtk_print_operation_new();
  gtk_print_operation_set_job_name(operation, job->document_name ? job->document_name : "");
  gtk_print_operation_set_n_pages(operation, 1);
  // Full page: drawing starts at the sheet's corner, so paint_page applies the margins itself.
  gtk_print_operation_set_use_full_page(operation, TRUE);
  gtk_print_operation_set_embed_page_setup(operation, TRUE);
  GtkPageSetup *setup = gtk_page_setup_new();
  double d = per_unit(job->metric);
  GtkUnit unit = margin_unit(job->metric);
  gtk_page_setup_set_left_margin(setup, job->margins[0] / d, unit);
  gtk_page_setup_set_top_margin(setup, job->margins[1] / d, unit);
  gtk_page_setup_set_right_margin(setup, job->margins[2] / d, unit);
  gtk_page_setup_set_bottom_margin(setup, job->margins[3] / d, unit);
  gtk_print_operation_set_default_page_setup(operation, setup);
  g_object_unref(setup);
  g_signal_connect(operation, "draw-page", G_CALLBACK(draw_page), job);
  GtkWindow *parent = gtkstate_owner_window(owner);
  if (parent)
    gtk_widget_set_sensitive(GTK_WIDGET(parent), FALSE);
  GError *error = nullptr;
  GtkPrintOperationResult result =
      gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, parent, &error);
  if (parent)
    gtk_widget_set_sensitive(GTK_WIDGET(parent), TRUE);
  // An error takes precedence over any result; a cancel or any other result stays
  // PRINTING_CANCELLED.
  int answer = PRINTING_CANCELLED;
  if (error) {
    g_error_free(error);
    answer = PRINTING_FAILED;
  } else if (result == GTK_PRINT_OPERATION_RESULT_APPLY) {
    // The page setup chosen in the dialog is kept; a print to a file counts as saved there.
    GtkPageSetup *chosen = gtk_print_operation_get_default_page_setup(operation);
    if (chosen) {
      job->margins[0] = (int)(gtk_page_setup_get_left_margin(chosen, unit) * d + 0.5);
      job->margins[1] = (int)(gtk_page_setup_get_top_margin(chosen, unit) * d + 0.5);
      job->margins[2] = (int)(gtk_page_setup_get_right_margin(chosen, unit) * d + 0.5);
      job->margins[3] = (int)(gtk_page_setup_get_bottom_margin(chosen, unit) * d + 0.5);
    }
    answer = PRINTING_PRINTED;
    GtkPrintSettings *settings = gtk_print_operation_get_print_settings(operation);
    const char *uri = settings ? gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI) : nullptr;
    const char *printer = settings ? gtk_print_settings_get_printer(settings) : nullptr;
    // The file printer's name is translated with the toolkit's own texts.
    if (uri && printer && (!strcmp(printer, "Print to File") || !strcmp(printer, g_dgettext("gtk30", "Print to File")))) {
      char *path = g_filename_from_uri(uri, nullptr, nullptr);
      // The file's path is copied only when the caller gave a buffer; PRINTING_SAVED is returned
      // either way.
      if (path && saved_path && size > 0)
        g_strlcpy(saved_path, path, (gsize)size);
      g_free(path);
      answer = PRINTING_SAVED;
    }
  }
  g_object_unref(operation);
  return answer;
}

// Clears saved_path first, so it stays empty unless a file is saved. With a hook, the hook gets
// the margins and unit and may name a PDF path. Without a hook, the dialog needs a display.
int printing_run(void *owner, printing_job *job, char *saved_path, int size) {
  if (saved_path && size > 0)
    saved_path[0] = 0;
  if (printing_current_hook) {
    char pdf_path[4096] = "";
    int answer = printing_current_hook(job->margins, job->metric, pdf_path, (int)sizeof pdf_path);
    // A printed or saved answer with a path writes the PDF, and a failed write replaces the
    // answer; with an empty path nothing is written and the hook's answer is still returned.
    if ((answer == PRINTING_PRINTED || answer == PRINTING_SAVED) && pdf_path[0]) {
      if (printing_to_pdf(job, pdf_path) != PRINTING_PRINTED)
        return PRINTING_FAILED;
      if (answer == PRINTING_SAVED && saved_path && size > 0)
        g_strlcpy(saved_path, pdf_path, (gsize)size);
    }
    return answer;
  }
  if (!gtkstate_open_display(nullptr, nullptr))
    return PRINTING_FAILED;
  return run_dialog(owner, job, saved_path, size);
}
