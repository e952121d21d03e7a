// Page setup, preview and printing of one picture page through the desktop's print system.
#pragma once

#include <cstdint>

// The picture as a device-independent bitmap: 24-bit blue, green, red rows, the bottom row first.
struct printing_picture {
  int width, height;
  int stride;              // bytes from one stored row to the next
  const uint8_t *rows;     // the picture's bottom row
};

// Lays the picture into the printable area (left, top, right, bottom in device pixels, right and bottom
// exclusive) of a device with the given resolution; writes x, y, width, height of the picture.
typedef void (*printing_layout_fn)(const int area[4], int dpi_x, int dpi_y, int picture_w, int picture_h,
                                   int out[4]);

struct printing_job {
  const char *document_name;   // the print job's name
  int metric;                  // margins in hundredths of a millimetre, else thousandths of an inch
  int margins[4];              // left, top, right, bottom; replaced by the page setup's on confirmation
  printing_picture picture;
  printing_layout_fn layout;
};

enum { PRINTING_CANCELLED = 0, PRINTING_PRINTED = 1, PRINTING_FAILED = -1, PRINTING_SAVED = 2 };

// Shows the page as it will come out, with the picture on it, in one window named after the document. Its
// Page Setup... button edits the job's margins (kept as soon as the page setup is confirmed). With a printer
// installed its Print... button opens the print dialog and prints the page; without one, Save as PDF...
// asks where to save a PDF (offering the document's name in the documents folder) and writes it there.
// The owner (a QWidget *, or null) is disabled while this runs and enabled again in every case.
// PRINTING_PRINTED, PRINTING_SAVED (saved_path holds the file), PRINTING_CANCELLED when the window was
// dismissed, PRINTING_FAILED when the device could not be started (no application object, a failed page).
int printing_run(void *owner, printing_job *job, char *saved_path, int size);

// 1 when the desktop's print system knows at least one printer.
int printing_has_printer(void);

// 1 when the user's locale measures in metric.
int printing_locale_metric(void);

// Prints the page without any dialog into a PDF file, the margins as given. Tests, and the hook below.
int printing_to_pdf(const printing_job *job, const char *pdf_path);

// The printable area and resolution printing_to_pdf used last (tests compare the drawn picture with it).
void printing_last_page(int area[4], int *dpi_x, int *dpi_y, int picture_rect[4]);

// Tests: replaces the window and its dialogs. The hook sees the margins the page setup would offer and may
// change them; it returns PRINTING_CANCELLED, PRINTING_PRINTED (printed into pdf_path, a PDF file filled in
// by the hook; left empty, nothing is written) or PRINTING_SAVED (saved as the PDF file pdf_path, as the
// save dialog would). Null restores the dialogs.
typedef int (*printing_hook)(int margins[4], int metric, char *pdf_path, int size);
void printing_set_hook(printing_hook hook);
// Tests: shows the real window and dialogs even on the offscreen platform, where a test answers them.
void printing_set_interactive(int on);
