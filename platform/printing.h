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

enum { PRINTING_CANCELLED = 0, PRINTING_PRINTED = 1, PRINTING_FAILED = -1 };

// Shows the page setup with the job's margins, then a preview of the page; printing from the preview
// prints it. The owner (a QWidget *, or null) is disabled while this runs and enabled again in every case.
// PRINTING_CANCELLED when the page setup or the preview was dismissed (margins are updated as soon as the
// page setup was confirmed), PRINTING_FAILED when the device could not be started (no application
// object, no printer, a failed page).
int printing_run(void *owner, printing_job *job);

// 1 when the user's locale measures in metric.
int printing_locale_metric(void);

// Prints the page without any dialog into a PDF file, the margins as given. Tests, and the hook below.
int printing_to_pdf(const printing_job *job, const char *pdf_path);

// The printable area and resolution printing_to_pdf used last (tests compare the drawn picture with it).
void printing_last_page(int area[4], int *dpi_x, int *dpi_y, int picture_rect[4]);

// Tests: replaces the page setup and the preview. The hook sees the margins the page setup would offer and
// may change them; it returns 0 to cancel, or 1 to print into pdf_path (a PDF file, filled in by the hook;
// left empty, nothing is printed and PRINTING_PRINTED is returned). Null restores the dialogs.
typedef int (*printing_hook)(int margins[4], int metric, char *pdf_path, int size);
void printing_set_hook(printing_hook hook);
