// What every studio dialog shares: the grey background, Enter as button 1 and Esc as button 2, the button
// row, centring, and opening addresses.
#pragma once

#include <QDialog>

#include "shared/web_addresses.h"

class ImageButton;

class StudioDialog : public QDialog {
  Q_OBJECT
 public:
  explicit StudioDialog(QWidget *owner);

 protected:
  // A press of the button with this id (1 for Enter, 2 for Esc and the window's close box).
  virtual void onButton(int id) = 0;
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void reject() override;   // Esc from Qt's own handling comes here
  void showEvent(QShowEvent *event) override;
  // Sheet buttons OK (cell 11) and Cancel (cell 12) wired to onButton.
  ImageButton *dialogButton(int cell, int id);
  ImageButton *dialogButton(int cell, int id, const QString &caption);
};

// Places one button centred, or two with a gap of a third of the first one's width, 35 pixels above the
// bottom of the client area.
void place_button_row(QWidget *dialog, QWidget *first, QWidget *second);
// Over the parent's rectangle (the screen without one), then pulled inside the screen.
void centre_window(QWidget *window);
QPoint centred_position(const QRect &over, const QSize &size, const QRect &screen);
// Hands an address to the desktop (the browser for web addresses).
void open_address(QWidget *owner, const char *address);

// The suite's own help: HTML pages in the folder "help" beside the studio program (installed with it),
// opened in the desktop's browser. Without the page a box says where it was looked for.
#define HELP_CONTENTS "index.html"
#define HELP_MAKING "making.html"
#define HELP_KINDS "kinds.html"
#define HELP_SENDING "sending.html"
#define HELP_FRIEND "friend.html"
#define HELP_PROJECTS "projects.html"
#define HELP_TROUBLESHOOTING "troubleshooting.html"
#define HELP_MISSING_TEXT "The help pages are not installed:\n%1 is missing.\nPlease install the package orv-fotoplay again."
QString help_page_path(const char *page);   // the page's file, whether or not it is there
bool open_help(QWidget *owner, const char *page);   // true when handed to the desktop
void help_set_folder(const QString &folder);        // tests: another help folder; "" restores the default

// Every web address the studio shows or opens comes from the suite's one table.
#define STUDIO_BRAND_SITE WEB_BRAND_SITE
#define STUDIO_HELP_PAGE WEB_HELP_PAGE
#define STUDIO_MAKER_SITE WEB_MAKER_SITE
#define STUDIO_PARTNER_SITE WEB_PARTNER_SITE
