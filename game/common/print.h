// Print: the finished picture on paper after a page setup, laid out centred with its middle a third down the page.
#pragma once

// Text of the notice when the setup's picture can no longer be loaded; nothing is printed.
#define PRINT_NO_PICTURE_TEXT "The picture could not be loaded."

// Notice when the printer could not be started or the page failed.
#define PRINT_FAILED_TEXT "The picture could not be printed."
// Box text (with the file's path) after the page was saved as a PDF file because no printer is installed.
#define PRINT_SAVED_TEXT "The picture was saved as a PDF file:\n%s"
enum { PRINT_SAVED_PATH_MAX = 4096 };

// The picture's place on the page: left, top, width and height in device pixels.
struct print_rect {
  int x, y, w, h;
};

// The Print button of any game: loads the setup's `image` (every kind has it: the jigsaw's and the tiles'
// picture, the pairs' completion picture) at its full stored size and shows the page with it (the
// remembered margins, changeable through the page setup); the page prints as a document named after the
// game, or, with no printer installed, is saved as a PDF file where the player chooses, and a box says
// where. When the picture can no longer be loaded it shows a notice saying so and prints nothing.
void print_picture(void);

// Where notices go (message_show_notice); null restores the default, a message box.
typedef void (*print_notice_fn)(const char *text);
void print_set_notice(print_notice_fn notice);

// The page layout rule. area: left, top, right, bottom in device pixels (right and bottom exclusive); dpi of
// the device across and down; the picture's size in pixels. The picture fills the area's width keeping its
// proportions on the device (or its height when it would be too tall), is centred across, and its middle
// sits one third down the area, never above the area's top.
void print_layout(const int area[4], int dpi_x, int dpi_y, int picture_w, int picture_h, print_rect *out);

// The remembered margins (left, top, right, bottom) in the page setup's unit: thousandths of an inch, or
// hundredths of a millimetre when the locale measures in metric (print_metric). 1000 each at start.
void print_margins(int margins[4]);
int print_metric(void);
// Back to the state of program start: margins 1000 and the metric flag from the locale (metric < 0) or
// as given (0 or 1, for tests).
void print_reset(int metric);
